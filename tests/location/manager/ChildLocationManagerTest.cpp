#include "location/manager/ChildLocationManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "location/LocationUserIds.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/log/Log.h"
#include "tests/location/LocationStandInTest.h"
#include "tools/backend/http/HttpFaults.h"

namespace {

class ChildLocationManagerTest : public location_test::LocationStandInTest {
 protected:
  void SetUp() override {
    LocationStandInTest::SetUp();
    rt::Log::setObserver([this](rt::Log::Level, const std::string& line) {
      std::lock_guard lock(linesMutex_);
      lines_.push_back(line);
    });
  }
  void TearDown() override {
    rt::Log::setObserver({});
    LocationStandInTest::TearDown();
  }

  // Waits until the stand-in has answered `count` requests to the route and
  // every reply has been read.
  bool settled(const std::string& route, std::size_t count) {
    const std::string path = "/v2/location/" + route;
    if (!pumpUntil([&] { return server->log().entriesFor(path).size() >= count; })) return false;
    const bool ended = rt::RunLoop::main().runUntil(
        [] { return net::HttpRequest::inFlightCount() == 0; }, std::chrono::seconds(10));
    rt::RunLoop::main().drain();
    return ended;
  }
  std::size_t loggedWith(const std::string& text) {
    std::lock_guard lock(linesMutex_);
    std::size_t count = 0;
    for (const auto& line : lines_) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

 private:
  std::mutex linesMutex_;  // guards lines_
  std::vector<std::string> lines_;
};

// A reply nested 200,000 deep is refused where it is read, with the reason
// logged, and goes the way of a reply that is no JSON: no tree of it reaches
// a caller (copied, it would overflow the stack).
TEST_F(ChildLocationManagerTest, AReplyNestedPastTheBoundIsUnreadable) {
  routes->bind(user.userId, 7);
  server->faults().inject(backend::HttpFault::DeepJson, "/v2/location/get_bind_child", 1);
  std::vector<ChildLocationManager::BoundChildren> children;
  ChildLocationManager::getBindChild([&](const auto& heard) { children.push_back(heard); });
  ASSERT_TRUE(settled("get_bind_child", 1));
  ASSERT_EQ(children.size(), 1u);
  EXPECT_TRUE(children.front().unreadable);
  EXPECT_TRUE(children.front().ids.empty());

  // The readers that hear nothing of a reply that is no JSON.
  struct Case {
    const char* route;
    std::function<void(bool& heard)> call;
  };
  const Case cases[] = {
      {"footprint",
       [](bool& heard) {
         ChildLocationManager::getBindChildPosition(7, [&](const rt::Json&) { heard = true; });
       }},
      {"footprint",
       [](bool& heard) {
         ChildLocationManager::getFootprints(7, 100, 86500, [&](const rt::Json&) { heard = true; });
       }},
      {"get_safe_scope",
       [](bool& heard) {
         ChildLocationManager::getDrawnSafeRanges([&](const rt::Json&) { heard = true; });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    const std::string path = std::string("/v2/location/") + c.route;
    const std::size_t before = server->log().entriesFor(path).size();
    server->faults().inject(backend::HttpFault::DeepJson, path, 1);
    bool heard = false;
    c.call(heard);
    ASSERT_TRUE(settled(c.route, before + 1));
    EXPECT_FALSE(heard);
  }
  EXPECT_EQ(loggedWith("nested deeper than 512 levels"), 4u);

  // A binding answered so is not accepted.
  server->faults().inject(backend::HttpFault::DeepJson, "/v2/location/bind", 1);
  std::vector<bool> accepted;
  ChildLocationManager::changeBindings(false, {"8"}, [&](bool ok) { accepted.push_back(ok); });
  ASSERT_TRUE(settled("bind", 1));
  EXPECT_EQ(accepted, std::vector<bool>{false});
}

// The children list is read into each child once, in the reply's order,
// without the ids that name no user and at most the bound's number of
// children; the home asks a position for each.
TEST(ChildLocationManagerReadTest, BoundChildrenAreDistinctUsersWithinTheBound) {
  std::string crowd = R"({"ret":0,"data":[)";
  for (int id = 1; id <= 4500; ++id) crowd += (id > 1 ? "," : "") + std::to_string(id);
  crowd += "]}";
  std::vector<int> first(LocationUserIds::kMaxBoundUsers);
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<int>(i) + 1;
  struct Case {
    const char* name;
    std::string body;
    std::vector<int> ids;
    bool unreadable;
  };
  const Case cases[] = {
      {"as sent", R"({"ret":0,"data":[12,"13",11]})", {12, 13, 11}, false},
      {"repeated", R"({"ret":0,"data":[12,12,"12",13,12,13]})", {12, 13}, false},
      {"no user", R"({"ret":0,"data":[0,-4,"abc","12x","",7.5,null,true,{},[5],2147483648,"99999999999",14]})",
       {14}, false},
      {"the largest id", R"({"data":[2147483647]})", {2147483647}, false},
      {"past the bound", crowd, first, false},
      {"no list", R"({"ret":0,"data":{"0":12}})", {}, false},
      {"empty body", "", {}, false},
      {"no JSON", "<html>", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto children = ChildLocationManager::readBoundChildren(c.body);
    EXPECT_EQ(children.ids, c.ids);
    EXPECT_EQ(children.unreadable, c.unreadable);
  }
}

}  // namespace
