/*
 * Runs map searches through the manager against the in-process search service and checks both
 * sides: the request the service logged and the answer the manager kept. A test fills the
 * manager's public fields, calls startSearch and drains the main run loop, which delivers the
 * answers and the handler calls. The owner passed to setDelegate decides whether those handlers
 * still run. The service's request log and its failing switch are static, so they are shared by
 * the managers a test creates.
 */
#include "location/SVMapSearchManager.h"

#include <gtest/gtest.h>

#include "platform/map/SearchService.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

class SVMapSearchManagerTest : public ::testing::Test {
 protected:
  // The handlers capture the fixture and only count calls, so a test can tell one answer from two
  // and a success from a failure. The fixture's owner is passed along as the object whose lifetime
  // gates them.
  std::shared_ptr<SVMapSearchManager> managerWithOwner() {
    auto manager = SVMapSearchManager::create();
    manager->setDelegate(owner, [this](SVMapSearchManager&) { ++successes; }, [this](SVMapSearchManager&) { ++failures; });
    return manager;
  }
  std::shared_ptr<int> owner = std::make_shared<int>(0);
  int successes = 0;
  int failures = 0;
};

TEST_F(SVMapSearchManagerTest, TheSearchTypeChoosesTheSearchAndItsParameters) {
  struct Case {
    int searchType;
    std::string city;
    rt::Json expected;  // the request the service saw; null: none
  };
  // Type 2 with no city falls back to 深圳市, while types 5 and 9 send an empty city list instead.
  // Types 0, 7, 20 and -1 become route requests, which carry a city only when one is set. Types 1,
  // 3 and 14 send no request.
  const Case cases[] = {
      {2, "", {{"kind", "place"}, {"cities", {"深圳市"}}}},
      {2, "广州市", {{"kind", "place"}, {"cities", {"广州市"}}}},
      {5, "", {{"kind", "geocode"}, {"cities", rt::Json::array()}}},
      {5, "深圳市", {{"kind", "geocode"}, {"cities", {"深圳市"}}}},
      {6, "", {{"kind", "regeocode"}, {"radius", 1000}}},
      {9, "", {{"kind", "tips"}, {"cities", rt::Json::array()}}},
      {0, "shenzhen", {{"kind", "route"}, {"city", "shenzhen"}}},
      {7, "", {{"kind", "route"}}},
      {20, "shenzhen", {{"kind", "route"}, {"city", "shenzhen"}}},
      {-1, "", {{"kind", "route"}}},
      {1, "", nullptr},
      {3, "", nullptr},
      {14, "", nullptr},
  };
  // The request log grows across the cases, so each case is judged by growth: a searching type
  // must add exactly one entry and a silent one none.
  size_t logged = 0;
  for (const auto& c : cases) {
    // Every input is filled for every type, so the request depends on the type and the city alone
    // and no case is silent for want of input.
    auto manager = managerWithOwner();
    manager->searchType = c.searchType;
    manager->city = c.city;
    manager->searchKeys = "公园";
    manager->searchAddress = "景田花园";
    manager->searchLocation = {22.5441, 114.0561};
    manager->startAnEnd = {{22.544f, 114.056f}, {22.5375f, 114.059f}};
    manager->startSearch();
    rt::RunLoop::main().drain();
    const auto log = mapkit::SearchService::requestLog();
    if (c.expected.is_null()) {
      EXPECT_EQ(log.size(), logged) << "type " << c.searchType << " searches nothing";
      continue;
    }
    ASSERT_EQ(log.size(), logged + 1) << "type " << c.searchType;
    const auto& request = log.back();
    EXPECT_EQ(request["searchType"], c.searchType);
    // Only the listed keys are compared; further keys in the request do not fail the case.
    for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(request[key], value) << "type " << c.searchType << " " << key;
    logged = log.size();
  }
}

