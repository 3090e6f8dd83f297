/*
 * Shows a region of the town with its overlays, annotations and the user's position, on a flat
 * projection in which degrees map linearly to points. Positions pass through convertCoordinate(),
 * so a new region_ means placing the annotation views again and redrawing the rest. annotations_
 * keeps the markers in order, views_ maps each to its view or to null for a default pin, and
 * reusable_ holds views whose annotation has left. Selections and location fixes reach the
 * delegate after the map's own state is updated.
 */
#include "platform/map/MapView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/location/TownMap.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/text/TextMetrics.h"

namespace mapkit {

namespace {

constexpr double kMetresPerDegree = 2 * M_PI * geo::kEarthRadiusMetres / 360;
constexpr double kTownSpanMetres = 3000;

}  // namespace

// A degree of longitude shrinks with the cosine of the latitude, so the same distance needs more
// of them away from the equator: at latitude 60 the cosine is 0.5, and a square area spans twice
// as many degrees of longitude as of latitude. The floor of 0.01 keeps the divisor from reaching
// zero at the poles.
Region regionWithDistances(Coordinate center, double northSouthMetres, double eastWestMetres) {
  const double cosLat = std::max(0.01, std::cos(center.latitude * M_PI / 180));
  return {center, {northSouthMetres / kMetresPerDegree, eastWestMetres / (kMetresPerDegree * cosLat)}};
}

std::shared_ptr<MapView> MapView::create(const ui::Rect& frame) { return ui::View::make<MapView>(frame); }

void MapView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::rgb255(242, 239, 233));
  setClipsToBounds(true);
  region_ = regionWithDistances(geo::TownMap::shared().centre(), kTownSpanMetres, kTownSpanMetres);
}

// A span of zero or less is ignored, as convertCoordinate() divides by it. Layout is forced at
// once so that annotation views already have their new frames when this returns.
void MapView::setRegion(const Region& region, bool /*animated*/) {
  if (region.span.latitudeDelta <= 0 || region.span.longitudeDelta <= 0) return;
  region_ = region;
  setNeedsLayout();
  layoutIfNeeded();
  setNeedsDisplay();
}

void MapView::layoutSubviews() {
  ui::View::layoutSubviews();
  for (const auto& [annotation, view] : views_) {
    if (view) placeAnnotationView(view);
  }
}

void MapView::placeAnnotationView(const std::shared_ptr<AnnotationView>& view) {
  if (!view->annotation()) return;
  const auto at = convertCoordinate(view->annotation()->coordinate());
  const ui::Size size = view->annotationSize();
  const ui::Point offset = view->centerOffset();
  // A view of 40 by 20 at point (100, 80) with offset (0, -10) gets the origin (80, 60), so its
  // lower edge touches the point.
  view->setFrame({{at.x + offset.x - size.width / 2, at.y + offset.y - size.height / 2}, size});
  view->setNeedsDisplay();
}

// Reads the annotation at tap time, since a reused view may by now show another one than when its
// recognizer was installed.
void MapView::annotationViewTapped(const std::shared_ptr<AnnotationView>& view) {
  const auto annotation = view->annotation();
  if (!annotation || !view->selectsOnTap()) return;
  if (std::find(selected_.begin(), selected_.end(), annotation) != selected_.end()) {
    deselectAnnotation(annotation);
  } else {
    selectAnnotation(annotation);
  }
}

void MapView::setCenterCoordinate(Coordinate center, bool animated) {
  Region region = region_;
  region.center = center;
  setRegion(region, animated);
}

