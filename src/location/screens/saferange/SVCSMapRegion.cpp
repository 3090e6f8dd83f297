/*
 * Lets the user edit one child's safe range, a centre and a radius, on a map under a control
 * panel. The centre is kept in the map view as its sure coordinate and the radius in distance_;
 * saveRegion reads both. A saved range, a place search and the return to the own position all
 * write the centre, while the panel reports radius and search text through MapRegionValueChange.
 * Service and search answers arrive through callbacks that hold the screen weakly, so they do
 * nothing once it is gone.
 */
#include "location/screens/saferange/SVCSMapRegion.h"

#include "common/navigation/CustomBarButtonItem.h"
#include "location/SVCSCPMapView.h"
#include "location/SVMapScaleButtonView.h"
#include "location/SVMapSearchManager.h"
#include "location/SVPlace.h"
#include "location/SVUserInfoSingenton.h"
#include "location/manager/ChildLocationManager.h"
#include "location/screens/saferange/SVMapRegionRuleView.h"
#include "platform/map/MapView.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kSafeRangeTop = 64;

// Exactly (0, 0) stands for "no position"; a point with only one zero coordinate still counts as
// known here.
bool isUnknown(mapkit::Coordinate c) { return c.latitude == 0 && c.longitude == 0; }

}  // namespace

int SVCSMapRegion::childId() const { return rt::intValue(rt::valueForKey(childInfo, "userId")); }

void SVCSMapRegion::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVCSMapRegion>();
  std::weak_ptr<SVCSMapRegion> weak = self;
  // The answer is drawn onto myMap_, which is created further down, so this relies on the callback
  // running after the map exists.
  getSafeRegion();

  const double w = ui::Screen::mainScreen().bounds().width();
  const double v = view()->bounds().size.height;
  // With the panel 110 high the map starts at 64 + 110 = 174 and takes the rest of the view's
  // height.
  const double mapTop = kSafeRangeTop + SVMapRegionRuleView::kHeight;
  myMap_ = SVCSCPMapView::create(ui::RectMake(0, mapTop, w, v - mapTop));
  myMap_->setAllowUserCreatAnnotation(true);
  // The user's own position is displayed only when the screen was opened without a position for
  // the child.
  myMap_->setShowUserLocation(isUnknown(nowLocation));
  myMap_->setDelegate(std::static_pointer_cast<CPMapViewDelegate>(self));
  view()->addSubview(myMap_);
  showChild("所在位置");

  scaleView_ = SVMapScaleButtonView::create(ui::RectMake(w - 40, 10, 34, 74));
  scaleView_->setClickBlock([weak](ui::Button& button) {
    auto screen = weak.lock();
    if (!screen) return;
    auto& map = *screen->myMap_->myMapView();
    map.setRegion(SVMapScaleButtonView::zoomedRegion(map.region(), button.tag()), true);
  });
  myMap_->addSubview(scaleView_);
  locateButton_ = ui::Button::create(ui::RectMake(w - 40, 94, 34, 34));
  locateButton_->setImage(ui::Image::named("加_06"), ui::ControlStateNormal);
  locateButton_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->backToUserLocation();
  }, ui::ControlEventTouchUpInside);
  myMap_->addSubview(locateButton_);

  rule_ = SVMapRegionRuleView::create(ui::RectMake(0, kSafeRangeTop, w, SVMapRegionRuleView::kHeight));
  rule_->setChild(std::to_string(childId()));
  rule_->textField()->setText(rt::stringValue(rt::valueForKey(childInfo, "address")));
  rule_->setDelegate(std::static_pointer_cast<MapRegionValueChange>(self));
  view()->addSubview(rule_);

  setBarLeftTarget(self, &SVCSMapRegion::backTo, std::string("返回"));
  setBarTitle("安全范围");
  CustomBarButtonItem::setBarRightTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->saveRegion();
  }, "确定");
}

void SVCSMapRegion::getSafeRegion() {
  std::weak_ptr<SVCSMapRegion> weak = self<SVCSMapRegion>();
  ChildLocationManager::getDrawnSafeRanges([weak](const rt::Json& ranges) {
    auto screen = weak.lock();
    if (!screen) return;
    // The loop has no early exit, so the last usable range of this child wins: with two of them,
    // the second replaces the first in readRegionSetting_.
    bool found = false;
    for (const auto& range : ranges) {
      // A drawn range names its child as "childUserId"; "userId" is the one who drew it.
      const char* childKey = range.contains("childUserId") ? "childUserId" : "userId";
      if (rt::intValue(rt::valueForKey(range, childKey)) != screen->childId()) continue;
      // A range with a zero in either coordinate is treated as having no centre and must not
      // replace a usable one.
      if (rt::doubleValue(rt::valueForKey(range, "latitude")) == 0 ||
          rt::doubleValue(rt::valueForKey(range, "longitude")) == 0)
        continue;
      screen->readRegionSetting_ = range;
      found = true;
    }
    // Without a match the marker drawn by viewDidLoad stays as it is.
    if (found) screen->showChild("安全范围中心点");
  });
}

