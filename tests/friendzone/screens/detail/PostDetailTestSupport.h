#pragma once

// The fixture of the friend zone's post screens: the signed-in pupil with
// the friend zone on the stand-in, a second user who comments and praises,
// and helpers that wait for the screens' requests to settle.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "friendzone/FriendZoneServices.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/modal/ActionSheet.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace post_screens_test {

class PostScreensTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    registerFriendZoneScreens();
    routes = backend::FriendZoneRoutes::install(*server);
    backend::BackendUser other;
    other.realName = "王芳";
    other.password = "secret2";
    friendUser = server->data().addUser(other);
  }
  void TearDown() override {
    for (const auto& sheet : ui::ActionSheet::visibleSheets()) sheet->dismissWithClickedButtonIndex(1, false);
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    ScreenTest::TearDown();
  }

  // Lets every request in flight come back and its report run.
  void settle() {
    ASSERT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; }));
    rt::RunLoop::main().drain();
    ASSERT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; }));
    rt::RunLoop::main().drain();
  }
  // Waits until the stand-in has had `count` calls to the path, then settles.
  void settleAfter(const std::string& path, std::size_t count) {
    ASSERT_TRUE(pumpUntil([&] { return callsTo(path) >= count; })) << path << " was not called " << count << " times";
    settle();
  }
  std::size_t callsTo(const std::string& path) const { return server->log().entriesFor(path).size(); }

  std::shared_ptr<backend::FriendZoneRoutes> routes;
  backend::BackendUser friendUser;
};

}  // namespace post_screens_test
