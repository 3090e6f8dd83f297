/*
 * Drives the engine through its timed position reports (type 0), its alerts for leaving (type 2)
 * or re-entering (type 1) a parent's range, and its map pictures. Positions come from a scripted
 * track or a direct call, and the URLs that result land in the fixture's list, where their queries
 * are checked. Work queued on the main loop runs when a test drains it, so results are read after
 * that.
 */
#include "location/engine/SVCommontMapManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "location/SVUserInfoSingenton.h"
#include "platform/map/MapView.h"
#include "platform/map/SearchService.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/runtime/app/Home.h"
#include "platform/ui/graphics/Image.h"
#include "tests/location/engine/EngineTestSupport.h"

namespace {

using namespace location_test;

TEST(SVCommontMapManagerThreshold, GrowsWithTheAverageSpeed) {
  // The pairs on both sides of a step show that a limit belongs to the higher band: 499 still
  // gives 3000, 500 already gives 5000.
  const std::pair<int, int> table[] = {{0, 3000},       {499, 3000},      {500, 5000},     {899, 5000},
                                       {900, 15000},    {4799, 15000},    {4800, 42000},   {9999, 42000},
                                       {10000, 90000},  {20000, 200000},  {50000, 500000}, {119999, 500000},
                                       {120000, 800000}};
  for (const auto& [speed, threshold] : table) EXPECT_EQ(SVCommontMapManager::thresholdFor(speed), threshold) << speed;
}

TEST_F(EngineTest, UploadsOnceTheUserIsThreeKilometresFromTheLastUpload) {
  const auto first = kTownCentre;
  // Fixes closer than 100 m to the one before are held back, so the track
  // comes back to the start before it goes 3001 m the other way.
  start({{1, first}, {700, northOf(first, 2999)}, {1300, first}, {1900, northOf(first, -3001)}});
  // Ticks fall at 600, 1200, 1800 and 2400 s, when the track has the user 0, 2999, 0 and 3001 m
  // from the start. The first upload makes the start the point that the later ticks measure from.
  engine->autoSendCurrentPositionUser(42, "7", 600, 3000);
  advance(std::chrono::seconds(600));
  ASSERT_EQ(sent.size(), 1u) << "the first tick measures from (0, 0)";
  const std::string& upload = sent[0];
  EXPECT_EQ(upload.substr(0, upload.find('?')), "http://127.0.0.1:8087/v2/location/upload");
  EXPECT_EQ(queryValue(upload, "userId"), "42");
  EXPECT_EQ(queryValue(upload, "type"), "0");
  // The float nearest to 22.5430 lies just below it, hence 22.542999; a double would print as
  // 22.543000.
  EXPECT_EQ(queryValue(upload, "latitude"), "22.542999") << "single precision, six decimals";
  EXPECT_EQ(queryValue(upload, "addressType"), "1");
  EXPECT_EQ(queryValue(upload, "termType"), "2");
  EXPECT_EQ(queryValue(upload, "a"), "<missing>");
  const std::string address = queryValue(upload, "address");
  EXPECT_EQ(address.rfind("%E5%B9%BF%E4%B8%9C", 0), 0u) << "the town's address, escaped once: " << address;
  // Escaping a second time would turn each % into %25.
  EXPECT_EQ(address.find("%25"), std::string::npos);

  advance(std::chrono::seconds(600));
  EXPECT_EQ(sent.size(), 1u) << "2999 m is not far enough";
  advance(std::chrono::seconds(600));
  EXPECT_EQ(sent.size(), 1u);
  advance(std::chrono::seconds(600));
  EXPECT_EQ(sent.size(), 2u) << "3001 m is";
  engine->stopAutoSend();
  advance(std::chrono::seconds(3600));
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(EngineTest, NoPositionOrNoAddressMeansNoUpload) {
  start();
  engine->autoSendCurrentPositionUser(42, "", 600, 3000);
  advance(std::chrono::seconds(600));
  EXPECT_TRUE(sent.empty()) << "no position yet";
  mapkit::SearchService::setFailing(true);
  at(kTownCentre);
  advance(std::chrono::seconds(600));
  EXPECT_TRUE(sent.empty()) << "the address was not found";
  mapkit::SearchService::setFailing(false);
  // The lookup works again, but the user is 0 m from the position recorded by the attempt that
  // found no address, so this tick stays silent.
  advance(std::chrono::seconds(600));
  EXPECT_TRUE(sent.empty()) << "the position counts as uploaded";
}

// Starts the engine without a track and lets it send alerts, so that a test only has to set ranges
// and hand over positions.
class SafeRangeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    start();
    engine->setCanSendMessage(true);
  }
  static rt::Json range(int parent, mapkit::Coordinate centre, int radius) {
    return {{"userId", parent}, {"latitude", centre.latitude}, {"longitude", centre.longitude}, {"radius", radius}};
  }
};