TEST_F(SVMapSearchManagerTest, AnswersAreKeptByKindAndAFailureKeepsTheEarlierOnes) {
  auto manager = managerWithOwner();
  manager->searchType = SVMapSearchManager::kReGeocode;
  manager->searchLocation = {22.5441, 114.0561};
  manager->requireExtension = true;
  manager->startSearch();
  rt::RunLoop::main().drain();
  EXPECT_EQ(successes, 1);
  ASSERT_TRUE(manager->reGeocodeResponse);
  // The reverse geocode writes the address it found into searchAddress, the same field a geocode
  // reads as input. That is why the address is set again before the next search.
  EXPECT_EQ(manager->searchAddress, "广东省深圳市福田区莲花街道莲花路莲花小学附近");
  EXPECT_FALSE(manager->reGeocodeResponse->pois.empty());

  manager->searchType = SVMapSearchManager::kGeocode;
  manager->searchAddress = "景田花园";
  manager->startSearch();
  rt::RunLoop::main().drain();
  ASSERT_TRUE(manager->firstGeocode());
  EXPECT_NEAR(manager->firstGeocode()->location.latitude, 22.5475, 1e-9);

  mapkit::SearchService::setFailing(true);
  manager->searchType = SVMapSearchManager::kPlaceSearch;
  manager->startSearch();
  rt::RunLoop::main().drain();
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(successes, 2);
  // No place search has succeeded on this manager, so its slot stays empty after the failure,
  // while the reverse geocode answer in its own slot is untouched.
  EXPECT_FALSE(manager->placeResponse);
  EXPECT_TRUE(manager->reGeocodeResponse) << "earlier answers stay";
}

TEST_F(SVMapSearchManagerTest, AnEmptyGeocodeGivesNoFirstGeocode) {
  auto manager = managerWithOwner();
  manager->searchType = SVMapSearchManager::kGeocode;
  manager->searchAddress = "景田花园";
  manager->startSearch();
  rt::RunLoop::main().drain();
  ASSERT_TRUE(manager->firstGeocode());
  manager->searchAddress = "没有这个地方";
  manager->startSearch();
  rt::RunLoop::main().drain();
  // A place that is not found still counts as a success: the response exists with an empty list,
  // and firstGeocode has to cope with that.
  EXPECT_EQ(successes, 2);
  ASSERT_TRUE(manager->geocodeResponse);
  EXPECT_TRUE(manager->geocodeResponse->geocodes.empty());
  EXPECT_FALSE(manager->firstGeocode()) << "an empty answer replaces the earlier one and yields nothing";
}

TEST_F(SVMapSearchManagerTest, MissingHandlersAndAnOwnerGoneReceiveNothing) {
  auto withoutHandlers = SVMapSearchManager::create();
  withoutHandlers->setDelegate(owner, nullptr, nullptr);
  withoutHandlers->searchType = SVMapSearchManager::kInputTips;
  withoutHandlers->searchKeys = "医院";
  withoutHandlers->startSearch();
  mapkit::SearchService::setFailing(true);
  withoutHandlers->startSearch();
  mapkit::SearchService::setFailing(false);
  rt::RunLoop::main().drain();
  ASSERT_TRUE(withoutHandlers->tipsResponse) << "the answer is kept all the same";

  auto orphan = managerWithOwner();
  // This drops the fixture's strong reference. The zero successes below show that the manager does
  // not keep the owner alive itself, yet it still stores the answer.
  owner.reset();
  orphan->searchType = SVMapSearchManager::kInputTips;
  orphan->searchKeys = "医院";
  orphan->startSearch();
  rt::RunLoop::main().drain();
  EXPECT_EQ(successes, 0);
  EXPECT_TRUE(orphan->tipsResponse);

  // Reuse keeps one service object.
  auto reused = SVMapSearchManager::create();
  // The service object is requested before any search, so the comparison after startSearch shows
  // that searching takes the existing one instead of replacing it.
  auto first = reused->sureSearch();
  reused->searchType = SVMapSearchManager::kInputTips;
  reused->startSearch();
  EXPECT_EQ(reused->sureSearch(), first);
}

}  // namespace
