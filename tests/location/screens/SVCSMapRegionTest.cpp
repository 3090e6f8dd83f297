/*
 * Tests a screen where a parent sets a safe range, a centre and a radius, around a child. Opening
 * it asks the backend for a stored range; the rule view's stops, its custom field and a search by
 * name then change the radius or the centre, and saving sends both back. The tests read the result
 * in three places: the screen's own values, the circle and markers on the map, and the range the
 * backend holds. A successful save returns to the screen below, while a failed one stays.
 */
#include "location/screens/saferange/SVCSMapRegion.h"

#include "location/SVCSCPMapView.h"
#include "location/SVPlace.h"
#include "location/screens/saferange/SVMapRegionRuleView.h"
#include "platform/map/MapView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/location/screens/ChildLocationScreenTest.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

constexpr std::int64_t kRangeChild = 6201;
const mapkit::Coordinate kRangeChildAt{22.5430, 114.0580};
const mapkit::Coordinate kSavedCentre{22.5475, 114.0510};

class SVCSMapRegionTest : public ChildLocationScreenTest {
 protected:
  void SetUp() override {
    ChildLocationScreenTest::SetUp();
    routes->bind(me(), kRangeChild);
    // Remembered before the tested screen is pushed, so that a test can tell when a save has
    // closed it.
    below = topScreen();
  }
  // The wait is for the first get_safe_scope request of the test; a test that opened the screen
  // twice would need a higher number for the second time.
  std::shared_ptr<SVCSMapRegion> open(mapkit::Coordinate childAt) {
    auto screen = std::dynamic_pointer_cast<SVCSMapRegion>(ui::makeScreen(MapRegionInputs::kScreen, [&](MapRegionInputs& in) {
      in.nowLocation = childAt;
      in.selectUserId = std::to_string(kRangeChild);
      in.childInfo = {{"userId", kRangeChild}};
    }));
    EXPECT_NE(screen, nullptr) << "registered under its typed name";
    show(screen);
    waitForRequests(path("get_safe_scope"), 1);
    return screen;
  }
  // Stops 0 to 3 are the presets 200, 500, 1000 and 2000 m; stop 4 opens the panel for a typed
  // value.
  void tapStop(SVCSMapRegion& screen, int stop) {
    touch->tapView(screen.rule()->stops().at(static_cast<std::size_t>(stop)));
    rt::RunLoop::main().drain();
  }
  // Keeps the annotations that carry the child's id, which covers the range's centre as well as
  // the child's position. Sorting makes the result independent of the order in which the map holds
  // them.
  std::vector<std::string> childMarkers(SVCSMapRegion& screen) {
    std::vector<std::string> subtitles;
    for (const auto& annotation : screen.myMap()->myMapView()->annotations())
      if (auto place = std::dynamic_pointer_cast<SVPlace>(annotation); place && place->userId() == std::to_string(kRangeChild))
        subtitles.push_back(place->subtitle());
    std::sort(subtitles.begin(), subtitles.end());
    return subtitles;
  }
  // Parent and child must both match; a default range comes back when nothing is stored for the
  // pair.
  backend::LocationRoutes::SafeRange savedRange() {
    for (const auto& range : routes->ranges())
      if (range.parentId == me() && range.childId == kRangeChild) return range;
    return {};
  }

  std::shared_ptr<ui::ViewController> below;
};

// A saved range is shown around its centre with its radius, beside the
// child's position; saving unchanged sends the same range and leaves once
// the service answered.
TEST_F(SVCSMapRegionTest, ASavedRangeIsShownAndSavedAgainUnchanged) {
  routes->setSafeRange({me(), kRangeChild, kSavedCentre.latitude, kSavedCentre.longitude, 1000});
  routes->setSafeRange({me(), kRangeChild + 1, 22.50, 114.00, 300});  // another child's
  auto screen = open(kRangeChildAt);
  ASSERT_TRUE(screen->readRegionSetting());
  EXPECT_EQ(screen->distance(), 1000u);
  EXPECT_EQ(screen->myMap()->circleRadius(), 1000);
  EXPECT_EQ(screen->myMap()->sureCoordinate2D(), kSavedCentre);
  EXPECT_EQ(childMarkers(*screen), (std::vector<std::string>{"安全范围中心点", "所在位置"}));
  EXPECT_EQ(screen->rule()->headerImage()->subviews().empty(), false);

  screen->saveRegion();
  waitForRequests(path("safe_scope"), 1);
  const auto saved = savedRange();
  EXPECT_EQ(saved.radius, 1000);
  EXPECT_NEAR(saved.latitude, kSavedCentre.latitude, 1e-6);
  EXPECT_NEAR(saved.longitude, kSavedCentre.longitude, 1e-6);
  EXPECT_EQ(topScreen(), below);
}

