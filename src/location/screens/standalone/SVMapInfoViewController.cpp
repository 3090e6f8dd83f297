/*
 * Builds a map around one coordinate taken from a dictionary, once, as the view loads; a
 * dictionary set after that moves neither the region nor the pin.
 */
#include "location/screens/standalone/SVMapInfoViewController.h"

#include "location/SVCSCPMapView.h"
#include "location/SVPlace.h"
#include "platform/map/MapView.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/views/Screen.h"

void SVMapInfoViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const mapkit::Coordinate coordinate{rt::doubleValue(rt::valueForKey(mapInfoDic_, "dLatitude")),
                                      rt::doubleValue(rt::valueForKey(mapInfoDic_, "dLongitude"))};
  mapView_ = SVCSCPMapView::create(view()->bounds());
  const double width = ui::Screen::mainScreen().bounds().width();
  // Ten metres for each point of the view: a screen 320 points wide gives 3200 metres.
  mapView_->myMapView()->setRegion(
      mapkit::regionWithDistances(coordinate, 10 * width, 10 * view()->bounds().height()), false);
  place_ = std::make_shared<SVPlace>(coordinate, "", "");
  mapView_->addAnnotation(place_);
  view()->addSubview(mapView_);
}
