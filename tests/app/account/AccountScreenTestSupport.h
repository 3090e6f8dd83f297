#pragma once

// What the account screen tests share: the back-end stand-ins (HTTP, and the
// IM login for the login screen) with a signed-in user, a key window whose
// navigation controller shows the screen under test, and helpers that read
// and answer the alert on show.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/session/UserSession.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Window.h"
#include "request/session/SVUserController.h"
#include "tests/request/login/LoginTestSupport.h"

namespace account_test {

// One alert as the user sees it.
struct ShownAlert {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  long tag = 0;
  bool hasDelegate = false;
};

class AccountScreenTest : public login_test::LoginStandInTest {
 protected:
  void SetUp() override {
    LoginStandInTest::SetUp();
    root = ui::ViewController::create();
    navigation = ui::NavigationController::create(root);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    window.reset();
    navigation.reset();
    rt::RunLoop::main().drain();
    LoginStandInTest::TearDown();
  }

  // The seeded HTTP user's session, as after a login.
  void signInSeededUser() {
    signIn();
    UserSession::begin(std::to_string(user.userId));
  }
  template <typename T>
  std::shared_ptr<T> show(const std::shared_ptr<T>& screen) {
    navigation->pushViewController(screen, false);
    rt::RunLoop::main().drain();
    return screen;
  }
  // The newest alert; nothing shown fails the test.
  static ShownAlert topAlert() {
    auto alert = ui::AlertView::topVisibleAlert();
    if (!alert) {
      ADD_FAILURE() << "no alert shown";
      return {};
    }
    return {alert->title(), alert->message(), alert->buttonTitles(), alert->tag(), alert->delegate() != nullptr};
  }
  // Taps the newest alert's button and lets its consequences run.
  static void answerAlert(long index = 0) {
    auto alert = ui::AlertView::topVisibleAlert();
    ASSERT_TRUE(alert) << "no alert shown";
    ASSERT_TRUE(alert->tapButtonAtIndex(index));
    rt::RunLoop::main().drain();
  }
  static std::size_t alertCount() { return ui::AlertView::visibleAlerts().size(); }
  // Waits for an alert (the answer of a request).
  bool waitForAlert() { return pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }); }
  static bool tapBack(ui::ViewController& screen) {
    auto item = screen.navigationItem()->leftBarButtonItem();
    auto button = item ? std::dynamic_pointer_cast<ui::Button>(item->customView()) : nullptr;
    if (!button) return false;
    const bool tapped = button->tap();
    rt::RunLoop::main().drain();
    return tapped;
  }

  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
};

}  // namespace account_test
