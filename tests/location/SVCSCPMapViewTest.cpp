/*
 * Drives the map view as its owner would and checks the markers, overlays and delegate calls that
 * result. The fixture puts the clock under manual control, makes a 320 by 480 map centred on the
 * school and registers an Owner that records position changes. Addresses and position fixes arrive
 * through the main run loop, so a test acts, checks the immediate state, drains the loop and then
 * checks the answer. The search service's failure switch is static, so the test that turns it on
 * must also turn it off.
 */
#include "location/SVCSCPMapView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "location/SVCallPlace.h"
#include "location/SVMyAnnotationView.h"
#include "location/SVPlace.h"
#include "location/SVStartEndAnnotationView.h"
#include "location/SVUserInfoSingenton.h"
#include "platform/map/SearchService.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"

namespace {

// The centre of the map in each fixture test, and the point whose address the simulated geocoder
// answers with the school's name.
constexpr mapkit::Coordinate kSchool{22.5440, 114.0560};

// Keeps the reported locations in order, so tests can check how many reports came as well as what
// they said.
class Owner : public CPMapViewDelegate {
 public:
  void mapViewDidChangeCurrentLocation(SVCSCPMapView&, const SVLocationModel& location) override {
    changes.push_back(location);
  }
  std::vector<SVLocationModel> changes;
};

class SVCSCPMapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Simulated positions follow this clock, so time moves just when a test advances it.
    rt::Clock::shared().setManual(true);
    map = SVCSCPMapView::create({{0, 0}, {320, 480}});
    map->setDelegate(owner);
    map->setCenterPoint(kSchool);
  }
  std::shared_ptr<SVPlace> placeOnMap(std::function<bool(const SVPlace&)> which) const {
    for (const auto& a : map->myMapView()->annotations()) {
      auto place = std::dynamic_pointer_cast<SVPlace>(a);
      if (place && which(*place)) return place;
    }
    return nullptr;
  }
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::shared_ptr<SVCSCPMapView> map;
};

TEST_F(SVCSCPMapViewTest, TheCircleGrowsInStepsOf50MetresAroundTheCurrentPoint) {
  struct Step {
    int asked;
    int drawn;
    bool redrawn;
  };
  // The radius is rounded down to a multiple of 50: 1049 gives 1000, and 1001 gives 1000 again, so
  // the circle is left alone. 49 gives 0, which still replaces the old circle with one of radius
  // 0.
  const Step steps[] = {{1049, 1000, true}, {1001, 1000, false}, {1050, 1050, true}, {49, 0, true}, {300, 300, true}};
  // The circle is drawn around this point, so it has to be set before the first radius.
  map->setSureCoordinate2D(kSchool);
  for (const auto& s : steps) {
    const auto before = map->circle();
    map->creatCirleRadius(s.asked);
    EXPECT_EQ(map->circleRadius(), s.drawn) << s.asked;
    // Compares the circle objects: a redraw makes a new one, a skipped redraw keeps the same
    // pointer.
    EXPECT_EQ(map->circle() != before, s.redrawn) << s.asked;
    EXPECT_EQ(map->myMapView()->overlays().size(), 1u) << "the old circle leaves the map";
  }
  EXPECT_EQ(map->circle()->center(), kSchool);
}

TEST_F(SVCSCPMapViewTest, ARouteTextDrawsALineOfLongitudeLatitudePairsOrKeepsTheOldOne) {
  struct Case {
    std::string text;
    size_t points;  // of the line on the map afterwards; 0: none
  };
  // The cases share one map, so the 2 points expected after each unusable text are those of the
  // second case's line. Three numbers cannot be paired, an empty text has none, and "a,b" has two
  // parts that are not numbers; the last text then replaces the line with 4 points.
  const Case cases[] = {
      {"114.056,22.544;114.059,22.544;114.059,22.5375", 3},
      {"114.056,22.544,114.059,22.544", 2},  // "," between pairs too
      {"114.056,22.544;114.059", 2},          // five numbers: the old line stays
      {"", 2},
      {"a,b", 2},
      {"114.05,22.54;114.06,22.55;114.07,22.56;114.08,22.57", 4},
  };
  for (const auto& c : cases) {
    map->creatPolyLinePointString(c.text);
    ASSERT_NE(map->line(), nullptr) << c.text;
    EXPECT_EQ(map->line()->points().size(), c.points) << c.text;
    EXPECT_EQ(map->myMapView()->overlays().size(), 1u);
  }
  map->creatPolyLinePointString("114.056,22.544;114.059,22.5375");
  // The text puts longitude first while Coordinate takes latitude first, so the two numbers must
  // change places on the way.
  EXPECT_EQ(map->line()->points().front(), (mapkit::Coordinate{22.544, 114.056})) << "longitude comes first";
}

