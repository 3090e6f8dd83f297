#pragma once

// The fixture of the class circle's tests: the signed-in user of the screen
// fixture, the class circle's stand-in routes, a classmate who posts, and
// the user's class-circle manager.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "friendzone/FriendZoneServices.h"
#include "friendzone/classcircle/ClassCircleManager.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/ClassCircleRoutes.h"

namespace classcircle_test {

class ClassCircleTest : public screen_test::ScreenTest {
 protected:
  using Manager = friendzone::ClassCircleManager;

  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    routes = backend::ClassCircleRoutes::install(*server);
    backend::BackendUser other;
    other.realName = "王芳";
    other.password = "secret2";
    classmate = server->data().addUser(other);
  }
  void TearDown() override {
    net::Reachability::setStatusOverride(std::nullopt);
    server->faults().clear();
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    ScreenTest::TearDown();
  }

  static Manager& manager() {
    auto* current = Manager::current();
    EXPECT_NE(current, nullptr);
    return *current;
  }
  long long me() const { return pupil.userId; }

  // Runs one manager call and waits for its one report.
  Manager::Result call(const std::function<void(Manager&, Manager::Completion)>& run) {
    int reports = 0;
    Manager::Result last;
    run(manager(), [&](const Manager::Result& result) {
      ++reports;
      last = result;
    });
    EXPECT_TRUE(pumpUntil([&] { return reports > 0; }));
    rt::RunLoop::main().drain();
    EXPECT_EQ(reports, 1);
    return last;
  }

  // A classmate's post at a fixed time, so pages come in a known order.
  rt::Json classmatePost(const std::string& text, long long createDate, rt::Json extra = rt::Json::object()) {
    extra["createDate"] = std::to_string(createDate);
    return routes->addPost(classmate.userId, classmate.realName, text, std::move(extra));
  }

  std::shared_ptr<backend::ClassCircleRoutes> routes;
  backend::BackendUser classmate;
};

}  // namespace classcircle_test
