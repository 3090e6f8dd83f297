/*
 * Wraps a map view and a search service and keeps markers, call-outs, one circle and one line on
 * the map. A position update or a long press sets curentCoordinate2D_, the centre of the next
 * circle, and starts a reverse geocode whose result goes to the delegate. Selecting a marker adds
 * a call-out annotation, for which the map asks viewFor(), and deselecting removes it. Callbacks
 * given to the map, the recognizer and the search service hold the view weakly where they need it,
 * since the view owns these objects.
 */
#include "location/SVCSCPMapView.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/session/CurrentUser.h"
#include "location/SVCallOutView.h"
#include "location/SVCallPlace.h"
#include "location/SVMyAnnotationView.h"
#include "location/SVPlace.h"
#include "location/SVStartEndAnnotationView.h"
#include "location/SVUserInfoSingenton.h"
#include "platform/map/SearchService.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"

std::shared_ptr<SVCSCPMapView> SVCSCPMapView::create(const ui::Rect& frame) {
  return ui::View::make<SVCSCPMapView>(frame);
}

void SVCSCPMapView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  myMapView_ = mapkit::MapView::create({{0, 0}, frame.size});
  myMapView_->setDistanceFilter(kDistanceFilter);
  // shared_from_this() works only once a shared_ptr owns the view, so this can't run from a
  // constructor. A strong pointer in the callbacks would keep the view alive through its own map.
  std::weak_ptr<SVCSCPMapView> weak = std::static_pointer_cast<SVCSCPMapView>(shared_from_this());
  mapkit::MapView::Delegate delegate;
  delegate.viewForAnnotation = [weak](mapkit::MapView& map, const std::shared_ptr<mapkit::Annotation>& a) {
    auto self = weak.lock();
    return self ? self->viewFor(map, a) : nullptr;
  };
  // A circle and a line each have a fixed style; another kind of overlay gets none.
  delegate.styleForOverlay = [](mapkit::MapView&, const std::shared_ptr<mapkit::Overlay>& overlay) {
    std::optional<mapkit::OverlayStyle> style;
    if (std::dynamic_pointer_cast<mapkit::CircleOverlay>(overlay)) {
      style = mapkit::OverlayStyle{2, ui::Color::rgb(0, 1, 0, 1), ui::Color::rgb(0.2, 0.4, 0.8, 0.2)};
    } else if (std::dynamic_pointer_cast<mapkit::PolylineOverlay>(overlay)) {
      style = mapkit::OverlayStyle{4, ui::Color::blue(), ui::Color::clear()};
    }
    return style;
  };
  delegate.didUpdateUserLocation = [weak](mapkit::MapView&, const geo::Location& location, bool updating) {
    if (auto self = weak.lock()) self->followUser(location, updating);
  };
  delegate.didSelect = [weak](mapkit::MapView& map, const std::shared_ptr<mapkit::AnnotationView>& view) {
    if (auto self = weak.lock()) self->didSelect(map, view);
  };
  delegate.didDeselect = [weak](mapkit::MapView& map, const std::shared_ptr<mapkit::AnnotationView>& view) {
    if (auto self = weak.lock()) self->didDeselect(map, view);
  };
  myMapView_->setDelegate(std::move(delegate));
  addSubview(myMapView_);
}

void SVCSCPMapView::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  // The map is null until initWithFrame() has made it, so a frame set before that reaches the base
  // view only.
  if (myMapView_) myMapView_->setFrame({{0, 0}, frame.size});
}

void SVCSCPMapView::setAllowUserCreatAnnotation(bool allow) {
  allowUserCreatAnnotation_ = allow;
  if (!allow) return;
  std::weak_ptr<SVCSCPMapView> weak = std::static_pointer_cast<SVCSCPMapView>(shared_from_this());
  auto recognizer = ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(
      this, [weak](ui::GestureRecognizer& gesture) {
        auto self = weak.lock();
        // A long press reports further states while the finger moves and lifts; acting on Began
        // alone gives one marker for one press.
        if (!self || gesture.state() != ui::GestureRecognizerState::Began) return;
        self->longPress(gesture.locationInView(self->myMapView_));
      });
  myMapView_->addGestureRecognizer(recognizer);
}

void SVCSCPMapView::setShowUserLocation(bool show) { myMapView_->setShowsUserLocation(show); }