// Adding the same object again is ignored. views_ is keyed by its address, which stays valid
// because annotations_ holds the object. A null view is entered too, as selectAnnotation() takes
// the entry to mean that the annotation is on the map.
void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) {
  if (!annotation || views_.contains(annotation.get())) return;
  annotations_.push_back(annotation);
  std::shared_ptr<AnnotationView> view;
  if (delegate_.viewForAnnotation) view = delegate_.viewForAnnotation(*this, annotation);
  views_[annotation.get()] = view;
  if (view) {
    view->setAnnotation(annotation);
    // A reused view still has its recognizer; a second one would handle the same tap again and
    // undo the selection.
    if (!view->tapInstalled_) {
      view->tapInstalled_ = true;
      // The view's recognizer holds this closure, so weak pointers are used to keep it from
      // prolonging the life of the map or the view.
      std::weak_ptr<MapView> map = std::static_pointer_cast<MapView>(shared_from_this());
      std::weak_ptr<AnnotationView> tapped = view;
      view->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
          view.get(), [map, tapped](ui::GestureRecognizer&) {
            auto self = map.lock();
            auto shown = tapped.lock();
            if (self && shown) self->annotationViewTapped(shown);
          }));
    }
    addSubview(view);
    placeAnnotationView(view);
  }
  setNeedsDisplay();
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
  for (const auto& a : annotations) addAnnotation(a);
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) {
  auto it = std::find(annotations_.begin(), annotations_.end(), annotation);
  if (it == annotations_.end()) return;
  // Deselected while views_ still has the entry, because deselectAnnotation() looks the view up
  // there to clear its flag and pass it to didDeselect.
  if (std::find(selected_.begin(), selected_.end(), annotation) != selected_.end()) deselectAnnotation(annotation);
  annotations_.erase(it);
  auto view = views_.find(annotation.get());
  if (view != views_.end()) {
    if (view->second) view->second->removeFromSuperview();
    if (view->second && !view->second->reuseIdentifier().empty()) {
      reusable_.emplace(view->second->reuseIdentifier(), view->second);
    }
    views_.erase(view);
  }
  setNeedsDisplay();
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
  for (const auto& a : annotations) removeAnnotation(a);
}

std::vector<std::shared_ptr<Annotation>> MapView::annotations() const { return annotations_; }

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const std::shared_ptr<Annotation>& annotation) const {
  auto it = views_.find(annotation.get());
  return it == views_.end() ? nullptr : it->second;
}

// The view leaves the pool, so it is not handed out again while in use. It still carries its
// former annotation, which addAnnotation() replaces, and its former image.
std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(const std::string& identifier) {
  auto it = reusable_.find(identifier);
  if (it == reusable_.end()) return nullptr;
  auto view = it->second;
  reusable_.erase(it);
  view->setSelected(false);
  return view;
}

// Does nothing for an annotation that is not on the map or is already selected. Otherwise the
// former selection's didDeselect comes before the new one's didSelect. A default pin can be
// selected too, but without a view no handler is called for it.
void MapView::selectAnnotation(const std::shared_ptr<Annotation>& annotation) {
  if (!views_.contains(annotation.get())) return;
  if (std::find(selected_.begin(), selected_.end(), annotation) != selected_.end()) return;
  // One selection at a time, as on the phone.
  auto previous = selected_;
  // Walks the copy, because deselectAnnotation() erases from selected_ itself.
  for (const auto& p : previous) deselectAnnotation(p);
  selected_.push_back(annotation);
  auto view = viewForAnnotation(annotation);
  if (view) view->setSelected(true);
  if (view && delegate_.didSelect) delegate_.didSelect(*this, view);
  setNeedsDisplay();
}

void MapView::deselectAnnotation(const std::shared_ptr<Annotation>& annotation) {
  auto it = std::find(selected_.begin(), selected_.end(), annotation);
  if (it == selected_.end()) return;
  selected_.erase(it);
  auto view = viewForAnnotation(annotation);
  if (view) view->setSelected(false);
  if (view && delegate_.didDeselect) delegate_.didDeselect(*this, view);
  setNeedsDisplay();
}

std::vector<std::shared_ptr<Annotation>> MapView::selectedAnnotations() const { return selected_; }

void MapView::addOverlay(const std::shared_ptr<Overlay>& overlay) {
  if (!overlay) return;
  overlays_.push_back(overlay);
  setNeedsDisplay();
}

void MapView::removeOverlay(const std::shared_ptr<Overlay>& overlay) {
  std::erase(overlays_, overlay);
  setNeedsDisplay();
}

// Turning it on creates a new manager; turning it off drops the manager and the last position, so
// no dot is left at an old place. A repeated value returns early and keeps the running manager.
void MapView::setShowsUserLocation(bool shows) {
  if (shows == showsUserLocation_) return;
  showsUserLocation_ = shows;
  if (!shows) {
    if (locationManager_) locationManager_->stopUpdatingLocation();
    locationManager_.reset();
    userLocation_.reset();
    setNeedsDisplay();
    return;
  }
  locationManager_ = geo::LocationManager::create();
  locationManager_->setDistanceFilter(distanceFilter_);
  // The map owns the manager, whose delegate holds this closure; a strong pointer here would form
  // a cycle and keep both alive.
  std::weak_ptr<MapView> weak = std::static_pointer_cast<MapView>(shared_from_this());
  locationManager_->setDelegate({[weak](const std::vector<geo::Location>& locations) {
                                   auto self = weak.lock();
                                   if (self && !locations.empty()) self->userLocationArrived(locations.back());
                                 },
                                 nullptr});
  locationManager_->startUpdatingLocation();
}