TEST_F(SVCSCPMapViewTest, ALongPressMarksThePointAndNamesItOnceTheAddressIsKnown) {
  // Converted through the map itself, so the press lands on the school whatever the zoom. The trip
  // to view points and back costs some rounding, hence the small tolerance further down.
  const auto schoolPoint = map->myMapView()->convertCoordinate(kSchool);
  map->longPress(schoolPoint);
  ASSERT_EQ(map->userCreatedPlaces().size(), 1u);
  auto first = map->userCreatedPlaces()[0];
  EXPECT_EQ(first->title(), "长按");
  // Selected before the address is known, so that a call-out is already open when the title
  // changes and when the second press clears the map.
  map->myMapView()->selectAnnotation(first);
  auto view = std::dynamic_pointer_cast<SVMyAnnotationView>(map->myMapView()->viewForAnnotation(first));
  ASSERT_NE(view, nullptr);
  EXPECT_NE(map->myMapView()->viewForAnnotation(view->callPlace()), nullptr) << "the call-out shows";
  // The address answer is delivered here; until then the marker carries its provisional title.
  rt::RunLoop::main().drain();
  EXPECT_EQ(first->title(), "福田区莲花街道莲花路莲花小学附近");
  ASSERT_EQ(owner->changes.size(), 1u);
  EXPECT_EQ(owner->changes[0].brefAddress, first->title());
  EXPECT_NEAR(map->sureCoordinate2D().latitude, kSchool.latitude, 1e-9);

  map->longPress({schoolPoint.x + 100, schoolPoint.y + 100});
  // Both presses stay in the lists, though the map itself shows just the latest marker.
  EXPECT_EQ(map->userCreatedPlaces().size(), 2u);
  EXPECT_EQ(map->places().size(), 2u);
  const auto onMap = map->myMapView()->annotations();
  EXPECT_EQ(std::count(onMap.begin(), onMap.end(), first), 0) << "the first marker leaves the map";
  EXPECT_EQ(std::count(onMap.begin(), onMap.end(), view->callPlace()), 0) << "and its call-out";
  EXPECT_EQ(onMap.size(), 1u);

  rt::RunLoop::main().drain();
  EXPECT_EQ(owner->changes.size(), 2u);
  EXPECT_NE(map->userCreatedPlaces()[1]->title(), "长按");
}

TEST_F(SVCSCPMapViewTest, PlacesGetTheViewsOfTheirKind) {
  struct Case {
    int refreshType;
    std::string image;  // route ends only
  };
  const Case cases[] = {{SVPlace::kRouteStart, "startPosition"}, {SVPlace::kRouteEnd, "endPosition"},
                        {SVPlace::kPlain, ""}, {SVPlace::kNavigable, ""}};
  for (const auto& c : cases) {
    // Every kind starts from the same place and differs in the refresh type alone, so that value
    // by itself must pick the view.
    auto place = std::make_shared<SVPlace>(kSchool, "莲花小学", "福田区");
    place->setRefreshType(c.refreshType);
    map->addAnnotation(place);
    auto view = map->myMapView()->viewForAnnotation(place);
    if (!c.image.empty()) {
      auto ends = std::dynamic_pointer_cast<SVStartEndAnnotationView>(view);
      ASSERT_NE(ends, nullptr);
      EXPECT_EQ(ends->imageName(), c.image);
      continue;
    }
    auto person = std::dynamic_pointer_cast<SVMyAnnotationView>(view);
    ASSERT_NE(person, nullptr);
    // The call place takes its type from the marker's refresh type, which the bubble later uses to
    // choose its button.
    EXPECT_EQ(person->callPlace()->type(), c.refreshType);
    EXPECT_EQ(person->headImageName(), "headDefout");
  }
}

// Selecting any marker shows one call-out over it (a person's own call
// place, or a new one for a route end); deselecting takes it away again, so
// selecting the same marker twice never piles call-outs up.
TEST_F(SVCSCPMapViewTest, ACallOutShowsWhileItsMarkerIsSelected) {
  auto& mapView = *map->myMapView();
  for (const int type : {SVPlace::kNavigable, SVPlace::kRouteEnd}) {
    SCOPED_TRACE(type);
    auto place = std::make_shared<SVPlace>(kSchool, "莲花小学", "福田区");
    place->setRefreshType(type);
    map->addAnnotation(place);
    // Counted by type, because the call place made for a route end is created during selection and
    // the test holds no pointer to it.
    auto callOuts = [&] {
      const auto all = mapView.annotations();
      return std::count_if(all.begin(), all.end(), [](const auto& a) { return std::dynamic_pointer_cast<SVCallPlace>(a) != nullptr; });
    };
    // The second round would count 2 if the first call-out had been left behind.
    for (int round = 0; round < 2; ++round) {
      mapView.selectAnnotation(place);
      EXPECT_EQ(callOuts(), 1);
      mapView.deselectAnnotation(place);
      EXPECT_EQ(callOuts(), 0);
    }
    mapView.removeAnnotation(place);
  }
}