bool SVCSCPMapView::getShowUserLocation() const { return myMapView_->showsUserLocation(); }

void SVCSCPMapView::setCenterPoint(mapkit::Coordinate center) {
  centerPoint_ = center;
  myMapView_->setRegion(mapkit::regionWithDistances(center, kFollowNorthSouthMetres, kFollowEastWestMetres));
}

void SVCSCPMapView::addAnnotation(const std::shared_ptr<mapkit::Annotation>& annotation) {
  myMapView_->addAnnotation(annotation);
}

void SVCSCPMapView::addAnnotations(const std::vector<std::shared_ptr<mapkit::Annotation>>& annotations) {
  // aFreindLocations_ is the only record of the last set, so those markers leave the map before it
  // is overwritten. Markers added one at a time through addAnnotation() are not put in it and
  // stay.
  myMapView_->removeAnnotations(aFreindLocations_);
  aFreindLocations_ = annotations;
  myMapView_->addAnnotations(annotations);
}

void SVCSCPMapView::clearAnnotations(const std::vector<std::shared_ptr<mapkit::Annotation>>& annotations) {
  myMapView_->removeAnnotations(annotations);
}

void SVCSCPMapView::clearUserCreatedPlace(const std::shared_ptr<mapkit::Annotation>& annotation) {
  myMapView_->removeAnnotation(annotation);
}

void SVCSCPMapView::clearAllUserCreatedPlaces() {
  for (const auto& place : userCreatedPlaces_) myMapView_->removeAnnotation(place);
}

void SVCSCPMapView::creatCirleRadius(int metres) {
  // Integer division rounds down to a step of 50: 149 gives 100 and 49 gives 0. A call that lands
  // on the same step as the last one changes nothing on the map.
  const int radius = metres / 50 * 50;
  if (radius == preRadiu_) return;
  preRadiu_ = radius;
  if (circle_) myMapView_->removeOverlay(circle_);
  circle_ = std::make_shared<mapkit::CircleOverlay>(curentCoordinate2D_, radius);
  myMapView_->addOverlay(circle_);
}

void SVCSCPMapView::creatPolyLinePointString(const std::string& text) {
  std::string normalised = text;
  // "116.1,39.1;116.2,39.2" becomes four parts in a row, taken two by two as longitude and
  // latitude.
  std::replace(normalised.begin(), normalised.end(), ';', ',');
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = normalised.find(',', start);
    // For the last part comma is npos; the count is then still larger than what remains, and
    // substr() takes the rest.
    parts.push_back(normalised.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // An odd count leaves the old line, and a trailing separator causes one: "1,2;" splits into 1, 2
  // and an empty part.
  if (text.empty() || parts.size() % 2 != 0) return;
  std::vector<mapkit::Coordinate> points;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    char* endLon = nullptr;
    char* endLat = nullptr;
    // strtod() leaves the end pointer at the start when it finds no number; text after a number is
    // ignored, so "12x" reads as 12.
    const double lon = std::strtod(parts[i].c_str(), &endLon);
    const double lat = std::strtod(parts[i + 1].c_str(), &endLat);
    // A part that is no number leaves the old line.
    if (endLon == parts[i].c_str() || endLat == parts[i + 1].c_str()) return;
    points.push_back({lat, lon});
  }
  // Reached only after each part has parsed, so a bad text can't take the old line away.
  if (line_) myMapView_->removeOverlay(line_);
  line_ = std::make_shared<mapkit::PolylineOverlay>(std::move(points));
  myMapView_->addOverlay(line_);
}

std::string SVCSCPMapView::shortAddress(const std::string& address) {
  const auto city = address.find("市");
  if (city == std::string::npos) return {};
  // Skips the character by its length in bytes, since find() counts bytes: 北京市朝阳区 gives 朝阳区.
  return address.substr(city + std::string("市").size());
}

