/*
 * Plays scripted tracks through location managers on a manual clock, and checks the geocoder and
 * the town map behind it. The manager cases share a fixture that collects coordinates and failures
 * from the delegate; moving time forward and draining the main run loop is what delivers them.
 * Geocoder answers need just the drain. The town map case loads a broken file and then resets the
 * shared map to get the normal town back.
 */
#include "platform/location/LocationManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/location/Geocoder.h"
#include "platform/location/TownMap.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

// Near the demo town's school; 0.001 degree of latitude is about 111 m.
constexpr geo::Coordinate kSchool{22.5440, 114.0560};
// Builds a point due north of the school by dividing metres by the length of one degree: 150 m
// adds about 0.00135 degree of latitude. A negative distance goes south.
geo::Coordinate north(double metres) { return {kSchool.latitude + metres / 111195.0, kSchool.longitude}; }

class LocationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Clock::shared().setManual(true); }
  static void advance(double seconds) {
    rt::Clock::shared().advance(rt::seconds(seconds));
    rt::RunLoop::main().drain();
  }
  // The delegate captures the fixture and appends to its vectors. The caller has to hold on to the
  // returned manager, since dropping it ends the updates.
  std::shared_ptr<geo::LocationManager> startedManager(double filter) {
    auto manager = geo::LocationManager::create();
    manager->setDistanceFilter(filter);
    manager->setDelegate({[this](const std::vector<geo::Location>& ls) {
                            for (const auto& l : ls) seen.push_back(l.coordinate);
                          },
                          [this](const rt::Status& e) { failures.push_back(e); }});
    manager->startUpdatingLocation();
    return manager;
  }
  std::vector<geo::Coordinate> seen;
  std::vector<rt::Status> failures;
};

TEST_F(LocationManagerTest, PlaysTheTrackOnTheClockThroughTheDistanceFilterWithFailuresOnCue) {
  geo::LocationManager::setTrack({{0, north(0)},
                                  {10, north(50)},   // within the 100 m filter: held back
                                  {20, {}, true},    // a failure on cue
                                  {30, north(150)},  // 150 m from the last handed over
                                  {40, north(260)}});
  // The fix at 0 s comes with the first drain. The one at 10 s is 50 m away and held back, and the
  // failure comes at exactly 20 s. The filter measures from the last fix handed over: 150 m counts
  // from 0, then 260 m is 110 m further on, so both pass.
  auto manager = startedManager(100);
  rt::RunLoop::main().drain();
  EXPECT_EQ(seen.size(), 1u);
  advance(19);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(failures.empty());
  advance(1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].domain(), geo::LocationManager::kErrorDomain);
  advance(20);
  EXPECT_EQ(seen, (std::vector<geo::Coordinate>{north(0), north(150), north(260)}));
  EXPECT_EQ(manager->location()->coordinate, north(260));
}

TEST_F(LocationManagerTest, StoppingOrDroppingTheManagerEndsTheTrack) {
  geo::LocationManager::setTrack({{5, north(0)}, {10, north(500)}});
  auto stopped = startedManager(geo::LocationManager::kDistanceFilterNone);
  advance(5);
  // Stopped at 5 s, after the first fix and before the one due at 10 s.
  stopped->stopUpdatingLocation();
  advance(10);
  EXPECT_EQ(seen.size(), 1u);

  seen.clear();
  auto dropped = startedManager(geo::LocationManager::kDistanceFilterNone);
  // This was the one shared pointer the case held. Nothing arrives at 5 or 10 s, so a pending fix
  // must not keep the manager delivering.
  dropped.reset();
  advance(20);
  EXPECT_TRUE(seen.empty());
}

// Fixes are scheduled one at a time: a started manager still plays the track
// it started with, in order, also when one advance of the clock passes many.
TEST_F(LocationManagerTest, AStartedManagerPlaysItsOwnTrackWhateverIsScriptedLater) {
  std::vector<geo::ScriptedFix> track;
  // Fifty fixes, due from 10 to 500 s and 200 m apart. At 15 s one has come; the single advance of
  // 485 s then has to deliver the other 49 in order.
  for (int i = 1; i <= 50; ++i) track.push_back({i * 10.0, north(i * 200.0)});
  geo::LocationManager::setTrack(track);
  auto manager = startedManager(geo::LocationManager::kDistanceFilterNone);
  // This fix would be due at 5 s, so a manager that looked at the new script would report a point
  // south of the school.
  geo::LocationManager::setTrack({{5, north(-1000)}});
  advance(15);
  ASSERT_EQ(seen.size(), 1u);
  advance(485);
  ASSERT_EQ(seen.size(), 50u);
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i - 1)], north(i * 200.0));
}

TEST(GeocoderTest, NamesTheNearestTownPlaceNothingFarAwayAndFailsOnCue) {
  struct Case {
    geo::Coordinate at;
    bool failing;
    size_t placemarks;
    std::string name;
  };
  // The third point lies more than 100 km from the first, so it gets an answer without placemarks
  // and without an error. The last repeats the first point with failure switched on, which shows
  // that the error comes from the switch and not from the place.
  const Case cases[] = {
      {{22.5441, 114.0561}, false, 1, "莲花小学"},
      {{22.5476, 114.0511}, false, 1, "景田花园"},
      {{23.5, 115.0}, false, 0, ""},
      {{22.5441, 114.0561}, true, 0, ""},
  };
  for (const auto& c : cases) {
    geo::Geocoder::setFailing(c.failing);
    std::vector<geo::Placemark> got;
    rt::Status error;
    bool answered = false;
    geo::Geocoder().reverseGeocodeLocation(c.at, [&](const std::vector<geo::Placemark>& p, const rt::Status& e) {
      answered = true;
      got = p;
      error = e;
    });
    EXPECT_FALSE(answered) << "answers come on the main queue";
    rt::RunLoop::main().drain();
    ASSERT_TRUE(answered);
    EXPECT_EQ(error.ok(), !c.failing);
    ASSERT_EQ(got.size(), c.placemarks);
    if (!got.empty()) {
      EXPECT_EQ(got[0].addressDictionary["Name"], c.name);
    }
  }
}

TEST(TownMapTest, AMalformedTownIsEmptyAndSaysWhy) {
  const auto path = rt::Home::shared().root() / "bad-town.json";
  // The centre holds one number where a coordinate needs two, so the load has to fail.
  std::ofstream(path) << R"({"centre": [22.5], "streets": []})";
  auto status = geo::TownMap::shared().loadFromFile(path);
  EXPECT_FALSE(status.ok());
  EXPECT_TRUE(geo::TownMap::shared().places().empty());
  std::filesystem::remove(path);
  // The map is shared, so the reset also keeps the emptied town from reaching later cases. The
  // next call to places() loads again.
  geo::TownMap::shared().reset();
  EXPECT_FALSE(geo::TownMap::shared().places().empty()) << "the shipped town loads again";
}

}  // namespace