// A saved range takes precedence over the position passed in: its centre overwrites nowLocation,
// and its radius goes through sliderValueChange just like a choice in the panel. With neither a
// range nor a known position the map is left untouched.
void SVCSMapRegion::showChild(const std::string& subtitle) {
  if (readRegionSetting_) {
    const mapkit::Coordinate centre{rt::doubleValue(rt::valueForKey(*readRegionSetting_, "latitude")),
                                    rt::doubleValue(rt::valueForKey(*readRegionSetting_, "longitude"))};
    myMap_->setSureCoordinate2D(centre);
    nowLocation = centre;
    // Negative radii are raised to 0 before the cast, since -5 as an unsigned value would become a
    // huge distance.
    sliderValueChange(static_cast<unsigned>(std::max(0, rt::intValue(rt::valueForKey(*readRegionSetting_, "radius")))));
  } else if (isUnknown(nowLocation)) {
    return;
  }
  myMap_->myMapView()->setRegion(mapkit::regionWithDistances(nowLocation, kRegionNorthSouth, kRegionEastWest), true);
  auto place = std::make_shared<SVPlace>(nowLocation, "", subtitle);
  place->setUserId(selectUserId);
  myMap_->addAnnotation(place);
}

// A usable own position becomes the new centre of the range as well as of the view. The fallback
// to the stored user location only moves the view, so the centre that would be saved does not
// change.
void SVCSMapRegion::backToUserLocation() {
  auto& map = *myMap_->myMapView();
  const auto own = map.userLocation();
  if (own && own->coordinate.latitude != 0) {
    map.setCenterCoordinate(own->coordinate, true);
    myMap_->setSureCoordinate2D(own->coordinate);
    return;
  }
  if (const auto last = SVUserInfoSingenton::shareUserInfo()->userLocation()) map.setCenterCoordinate(*last, true);
}

// Keeps the radius for saveRegion and redraws the circle; distance_ stays 0 until a saved range or
// the panel supplies a value.
void SVCSMapRegion::sliderValueChange(unsigned metres) {
  distance_ = metres;
  myMap_->creatCirleRadius(static_cast<int>(metres));
}

void SVCSMapRegion::searchPlace(const std::string& text) {
  // The search manager is made at the first search and reused, so its city is read only once.
  if (!mager_) {
    mager_ = SVMapSearchManager::create();
    mager_->city = SVUserInfoSingenton::shareUserInfo()->city();
    std::weak_ptr<SVCSMapRegion> weak = self<SVCSMapRegion>();
    mager_->setDelegate(weak, [weak](SVMapSearchManager& manager) {
      if (auto screen = weak.lock()) screen->resiverResponce(manager);
    }, nullptr);
  }
  // Kept because the answer arrives later and resiverResponce uses the text as the marker's title.
  searchedText_ = text;
  mager_->searchType = SVMapSearchManager::kGeocode;
  mager_->searchAddress = text;
  mager_->startSearch();
}

void SVCSMapRegion::resiverResponce(SVMapSearchManager& manager) {
  // An answer that found nothing leaves the centre as it was.
  const auto found = manager.firstGeocode();
  if (!found) return;
  myMap_->setSureCoordinate2D(found->location);
  // The previous result is taken off first, so the map carries at most one search marker.
  if (newSearchPlace_) myMap_->myMapView()->removeAnnotation(newSearchPlace_);
  newSearchPlace_ = std::make_shared<SVPlace>(found->location, searchedText_, "搜索地点");
  myMap_->addAnnotation(newSearchPlace_);
  myMap_->myMapView()->setCenterCoordinate(found->location, true);
}

void SVCSMapRegion::mapViewDidChangeCurrentLocation(SVCSCPMapView&, const SVLocationModel& location) {
  rule_->textField()->setText(location.brefAddress);
}

void SVCSMapRegion::saveRegion() {
  const mapkit::Coordinate centre = myMap_->sureCoordinate2D();
  std::weak_ptr<SVCSMapRegion> weak = self<SVCSMapRegion>();
  // The screen closes from the completion callback, not right after the request; if the user has
  // already left, the callback finds no screen to close.
  ChildLocationManager::saveSafeRange(childId(), centre.latitude, centre.longitude, static_cast<int>(distance_),
                                      [weak] {
                                        if (auto screen = weak.lock()) screen->backTo();
                                      });
}

void SVCSMapRegion::backTo() {
  if (auto navigation = navigationController()) {
    // Popping only while this screen is on top keeps a late save answer from closing a different
    // screen, for example after "返回" was already tapped.
    if (navigation->topViewController().get() == this) navigation->popViewControllerAnimated(true);
  }
}