TEST_F(SVCSCPMapViewTest, AddAnnotationsReplacesTheLastListAndClearAnnotationsRemoves) {
  auto a = std::make_shared<SVPlace>(kSchool, "a", "");
  auto b = std::make_shared<SVPlace>(kSchool, "b", "");
  auto c = std::make_shared<SVPlace>(kSchool, "c", "");
  // Added singly, so it does not belong to the list that the next addAnnotations replaces: a goes,
  // c stays.
  map->addAnnotation(c);
  map->addAnnotations({a});
  map->addAnnotations({b});
  auto onMap = map->myMapView()->annotations();
  EXPECT_EQ(onMap, (std::vector<std::shared_ptr<mapkit::Annotation>>{c, b}));
  // Removal works on the marker itself, however it was added.
  map->clearAnnotations({c});
  EXPECT_EQ(map->myMapView()->annotations(), (std::vector<std::shared_ptr<mapkit::Annotation>>{b}));
}

TEST_F(SVCSCPMapViewTest, FollowingTheUserKeepsThePositionCentresAndNamesIt) {
  // Two stops: the school at second 0 and the second position at second 60.
  geo::LocationManager::setTrack({{0, kSchool}, {60, {22.5476, 114.0511}}});
  map->setShowUserLocation(true);
  EXPECT_TRUE(map->getShowUserLocation());
  rt::RunLoop::main().drain();  // the first fix
  rt::RunLoop::main().drain();  // its address
  ASSERT_EQ(owner->changes.size(), 1u);
  EXPECT_EQ(owner->changes[0].address, "广东省深圳市福田区莲花街道莲花路莲花小学附近");
  // Reaches the second stop. As with the first fix, one drain delivers the position and the next
  // its address.
  rt::Clock::shared().advance(rt::seconds(60));
  rt::RunLoop::main().drain();
  rt::RunLoop::main().drain();
  ASSERT_EQ(owner->changes.size(), 2u);
  EXPECT_EQ(owner->changes[1].brefAddress, "福田区莲花街道新洲路景田花园附近");
  const mapkit::Coordinate home{22.5476, 114.0511};
  EXPECT_EQ(SVUserInfoSingenton::shareUserInfo()->userLocation(), home);
  EXPECT_EQ(map->myMapView()->region().center, home);
  EXPECT_EQ(map->sureCoordinate2D(), home);
  // Measured along the middle row, y = 240 of 480, across the full 320 pt: 2800 m, or 8.75 m per
  // point.
  EXPECT_NEAR(geo::distanceMetres(map->myMapView()->convertPoint({0, 240}), map->myMapView()->convertPoint({320, 240})),
              2800, 5);

  // The map as a person sees it: the marker of the child at home.
  auto child = std::make_shared<SVPlace>(home, "小明", "景田花园");
  child->setUserId("7");
  map->addAnnotation(child);
  const auto path = rt::Home::shared().root() / "child-at-home.png";
  ASSERT_TRUE(map->myMapView()->snapshot()->writePng(path.string()).ok());
  // A rough check that something was drawn and written; the picture's content is not compared.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST_F(SVCSCPMapViewTest, GeocodeFailuresReachOnlyTheCallbacksGivenForThem) {
  mapkit::SearchService::setFailing(true);
  int failed = 0;
  // With the service failing, the result callback must stay silent and the failure callback run
  // exactly once.
  map->searchAddressBy(kSchool, [](const SVLocationModel&) { FAIL(); }, [&](const rt::Status&) { ++failed; });
  rt::RunLoop::main().drain();
  EXPECT_EQ(failed, 1);
  map->longPress({10, 10});  // its own geocode ignores the failure
  rt::RunLoop::main().drain();
  EXPECT_TRUE(owner->changes.empty());

  // The switch acts on the whole service, so it is turned back before the searches that should
  // succeed.
  mapkit::SearchService::setFailing(false);
  std::vector<SVLocationModel> found;
  map->searchLocationByAddress("景田花园", [&](const std::vector<SVLocationModel>& l) { found = l; }, nullptr);
  rt::RunLoop::main().drain();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].brefAddress, "福田区莲花街道景田社区");
  map->searchLocationByAddress("没有这个地方", [&](const std::vector<SVLocationModel>& l) { found = l; }, nullptr);
  rt::RunLoop::main().drain();
  // found still held one entry from the search before, so an empty list shows that the result
  // callback ran: an unknown place counts as an answer without hits, not as a failure.
  EXPECT_TRUE(found.empty());
}

TEST(SVCSCPMapViewAddressTest, TheShortAddressFollowsTheFirstCity) {
  // The text after the first "市" is kept. In the last case the "市" of "市场" must not count, or just
  // "场" would remain. Without any "市" the result is empty rather than the whole address.
  const std::pair<std::string, std::string> cases[] = {
      {"广东省深圳市福田区莲花街道", "福田区莲花街道"},
      {"深圳市", ""},
      {"福田区", ""},
      {"", ""},
      {"北京市朝阳区三里屯市场", "朝阳区三里屯市场"},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(SVCSCPMapView::shortAddress(address), expected) << address;
}

}  // namespace