std::shared_ptr<mapkit::SearchService> SVCSCPMapView::sureSearch() {
  // The service and its callbacks are made on the first search and reused. The callbacks read the
  // members at answer time, so a new search of the same kind replaces the receivers of the one
  // before.
  if (search_) return search_;
  search_ = mapkit::SearchService::create();
  std::weak_ptr<SVCSCPMapView> weak = std::static_pointer_cast<SVCSCPMapView>(shared_from_this());
  mapkit::SearchService::Delegate delegate;
  delegate.didReGeocode = [weak](const mapkit::ReGeocodeRequest& request, const mapkit::ReGeocodeResponse& response) {
    auto self = weak.lock();
    if (!self || !self->regeocodeSuccess_) return;
    SVLocationModel model;
    model.laction = request.location;
    model.address = response.formattedAddress;
    model.brefAddress = shortAddress(response.formattedAddress);
    model.extensionInfo = response.pois;
    // Called through a copy, because the callback may start another search and so overwrite
    // regeocodeSuccess_ while it is running.
    auto success = self->regeocodeSuccess_;
    success(model);
  };
  delegate.didGeocode = [weak](const mapkit::GeocodeRequest&, const mapkit::GeocodeResponse& response) {
    auto self = weak.lock();
    if (!self || !self->reocodeSuccess_) return;
    std::vector<SVLocationModel> models;
    for (const auto& g : response.geocodes) {
      SVLocationModel model;
      model.laction = g.location;
      model.address = g.formattedAddress;
      model.brefAddress = g.district + g.township + g.neighbourhood;
      models.push_back(std::move(model));
    }
    auto success = self->reocodeSuccess_;
    success(models);
  };
  delegate.didFail = [weak](const rt::Status& error) {
    auto self = weak.lock();
    if (!self) return;
    // The error doesn't tell here which search failed, so the failure callback of each kind is
    // called if one is set.
    if (auto failed = self->reocodeFailed_) failed(error);
    if (auto failed = self->regeocodeFailed_) failed(error);
  };
  search_->setDelegate(std::move(delegate));
  return search_;
}

void SVCSCPMapView::searchAddressBy(mapkit::Coordinate coordinate, ReGeocodeSuccess success, Failure failed) {
  mapkit::ReGeocodeRequest request;
  request.searchType = 6;
  request.location = {static_cast<float>(coordinate.latitude), static_cast<float>(coordinate.longitude)};
  request.radius = 1000;
  request.requireExtension = requireExtension_;
  // Stored before the request goes out, so that an answer finds them whenever it comes.
  regeocodeSuccess_ = std::move(success);
  regeocodeFailed_ = std::move(failed);
  sureSearch()->reGeocode(request);
}

void SVCSCPMapView::searchLocationByAddress(const std::string& address, GeocodeSuccess success, Failure failed) {
  mapkit::GeocodeRequest request;
  request.searchType = 5;
  request.address = address;
  reocodeSuccess_ = std::move(success);
  reocodeFailed_ = std::move(failed);
  sureSearch()->geocode(request);
}

void SVCSCPMapView::followUser(const geo::Location& location, bool updating) {
  // Without updating, nothing moves: the delegate hears the position, and no search is made.
  if (!updating) {
    if (auto delegate = delegate_.lock()) delegate->mapViewdidUpDateUserLocation(location);
    return;
  }
  SVUserInfoSingenton::shareUserInfo()->setUserLocation(location.coordinate);
  myMapView_->setRegion(
      mapkit::regionWithDistances(location.coordinate, kFollowNorthSouthMetres, kFollowEastWestMetres));
  curentCoordinate2D_ = location.coordinate;
  std::weak_ptr<SVCSCPMapView> weak = std::static_pointer_cast<SVCSCPMapView>(shared_from_this());
  // The lambda holds the view weakly, as it is stored in the view itself. With no failure
  // callback, a failed search tells the delegate nothing.
  searchAddressBy(
      location.coordinate,
      [weak](const SVLocationModel& model) {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->delegate_.lock()) delegate->mapViewDidChangeCurrentLocation(*self, model);
      },
      nullptr);
}

void SVCSCPMapView::longPress(ui::Point point) {
  const auto coordinate = myMapView_->convertPoint(point);
  if (place1_) {
    // The call-out is reached through the marker's view, so it is removed before the marker is.
    if (auto view = std::dynamic_pointer_cast<SVMyAnnotationView>(myMapView_->viewForAnnotation(place1_))) {
      myMapView_->removeAnnotation(view->callPlace());
    }
    myMapView_->removeAnnotation(place1_);
  }
  auto place = std::make_shared<SVPlace>(coordinate, kLongPressTitle, kLongPressSubtitle);
  place1_ = place;
  places_.push_back(place);
  myMapView_->addAnnotation(place);
  userCreatedPlaces_.push_back(place);
  curentCoordinate2D_ = coordinate;
  std::weak_ptr<SVCSCPMapView> weak = std::static_pointer_cast<SVCSCPMapView>(shared_from_this());
  searchAddressBy(
      coordinate,
      [weak, place](const SVLocationModel& model) {
        // Replaces kLongPressTitle once the address is known; the map is then asked to redraw so
        // that the new title can show.
        place->setTitle(model.brefAddress);
        auto self = weak.lock();
        if (!self) return;
        self->myMapView_->setNeedsDisplay();
        if (auto delegate = self->delegate_.lock()) delegate->mapViewDidChangeCurrentLocation(*self, model);
      },
      nullptr);
}