void MapView::setDistanceFilter(double metres) {
  distanceFilter_ = metres;
  if (locationManager_) locationManager_->setDistanceFilter(metres);
}

void MapView::userLocationArrived(const geo::Location& location) {
  userLocation_ = location;
  setNeedsDisplay();
  if (delegate_.didUpdateUserLocation) delegate_.didUpdateUserLocation(*this, location, true);
}

// Measures from the region's north-west corner; y grows southwards, so latitude is subtracted from
// the northern edge. With centre latitude 10, a span of 4 and a height of 400, that edge is 12 and
// latitude 11 falls at y = 100. Coordinates outside the region give points outside the bounds.
ui::Point MapView::convertCoordinate(Coordinate c) const {
  const auto size = bounds().size;
  const double west = region_.center.longitude - region_.span.longitudeDelta / 2;
  const double north = region_.center.latitude + region_.span.latitudeDelta / 2;
  return {(c.longitude - west) / region_.span.longitudeDelta * size.width,
          (north - c.latitude) / region_.span.latitudeDelta * size.height};
}

// The inverse of convertCoordinate(): with the numbers there, y = 100 gives 12 - 100 / 400 * 4 =
// 11. A view without a size yields the region's centre instead of dividing by zero.
Coordinate MapView::convertPoint(ui::Point p) const {
  const auto size = bounds().size;
  if (size.width <= 0 || size.height <= 0) return region_.center;
  const double west = region_.center.longitude - region_.span.longitudeDelta / 2;
  const double north = region_.center.latitude + region_.span.latitudeDelta / 2;
  return {north - p.y / size.height * region_.span.latitudeDelta, west + p.x / size.width * region_.span.longitudeDelta};
}

// Uses the north-south scale, which needs no correction for latitude: a region 3000 metres high on
// 600 points turns 500 metres into 100 points.
double MapView::metresToPoints(double metres) const {
  return metres / (region_.span.latitudeDelta * kMetresPerDegree) * bounds().size.height;
}

std::shared_ptr<ui::Image> MapView::snapshot() const {
  ui::GraphicsContext context(bounds().size, 1, true);
  renderInContext(context);
  return context.makeImage();
}

namespace {

const ui::Color kStreetTextColor = ui::Color::rgb255(110, 110, 110);
const ui::Color kPlaceTextColor = ui::Color::rgb255(60, 80, 140);

ui::Font townFont() { return ui::Font::systemFont(10); }

}  // namespace

// Marks go in before names, since place() checks only what is known by then. The place dots are
// all registered before the first name, so that a name does not cover another place's dot.
std::vector<MapLabel> MapView::townLabels() const {
  MapLabels labels(bounds());
  if (region_.span.latitudeDelta <= 0 || region_.span.longitudeDelta <= 0) return {};
  const auto& town = geo::TownMap::shared();
  // Whatever stands over the map: views laid on it (a picker's pin,
  // annotation views, buttons), default pins with their titles, the user's dot.
  for (const auto& view : subviews())
    if (!view->isHidden()) labels.avoid(view->frame());
  for (const auto& annotation : annotations_) {
    auto it = views_.find(annotation.get());
    if (it != views_.end() && it->second) continue;
    for (const auto& mark : AnnotationView::pinMarks(convertCoordinate(annotation->coordinate()), annotation.get()))
      labels.avoid(mark);
  }
  if (userLocation_) {
    const auto p = convertCoordinate(userLocation_->coordinate);
    // The same square as the white disc in drawContent(); the two sizes change together.
    labels.avoid(ui::Rect{{p.x - 9, p.y - 9}, {18, 18}});
  }
  const auto places = town.places();
  for (const auto& place : places) {
    const auto p = convertCoordinate(place.position);
    labels.avoid(ui::Rect{{p.x - 3, p.y - 3}, {6, 6}});
  }
  // Places are named before streets: a street shows its name elsewhere.
  const auto font = townFont();
  for (const auto& place : places) {
    const auto size = ui::TextMetrics::sizeOfText(place.name, font);
    labels.place(place.name, size, MapLabels::besidePoint(convertCoordinate(place.position), size));
  }
  for (const auto& street : town.streets()) {
    std::vector<ui::Point> line;
    for (const auto& point : street.points) line.push_back(convertCoordinate(point));
    const auto size = ui::TextMetrics::sizeOfText(street.name, font);
    labels.place(street.name, size, MapLabels::alongLine(line, size));
  }
  return labels.placed();
}