TEST_F(SafeRangeTest, AlertsOncePerChangeToAllParentsConcerned) {
  engine->setSafeRegionSetByParents(
      rt::Json::array({range(7, kTownCentre, 500), range(8, northOf(kTownCentre, 100), 500)}));
  struct Step {
    double metresNorth;
    std::string type;       // of the alert sent, "" none
    std::string sendUserIds;
  };
  // The second centre lies 100 m north of the first, so 550 m is outside parent 7's 500 m circle
  // but only 450 m from parent 8's centre. One URL names all parents concerned, joined by an
  // escaped comma (%2C).
  const Step steps[] = {
      {2000, "2", "7%2C8"},  // outside both at the first test
      {2200, "", ""},        // still outside: nothing new
      {50, "1", "7%2C8"},    // back inside both
      {0, "", ""},
      {550, "2", "7"},       // out of the first only
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.metresNorth);
    sent.clear();
    at(northOf(kTownCentre, step.metresNorth));
    if (step.type.empty()) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(queryValue(sent[0], "type"), step.type);
    EXPECT_EQ(queryValue(sent[0], "sendUserIds"), step.sendUserIds);
    EXPECT_EQ(queryValue(sent[0], "userId"), "42") << "the signed-in user, though auto-send never started";
    EXPECT_EQ(queryValue(sent[0], "addressType"), "1");
  }
}

TEST_F(SafeRangeTest, TheBorderIsInsideAndAnEmptyCentreEndsTheScan) {
  const auto where = northOf(kTownCentre, 1000.5);
  // The radii are taken from the measured distance, about 1000.5 m: rounded up to 1001 the user is
  // inside, rounded down to 1000 outside. The range at (0, 0) ends the scan, so neither 9 nor 10
  // is alerted, though the user is far outside both.
  const double distance = geo::distanceMetres(where, kTownCentre);
  engine->setSafeRegionSetByParents(rt::Json::array({range(7, kTownCentre, static_cast<int>(std::ceil(distance))),
                                                     range(8, kTownCentre, static_cast<int>(std::floor(distance))),
                                                     range(9, {0, 0}, 10), range(10, kTownCentre, 10)}));
  at(where);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(queryValue(sent[0], "sendUserIds"), "8") << "7 on its border is inside; 10 is after the empty centre";
}

TEST_F(SafeRangeTest, AnAlertWithoutAddressGoesWithABlank) {
  engine->setSafeRegionSetByParents(rt::Json::array({range(7, kTownCentre, 100)}));
  mapkit::SearchService::setFailing(true);
  at(northOf(kTownCentre, 1000));
  // Switched back before the ASSERT below, which leaves the test at once when it fails and would
  // leave the static switch on for later tests.
  mapkit::SearchService::setFailing(false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(queryValue(sent[0], "address"), "%20");
  const std::string url = sent[0];
  // A text not found gives npos, the largest size_t, so a result below the size means it is there.
  // The check also fixes the order of these fields.
  EXPECT_LT(url.find("&type=2&sendUserIds=7&addressType=1&termType=2&"), url.size()) << url;
}

TEST_F(SafeRangeTest, RangesThatComeLaterGetTheirFlags) {
  engine->setSafeRegionSetByParents(rt::Json::array());
  EXPECT_TRUE(engine->enablePost().empty());
  engine->setSafeRegionSetByParents(rt::Json::array({range(7, kTownCentre, 100), range(8, kTownCentre, 100)}));
  // Each range has one flag, which starts as true.
  EXPECT_EQ(engine->enablePost(), (std::vector<bool>{true, true}));
  at(northOf(kTownCentre, 1000));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(queryValue(sent[0], "sendUserIds"), "7%2C8");
}

TEST_F(EngineTest, PicturesAreTakenOneAtATimeAndEachCallbackRunsOnce) {
  start();
  std::vector<std::string> delivered;
  std::vector<std::shared_ptr<ui::Image>> images;
  engine->regionForLatitude(22.5440, 114.0560, "7", [&](const std::shared_ptr<ui::Image>& image) {
    delivered.push_back("first");
    images.push_back(image);
  });
  // Asked before the loop has been drained, so both requests are pending together and their
  // callbacks must still come in the order asked.
  engine->regionForLatitude(22.5475, 114.0510, "8", [&](const std::shared_ptr<ui::Image>& image) {
    delivered.push_back("second");
    images.push_back(image);
  });
  rt::RunLoop::main().drain();
  ASSERT_EQ(delivered, (std::vector<std::string>{"first", "second"}));
  ASSERT_TRUE(images[0]);
  EXPECT_EQ(images[0]->size().width, 320);
  EXPECT_EQ(images[0]->size().height, SVCommontMapManager::kMapHeight);
  EXPECT_NEAR(engine->map()->region().center.latitude, 22.5475, 1e-9);
  ASSERT_EQ(engine->map()->annotations().size(), 1u) << "only the point asked about";

  // Later moves of the map deliver nothing more.
  engine->map()->setRegion(mapkit::regionWithDistances(kTownCentre, 1000, 1000));
  at(kTownCentre);
  rt::RunLoop::main().drain();
  EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(EngineTest, PicturesAskedFromAnotherThreadArriveOnTheMainQueue) {
  start();
  bool onMain = false;
  std::thread asker([&] {
    engine->regionForLatitude(22.5440, 114.0560, "7",
                              [&](const std::shared_ptr<ui::Image>&) { onMain = rt::isMainThread(); });
  });
  asker.join();
  // onMain is both the signal and the check: a callback on another thread would leave it false,
  // and the wait would fail after five seconds.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return onMain; }, std::chrono::seconds(5)));
}

}  // namespace
