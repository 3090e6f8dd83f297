/*
 * Tests a screen that shows one position of a user on a map, mostly by tapping through it as a
 * user would. Inputs go in through the typed screen factory, the screen makes one annotation from
 * them, and the tests look for that annotation on the map view. A route is handed over from
 * outside and is expected on the map once the screen is back on top. The call-out test follows the
 * taps from the marker to route planning and back.
 */
#include "location/screens/warned/SVCPWarningLocation.h"

#include "location/SVCSCPMapView.h"
#include "location/SVCallOutView.h"
#include "location/SVMyAnnotationView.h"
#include "location/SVPlace.h"
#include "location/screens/route/SVCPTranficSelect.h"
#include "platform/ui/views/Label.h"
#include "platform/map/MapView.h"
#include "platform/runtime/time/TimeZone.h"
#include "tests/location/screens/ChildLocationScreenTest.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

class SVCPWarningLocationTest : public ChildLocationScreenTest {
 protected:
  // The cast gives null when the factory makes a screen of another type. Position and user are
  // fixed; a test varies just the address and the time, in seconds since 1970.
  std::shared_ptr<SVCPWarningLocation> open(const std::string& address, std::int64_t time) {
    auto screen = std::dynamic_pointer_cast<SVCPWarningLocation>(ui::makeScreen(PlacePageInputs::kScreen, [&](PlacePageInputs& in) {
      in.latitude = 22.544;
      in.longitude = 114.056;
      in.userId = 6301;
      in.userName = "小明";
      in.address = address;
      in.time = time;
    }));
    EXPECT_NE(screen, nullptr) << "registered under its typed name";
    return show(screen);
  }
  // Compares pointers, not contents, so it tells how often this very annotation object was added;
  // another marker with the same text is not counted.
  static long count(const std::vector<std::shared_ptr<mapkit::Annotation>>& all, const std::shared_ptr<SVPlace>& place) {
    return std::count(all.begin(), all.end(), place);
  }
};

// The position is marked with its place text and local time (or the
// fallbacks), navigable, and the map shows 0.04 degrees around it.
TEST_F(SVCPWarningLocationTest, ThePositionIsMarkedWithItsPlaceAndTime) {
  // The expected subtitles are local times, so the zone is pinned to UTC+8 instead of being left
  // to the machine that runs the test.
  rt::TimeZone::setDefault(rt::TimeZone::forSecondsFromGMT(8 * 3600));
  struct Case {
    std::string address;
    std::int64_t time;
    const char* title;
    const char* subtitle;
  };
  // 1405949520 is 13:32 UTC on 21 July 2014, which reads 21:32 eight hours ahead; 1425168000 is
  // midnight UTC on 1 March 2015, hence 08:00. The middle case expects both fallbacks, for an
  // empty address and for time 0.
  const Case cases[] = {{"莲花小学", 1405949520, "莲花小学", "07-21 21:32"},
                        {"", 0, SVCPWarningLocation::kDefaultTitle, SVCPWarningLocation::kUnknownTime},
                        {"中心书城", 1425168000, "中心书城", "03-01 08:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto screen = open(c.address, c.time);
    auto place = screen->newPlace();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->title(), c.title);
    EXPECT_EQ(place->subtitle(), c.subtitle);
    EXPECT_EQ(place->refreshType(), SVPlace::kNavigable);
    EXPECT_EQ(place->userId(), "6301");
    auto& map = *screen->map()->myMapView();
    EXPECT_EQ(count(map.annotations(), place), 1);
    EXPECT_EQ(map.region().center, (mapkit::Coordinate{22.544, 114.056}));
    EXPECT_EQ(map.region().span, (mapkit::Span{0.04, 0.04}));
    screen->backTo();
    EXPECT_NE(topScreen(), screen);
  }
}

// A route handed back is drawn on each return, between its two ends, which
// are replaced rather than added again.
TEST_F(SVCPWarningLocationTest, AHandedBackRouteIsDrawnOnEachReturn) {
  auto screen = open("莲花小学", 1405949520);
  EXPECT_EQ(screen->map()->line(), nullptr);
  // The route text puts longitude before latitude, while the two end points put latitude first.
  screen->setRoute("114.0510,22.5475;114.0530,22.5460;114.0560,22.5440", {22.5475f, 114.0510f}, {22.5440f, 114.0560f});
  // The second visit is the one that catches duplicates: a screen that added its ends again would
  // hold five annotations by then instead of three.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    show(ui::ViewController::create());
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
    ASSERT_EQ(topScreen(), screen);
    ASSERT_NE(screen->map()->line(), nullptr);
    auto& map = *screen->map()->myMapView();
    ASSERT_NE(screen->routeStart(), nullptr);
    EXPECT_EQ(screen->routeStart()->refreshType(), SVPlace::kRouteStart);
    EXPECT_EQ(screen->routeEnd()->refreshType(), SVPlace::kRouteEnd);
    const auto all = map.annotations();
    EXPECT_EQ(all.size(), 3u) << "the place and the two ends";
    EXPECT_EQ(count(all, screen->routeStart()), 1);
    EXPECT_EQ(count(all, screen->routeEnd()), 1);
    // The map is centred midway between the ends, at about 22.54575 and 114.0535; the tolerance
    // absorbs the rounding of the float coordinates.
    EXPECT_NEAR(map.region().center.latitude, (22.5475f + 22.5440f) / 2.0f, 1e-5);
    EXPECT_NEAR(map.region().center.longitude, (114.0510f + 114.0560f) / 2.0f, 1e-5);
  }
}

// A tap on the marker shows its call-out over it, with the navigate button;
// the button opens the route planning towards the place, named by its text;
// back on the map a second tap on the marker closes the call-out.
TEST_F(SVCPWarningLocationTest, TheMarkersCallOutLeadsToRoutePlanning) {
  auto screen = open("莲花小学", 1405949520);
  auto& map = *screen->map()->myMapView();
  auto marker = std::dynamic_pointer_cast<SVMyAnnotationView>(map.viewForAnnotation(screen->newPlace()));
  ASSERT_NE(marker, nullptr);
  touch->tapView(marker);
  rt::RunLoop::main().drain();
  auto callOut = std::dynamic_pointer_cast<SVCallOutView>(map.viewForAnnotation(marker->callPlace()));
  ASSERT_NE(callOut, nullptr) << "the call-out shows while the marker is selected";
  EXPECT_EQ(callOut->superview(), screen->map()->myMapView());
  EXPECT_EQ(callOut->leftLabel(), "莲花小学");
  EXPECT_EQ(callOut->type(), SVPlace::kNavigable);
  // The bubble (the call-out's top 60 pt) stands over the marker's point.
  EXPECT_LE(callOut->frame().minY() + 60, map.convertCoordinate({22.544, 114.056}).y);

  touch->tapView(callOut->rightButton());
  rt::RunLoop::main().drain();
  auto route = std::dynamic_pointer_cast<SVCPTranficSelect>(topScreen());
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->end()->text(), "莲花小学");
  EXPECT_EQ(route->destancePoint, (FloatPoint{22.544f, 114.056f}));
  // The planning screen refers back through a weak pointer, so it does not keep this screen alive
  // by that link.
  EXPECT_EQ(route->waring.lock(), screen);

  route->back();
  rt::RunLoop::main().drain();
  ASSERT_EQ(topScreen(), screen);
  touch->tapView(marker);
  // One annotation left means that the call-out's own annotation went away too, not just its view.
  EXPECT_EQ(map.viewForAnnotation(marker->callPlace()), nullptr);
  EXPECT_EQ(map.annotations().size(), 1u);
}

}  // namespace
