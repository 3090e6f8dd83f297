/*
 * Checks a map search service along two paths. The static answer() turns a request into a response
 * at once, which suits checks on content, distances and durations. A created service instead
 * queues its reply for the main run loop, and the Delegate hears of it only when a test drains
 * that loop. The failing switch and the request log are static, so they belong to the class and
 * not to one service; the counts on the log hold only if it starts empty.
 */
#include "platform/map/SearchService.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/RunLoop.h"

namespace {

using mapkit::SearchService;

TEST(SearchServiceTest, AnswersFromTheDemoTownIncludingEmptyResults) {
  struct PlaceCase {
    std::string keywords;
    std::vector<std::string> cities;
    std::vector<std::string> names;
  };
  // An empty city list does not narrow the search, while a city without a match gives an empty
  // list, not an error.
  const PlaceCase places[] = {
      {"公园", {"深圳市"}, {"莲花山公园"}},
      {"学校", {}, {"莲花小学"}},
      {"莲花", {"深圳市"}, {"莲花小学", "莲花山公园"}},
      {"公园", {"北京市"}, {}},
      {"机场", {"深圳市"}, {}},
  };
  for (const auto& c : places) {
    std::vector<std::string> names;
    for (const auto& poi : SearchService::answer(mapkit::PlaceSearchRequest{2, c.keywords, c.cities, false}).pois) {
      names.push_back(poi.name);
    }
    // Comparing whole vectors checks the order too: 莲花 has to give the school before the park.
    EXPECT_EQ(names, c.names) << c.keywords;
  }

  auto geocodes = SearchService::answer(mapkit::GeocodeRequest{5, "景田花园", {}}).geocodes;
  ASSERT_EQ(geocodes.size(), 1u);
  // Joining the three parts checks them in one comparison, so a part in the wrong field fails as
  // well.
  EXPECT_EQ(geocodes[0].district + geocodes[0].township + geocodes[0].neighbourhood, "福田区莲花街道景田社区");
  EXPECT_TRUE(SearchService::answer(mapkit::GeocodeRequest{5, "火星基地", {}}).geocodes.empty());

  auto named = SearchService::answer(mapkit::ReGeocodeRequest{6, {22.5441, 114.0561}, 1000, true});
  EXPECT_EQ(named.formattedAddress, "广东省深圳市福田区莲花街道莲花路莲花小学附近");
  ASSERT_FALSE(named.pois.empty());
  EXPECT_EQ(named.pois[0].name, "莲花小学");
  // The same point as above with the last argument false: the places around it are left out.
  EXPECT_TRUE(SearchService::answer(mapkit::ReGeocodeRequest{6, {22.5441, 114.0561}, 1000, false}).pois.empty());
  // A point far from the town gets an empty address, not the nearest one known.
  EXPECT_TRUE(SearchService::answer(mapkit::ReGeocodeRequest{6, {30.0, 120.0}, 1000, true}).formattedAddress.empty());

  const mapkit::Coordinate from{22.5440, 114.0560}, to{22.5375, 114.0590};
  auto route = SearchService::answer(mapkit::RouteRequest{20, from, to, "shenzhen", true});
  ASSERT_EQ(route.paths.size(), 1u);
  EXPECT_EQ(route.paths[0].polyline.front(), from);
  EXPECT_EQ(route.paths[0].polyline.back(), to);
  // A way along streets can't be shorter than the distance between its ends.
  EXPECT_GE(route.paths[0].distance, geo::distanceMetres(from, to));
  EXPECT_EQ(route.transits.size(), 1u);
}

// A route across town takes as long as it would in a real one: driving at
// 30 to 40 km/h, walking at about 5 km/h, a bus (with its walks) in between.
TEST(SearchServiceTest, RoutesTakeTheTimeOfTheirWayOfTravel) {
  const mapkit::Coordinate from{22.5440, 114.0560}, to{22.5750, 114.0900};  // about 7 km of streets
  // Metres per second times 3.6 gives km/h: 7000 m in 720 s is 9.72 m/s, or 35 km/h.
  auto kmh = [](double metres, double seconds) { return metres / seconds * 3.6; };
  struct Case {
    int searchType;
    double lowest, highest;
  };
  for (const Case& c : {Case{SearchService::kDrivingRoute, 30, 40}, Case{SearchService::kWalkingRoute, 4, 6}}) {
    const auto route = SearchService::answer(mapkit::RouteRequest{c.searchType, from, to, "shenzhen", true});
    ASSERT_EQ(route.paths.size(), 1u) << c.searchType;
    const double speed = kmh(route.paths[0].distance, route.paths[0].duration);
    EXPECT_GE(speed, c.lowest) << c.searchType;
    EXPECT_LE(speed, c.highest) << c.searchType;
  }
  const auto bus = SearchService::answer(mapkit::RouteRequest{SearchService::kBusRoute, from, to, "shenzhen", true});
  ASSERT_EQ(bus.transits.size(), 1u);
  // The length comes from the path and the time from the transit, so the bus speed covers the
  // whole trip with its walks.
  const double distance = bus.paths[0].distance;
  EXPECT_GT(kmh(distance, bus.transits[0].duration), 6);
  EXPECT_LT(kmh(distance, bus.transits[0].duration), 30);
  EXPECT_GT(bus.transits[0].walkingDistance, 0);
  EXPECT_LT(bus.transits[0].walkingDistance, distance);
}

TEST(SearchServiceTest, AnswersOnTheMainQueueFailsOnCueAndForgetsAServiceGone) {
  auto service = SearchService::create();
  std::vector<std::string> tips;
  int failures = 0;
  SearchService::Delegate delegate;
  // Names are appended and never cleared, so an unchanged size later on proves that no further
  // reply came.
  delegate.didInputTips = [&](const mapkit::InputTipsRequest&, const mapkit::InputTipsResponse& r) {
    for (const auto& t : r.tips) tips.push_back(t.name);
  };
  delegate.didFail = [&](const rt::Status& e) {
    EXPECT_EQ(e.domain(), SearchService::kErrorDomain);
    ++failures;
  };
  service->setDelegate(delegate);

  service->inputTips({9, "医院", {}});
  // The reply must not arrive inside the call itself; it waits for the drain below.
  EXPECT_TRUE(tips.empty());
  rt::RunLoop::main().drain();
  EXPECT_EQ(tips, std::vector<std::string>{"儿童医院"});

  SearchService::setFailing(true);
  service->inputTips({9, "医院", {}});
  rt::RunLoop::main().drain();
  EXPECT_EQ(failures, 1);
  // The failing search reached didFail alone, so the one tip from before is still the only one.
  EXPECT_EQ(tips.size(), 1u);

  SearchService::setFailing(false);
  service->inputTips({9, "医院", {}});
  // The search is already queued when its service goes. Draining afterwards must not call the
  // delegate.
  service.reset();
  rt::RunLoop::main().drain();
  EXPECT_EQ(tips.size(), 1u);

  const auto log = SearchService::requestLog();
  // The log counts searches made, not answers given: the failed one and the one whose service was
  // gone are in it.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0]["kind"], "tips");
  EXPECT_EQ(log[0]["searchType"], 9);
  EXPECT_EQ(log[0]["keywords"], "医院");
}

TEST(SearchServiceTest, TheRequestLogKeepsOnlyTheLatestSearches) {
  auto service = SearchService::create();
  // Five over the limit pushes out the oldest five, numbers 0 to 4, so the log, oldest first,
  // begins with 医院5.
  const size_t searches = SearchService::kLogLimit + 5;
  for (size_t i = 0; i < searches; ++i) service->inputTips({9, "医院" + std::to_string(i), {}});
  rt::RunLoop::main().drain();
  const auto log = SearchService::requestLog();
  ASSERT_EQ(log.size(), SearchService::kLogLimit);
  EXPECT_EQ(log.front()["keywords"], "医院5");
  EXPECT_EQ(log.back()["keywords"], "医院" + std::to_string(searches - 1));
}

}  // namespace