// The radius follows the stops: presets as they are, a typed value in whole
// metres (the circle in 50 m steps), an empty value as 0; cancel keeps the
// radius. "确定" before any radius sends 0; a refused save keeps the screen.
TEST_F(SVCSMapRegionTest, TheRadiusFollowsThePresetsAndTypedValues) {
  auto screen = open(kRangeChildAt);
  EXPECT_FALSE(screen->readRegionSetting());
  EXPECT_EQ(childMarkers(*screen), std::vector<std::string>{"所在位置"});
  // With no stored range the map is centred on the child and shows 2800 by 4000 metres.
  EXPECT_EQ(screen->myMap()->myMapView()->region(), mapkit::regionWithDistances(kRangeChildAt, 2800, 4000));

  // The fault applies to one request, the save that follows.
  server->faults().inject(backend::HttpFault::ResetConnection, path("safe_scope"), 1);
  screen->saveRegion();
  // The screen is on top before the answer too, so checking at once would prove nothing. Waiting
  // until no request is in flight, then draining, lets the failure be handled first.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; },
                                           std::chrono::seconds(5)));
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), screen) << "a failed save stays";

  struct Case {
    int stop;
    const char* typed;  // for the custom stop; nullptr: cancel
    unsigned distance;
    int drawn;
    const char* customLabel;
  };
  // The cases build on each other, so their order matters. 730 is kept as the distance, but the
  // circle rounds down to 14 steps of 50 m, which is 700. The cancelled entry after it must still
  // show 730, and the last preset changes the radius to 200 while the custom label stays at "0米".
  const Case cases[] = {
      {1, "", 500, 500, "自定义"},      {3, "", 2000, 2000, "自定义"}, {4, "730", 730, 700, "730米"},
      {4, nullptr, 730, 700, "730米"}, {4, "", 0, 0, "0米"},        {0, "", 200, 200, "0米"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    tapStop(*screen, c.stop);
    // The mark moves with the tap itself, before a typed value is confirmed or cancelled.
    EXPECT_EQ(screen->rule()->selectionMark()->superview(), screen->rule()->stops()[static_cast<std::size_t>(c.stop)]);
    if (c.stop == 4) {
      ASSERT_NE(screen->rule()->customPanel(), nullptr);
      EXPECT_FALSE(screen->rule()->customPanel()->isHidden());
      // The custom panel takes the place of the radius row while it is open; confirming and
      // cancelling must both bring the row back.
      EXPECT_TRUE(screen->rule()->radiusRow()->isHidden());
      if (c.typed) {
        screen->rule()->customField()->setText(c.typed);
        screen->rule()->confirmCustom();
      } else {
        screen->rule()->cancelCustom();
      }
      EXPECT_TRUE(screen->rule()->customPanel()->isHidden());
      EXPECT_FALSE(screen->rule()->radiusRow()->isHidden());
    }
    EXPECT_EQ(screen->distance(), c.distance);
    EXPECT_EQ(screen->myMap()->circleRadius(), c.drawn);
    EXPECT_EQ(screen->rule()->selfDefineLabel()->text(), c.customLabel);
  }
}

// A place found by name becomes the centre and is marked; a name that finds
// nothing leaves the centre and the marker as they were. Saving sends the
// chosen centre.
TEST_F(SVCSMapRegionTest, ASearchedPlaceBecomesTheCentreAndANameNotFoundChangesNothing) {
  auto screen = open(kRangeChildAt);
  // Stop 2 sets 1000 m, the radius expected in the saved range at the end.
  tapStop(*screen, 2);
  screen->rule()->textField()->setText("莲花小学");
  touch->tapView(screen->rule()->searchButton());
  // The search answers later, so the loop runs until the marker exists, for five seconds at most.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return screen->newSearchPlace() != nullptr; }, std::chrono::seconds(5)));
  const mapkit::Coordinate school{22.544, 114.056};
  EXPECT_EQ(screen->myMap()->sureCoordinate2D(), school);
  EXPECT_EQ(screen->newSearchPlace()->title(), "莲花小学");
  EXPECT_EQ(screen->newSearchPlace()->subtitle(), "搜索地点");
  auto first = screen->newSearchPlace();

  screen->searchPlace("没有这个地方");
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->myMap()->sureCoordinate2D(), school);
  // Comparing pointers shows that the old marker was kept, not replaced by an equal one.
  EXPECT_EQ(screen->newSearchPlace(), first);

  screen->saveRegion();
  waitForRequests(path("safe_scope"), 1);
  const auto saved = savedRange();
  EXPECT_EQ(saved.radius, 1000);
  EXPECT_NEAR(saved.latitude, school.latitude, 1e-6);
  EXPECT_NEAR(saved.longitude, school.longitude, 1e-6);
  EXPECT_EQ(topScreen(), below);
}

}  // namespace
