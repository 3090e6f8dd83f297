#pragma once

// What the relation screen tests share: the screen fixture with the relation
// search routes of the stand-in installed, taps on a screen's bar buttons,
// the screens the relation screens open installed as the client installs
// them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/screens/ChatScreens.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "me/screens/MeScreens.h"
#include "me/screens/space/SpaceScreens.h"
#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/AlertView.h"
#include "relations/screens/accounts/AccountScreens.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "relations/screens/detail/DetailScreens.h"
#include "relations/screens/search/SearchScreens.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpExchange.h"
#include "tools/backend/http/routes/RelationSearchRoutes.h"

namespace relation_screens_test {

// Registers the screens the relation screens open by name, as the client's
// start-up does: the relation screens and the chat's.
inline void installOpenedScreens() {
  registerContactsScreens();
  registerSearchScreens();
  registerAccountScreens();
  registerDetailScreens();
  registerChatScreens();
}

// Registers the screens of other areas that the relation screens open (the
// personal space and its albums, the user's posts, the QR card), as the
// client's start-up does.
inline void registerScreensOfOtherAreas() {
  registerSpaceScreens();
  registerFriendZoneScreens();
  registerMeScreens();
}

class RelationScreenTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (installsSearchRoutes()) routes = backend::RelationSearchRoutes::install(*server);
  }
  // The group screens' stand-in routes take a path of the search routes.
  virtual bool installsSearchRoutes() const { return true; }

  // Taps the left bar button (a custom view) of `screen`.
  void tapLeftBar(const std::shared_ptr<ui::ViewController>& screen) {
    auto item = screen->navigationItem()->leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->customView(), nullptr);
    touch->tapView(item->customView());
    rt::RunLoop::main().drain();
  }
  // Runs the right bar button of `screen` as a tap does.
  void tapRightBar(const std::shared_ptr<ui::ViewController>& screen) {
    auto item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_NE(item, nullptr);
    if (item->customView()) {
      touch->tapView(item->customView());
    } else {
      ASSERT_TRUE(item->action());
      item->action()(*item);
    }
    rt::RunLoop::main().drain();
  }
  // The alert shown last, or nullptr.
  static std::shared_ptr<ui::AlertView> lastAlert() {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }
  // Waits (bounded) until `done` holds, pumping the main queue.
  bool waitFor(const std::function<bool()>& done) { return pumpUntil(done); }

  // The calls the stand-in took on `path`, waiting (bounded) for `count`.
  std::vector<backend::HttpCall> callsTo(const std::string& path, std::size_t count = 1) {
    pumpUntil([&] { return server->log().entriesFor(path).size() >= count; });
    rt::RunLoop::main().drain();
    return server->log().entriesFor(path);
  }
  // The value of `name` in a call's query or form fields ("" when absent).
  static std::string field(const backend::HttpCall& call, const std::string& name) {
    for (const auto& fields : {call.query, call.form})
      for (const auto& [key, value] : fields)
        if (key == name) return value;
    return {};
  }
  static bool hasField(const backend::HttpCall& call, const std::string& name) {
    for (const auto& fields : {call.query, call.form})
      for (const auto& [key, value] : fields)
        if (key == name) return true;
    return false;
  }

  std::shared_ptr<backend::RelationSearchRoutes> routes;
};

}  // namespace relation_screens_test
