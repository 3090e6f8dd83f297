/*
 * Puts one place on a map and links it to route planning in both directions. A call-out's
 * notification reaches planRoute(), which pushes the route screen with a weak reference to this
 * one; a route given to setRoute() is only stored, and viewWillAppear() draws it when this screen
 * is next shown. The place's fields must be set before the view loads, since viewDidLoad() reads
 * them once.
 */
#include "location/screens/warned/SVCPWarningLocation.h"

#include "location/SVCSCPMapView.h"
#include "location/SVCallOutView.h"
#include "location/navigation/RoutePlanningScreenInputs.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "location/SVPlace.h"
#include "platform/map/MapView.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/ui/controllers/NavigationController.h"

std::string SVCPWarningLocation::subtitleFor(std::int64_t seconds) {
  // Zero means that no time is known; formatted, it would show a moment around the start of 1970.
  if (seconds == 0) return kUnknownTime;
  return rt::DateFormatter("MM-dd HH:mm").stringFromDate(rt::Date(static_cast<double>(seconds)));
}

void SVCPWarningLocation::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  map_ = SVCSCPMapView::create(view()->bounds());
  const mapkit::Coordinate at{latitude, longitude};
  newPlace_ = std::make_shared<SVPlace>(at, address.empty() ? std::string(kDefaultTitle) : address, subtitleFor(time));
  newPlace_->setRefreshType(SVPlace::kNavigable);
  newPlace_->setUserId(std::to_string(userId));
  map_->addAnnotation(newPlace_);
  view()->addSubview(map_);
  auto& mapView = *map_->myMapView();
  mapView.setRegion(mapkit::Region{at, mapkit::Span{0.04, 0.04}}, false);
  mapView.setCenterCoordinate(at, true);
  setBarTitle("位置");
  setBarLeftTarget(self<SVCPWarningLocation>(), &SVCPWarningLocation::backTo, std::string("返回"));
  // The notification centre keeps the block, so the block holds the screen weakly; a strong
  // pointer would keep the screen alive, and its destructor, which ends the observation, would
  // never run.
  std::weak_ptr<SVCPWarningLocation> weak = self<SVCPWarningLocation>();
  rt::NotificationCenter::defaultCenter().addObserver(this, SVCallOutView::kNavigationNotification, nullptr,
                                                      [weak](const rt::Notification& notification) {
    if (auto screen = weak.lock()) screen->planRoute(notification.userInfo);
  });
}

SVCPWarningLocation::~SVCPWarningLocation() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVCPWarningLocation::planRoute(const rt::Json& request) {
  auto navigation = navigationController();
  if (!navigation || !request.is_object()) return;
  std::weak_ptr<ui::ViewController> self = this->self<SVCPWarningLocation>();
  auto route = ui::makeScreen(RoutePlanningInputs::kScreen, [&](RoutePlanningInputs& in) {
    in.waring = self;
    in.destancePoint = {static_cast<float>(request.value("latitude", 0.0)),
                        static_cast<float>(request.value("longitude", 0.0))};
    if (request.contains("name") && request["name"].is_string()) in.destanceDis = request["name"].get<std::string>();
  });
  if (route) navigation->pushViewController(route, true);
}

void SVCPWarningLocation::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  if (paths_) drawRoute();
}

void SVCPWarningLocation::setRoute(const std::string& paths, FloatPoint start, FloatPoint end) {
  paths_ = paths;
  drawStartPoint_ = start;
  drawEndPoint_ = end;
}

void SVCPWarningLocation::drawRoute() {
  map_->creatPolyLinePointString(*paths_);
  const mapkit::Coordinate start{drawStartPoint_.x, drawStartPoint_.y};
  const mapkit::Coordinate end{drawEndPoint_.x, drawEndPoint_.y};
  const mapkit::Coordinate centre{(drawStartPoint_.x + drawEndPoint_.x) / 2.0f, (drawStartPoint_.y + drawEndPoint_.y) / 2.0f};
  const double d = geo::distanceMetres(start, end);
  auto& mapView = *map_->myMapView();
  // Half the distance is added so that neither end sits on the map's edge: for a route running
  // straight north with ends 2000 metres apart, the region is 3000 metres high and leaves 500
  // beyond each end.
  mapView.setRegion(mapkit::regionWithDistances(centre, 1.5 * d, 1.5 * d), true);
  // The route is drawn again at each appearance, so the end pins of the last drawing go first or
  // they would pile up on the map.
  if (new2_) mapView.removeAnnotation(new2_);
  if (new1_) mapView.removeAnnotation(new1_);
  new1_ = std::make_shared<SVPlace>(start, "", "");
  new1_->setRefreshType(SVPlace::kRouteStart);
  new2_ = std::make_shared<SVPlace>(end, "", "");
  new2_->setRefreshType(SVPlace::kRouteEnd);
  mapView.addAnnotation(new2_);
  mapView.addAnnotation(new1_);
}

void SVCPWarningLocation::backTo() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