std::shared_ptr<mapkit::AnnotationView> SVCSCPMapView::viewFor(mapkit::MapView& map,
                                                                const std::shared_ptr<mapkit::Annotation>& annotation) {
  if (auto place = std::dynamic_pointer_cast<SVPlace>(annotation)) {
    const int type = place->refreshType();
    if (type == SVPlace::kRouteStart || type == SVPlace::kRouteEnd) {
      auto view = std::dynamic_pointer_cast<SVStartEndAnnotationView>(
          map.dequeueReusableAnnotationView(SVStartEndAnnotationView::kReuseIdentifier));
      if (!view) view = std::make_shared<SVStartEndAnnotationView>(annotation, SVStartEndAnnotationView::kReuseIdentifier);
      // Set on reused views too, as one may still carry the image of the other end.
      view->setImageName(type == SVPlace::kRouteStart ? "startPosition" : "endPosition");
      return view;
    }
    auto view = std::dynamic_pointer_cast<SVMyAnnotationView>(
        map.dequeueReusableAnnotationView(SVMyAnnotationView::kReuseIdentifier));
    if (!view) view = std::make_shared<SVMyAnnotationView>(annotation, SVMyAnnotationView::kReuseIdentifier);
    view->callPlace()->setType(type);
    // The head and name of a person come from the avatar and relation
    // stores; until those are wired here every marker shows the default head.
    view->setHeadImageName(SVMyAnnotationView::kDefaultHead);
    view->setName({});
    return view;
  }
  if (std::dynamic_pointer_cast<SVCallPlace>(annotation)) {
    auto view = std::dynamic_pointer_cast<SVCallOutView>(map.dequeueReusableAnnotationView(SVCallOutView::kReuseIdentifier));
    if (!view) return SVCallOutView::create(annotation);
    view->reuseFor(annotation);
    return view;
  }
  return nullptr;
}

void SVCSCPMapView::didSelect(mapkit::MapView& map, const std::shared_ptr<mapkit::AnnotationView>& view) {
  if (auto person = std::dynamic_pointer_cast<SVMyAnnotationView>(view)) {
    const auto& callPlace = person->callPlace();
    // Each person view brings its own call-out annotation; if the map has a view for it, it is
    // showing already.
    if (map.viewForAnnotation(callPlace)) return;
    const auto annotation = person->annotation();
    // Copied at each selection, since a title may have changed after the view was made, as happens
    // in longPress() when the address arrives.
    callPlace->setTitle(annotation->title());
    callPlace->setCoordinate(annotation->coordinate());
    callPlace->setSubtitle(annotation->subtitle());
    map.addAnnotation(callPlace);
    return;
  }
  // A call-out is never given a call-out of its own.
  if (std::dynamic_pointer_cast<SVCallOutView>(view) || !view->annotation()) return;
  auto callOut = std::make_shared<SVCallPlace>(*view->annotation());
  // The view's address serves only as a key and is not followed; didDeselect() looks it up to find
  // the annotation to remove.
  callOuts_[view.get()] = callOut;
  map.addAnnotation(callOut);
}

void SVCSCPMapView::didDeselect(mapkit::MapView& map, const std::shared_ptr<mapkit::AnnotationView>& view) {
  // No return is needed: didSelect() puts no person view into callOuts_, so the lookup below finds
  // nothing for it.
  if (auto person = std::dynamic_pointer_cast<SVMyAnnotationView>(view)) map.removeAnnotation(person->callPlace());
  // The call-out of any other marker leaves with its selection too, so
  // selecting it again shows one call-out, not one more each time.
  auto callOut = callOuts_.find(view.get());
  if (callOut == callOuts_.end()) return;
  map.removeAnnotation(callOut->second);
  callOuts_.erase(callOut);
}