// A name counts as a place's when no street bears the same text, and drawTown() picks its colour
// by that.
std::vector<MapView::DrawnName> MapView::drawnNames() const {
  std::set<std::string> streetNames;
  for (const auto& street : geo::TownMap::shared().streets()) streetNames.insert(street.name);
  std::vector<DrawnName> names;
  for (auto& label : townLabels()) names.push_back({label.text, label.frame, !streetNames.count(label.text)});
  return names;
}

// Painted back to front: white street bands, the place dots over them, then the names that found
// room. MapLabels::alongLine() sets its names clear of a band 8 points wide, so the line width
// here and its offsets change together.
void MapView::drawTown(ui::GraphicsContext& context) const {
  const auto& town = geo::TownMap::shared();
  for (const auto& street : town.streets()) {
    if (street.points.size() < 2) continue;
    context.beginPath();
    auto first = convertCoordinate(street.points.front());
    context.moveTo(first.x, first.y);
    for (size_t i = 1; i < street.points.size(); ++i) {
      auto p = convertCoordinate(street.points[i]);
      context.addLineTo(p.x, p.y);
    }
    context.setStrokeColor(ui::Color::whiteColor());
    context.setLineWidth(8);
    context.strokePath();
  }
  for (const auto& place : town.places()) {
    const auto p = convertCoordinate(place.position);
    context.setFillColor(ui::Color::rgb255(90, 120, 200));
    context.fillEllipseInRect(ui::Rect{{p.x - 3, p.y - 3}, {6, 6}});
  }
  const auto font = townFont();
  for (const auto& name : drawnNames())
    context.drawText(name.text, name.frame.origin, font, name.place ? kPlaceTextColor : kStreetTextColor);
}

// Without a handler or a style the overlay is not drawn. The handler takes a non-const map, hence
// the cast in this const method. A kind other than circle or polyline draws nothing.
void MapView::drawOverlay(ui::GraphicsContext& context, const std::shared_ptr<Overlay>& overlay) const {
  if (!delegate_.styleForOverlay) return;
  auto style = delegate_.styleForOverlay(const_cast<MapView&>(*this), overlay);
  if (!style) return;
  context.setLineWidth(style->lineWidth);
  context.setStrokeColor(style->strokeColor);
  context.setFillColor(style->fillColor);
  if (auto circle = std::dynamic_pointer_cast<CircleOverlay>(overlay)) {
    const auto c = convertCoordinate(circle->center());
    const double r = metresToPoints(circle->radius());
    const ui::Rect rect{{c.x - r, c.y - r}, {2 * r, 2 * r}};
    context.fillEllipseInRect(rect);
    context.strokeEllipseInRect(rect);
  } else if (auto line = std::dynamic_pointer_cast<PolylineOverlay>(overlay)) {
    if (line->points().size() < 2) return;
    context.beginPath();
    auto first = convertCoordinate(line->points().front());
    context.moveTo(first.x, first.y);
    for (size_t i = 1; i < line->points().size(); ++i) {
      auto p = convertCoordinate(line->points()[i]);
      context.addLineTo(p.x, p.y);
    }
    context.strokePath();
  }
}

// Later steps cover earlier ones: the town, overlays in the order they were added, the user's dot,
// then the default pins.
void MapView::drawContent(ui::GraphicsContext& context) const {
  if (region_.span.latitudeDelta <= 0 || region_.span.longitudeDelta <= 0) return;
  drawTown(context);
  for (const auto& overlay : overlays_) drawOverlay(context, overlay);
  if (userLocation_) {
    const auto p = convertCoordinate(userLocation_->coordinate);
    context.setFillColor(ui::Color::whiteColor());
    context.fillEllipseInRect(ui::Rect{{p.x - 9, p.y - 9}, {18, 18}});
    context.setFillColor(ui::Color::rgb255(30, 120, 250));
    context.fillEllipseInRect(ui::Rect{{p.x - 6, p.y - 6}, {12, 12}});
  }
  // Annotations with views of their own are subviews, drawn over this.
  for (const auto& annotation : annotations_) {
    auto it = views_.find(annotation.get());
    if (it != views_.end() && it->second) continue;
    const bool selected = std::find(selected_.begin(), selected_.end(), annotation) != selected_.end();
    AnnotationView::drawPin(context, convertCoordinate(annotation->coordinate()), annotation.get(), selected);
  }
}

}  // namespace mapkit
