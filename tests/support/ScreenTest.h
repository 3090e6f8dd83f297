#pragma once

// The fixture of screen tests: both halves of the back-end stand-in on
// loopback, a user signed in through the real login (IM login, profile,
// per-user folders and database), the stores bound as at start-up, and a key
// window with a navigation controller, plus the touch driver on that window.
// A screen test shows its screen with show() and drives it with touches.
//
// Test executables that use it link the data libraries it binds (kelpa_chat,
// kelpa_relations) and kelpa_backend.

#include <gtest/gtest.h>

#include <memory>

#include "chat/ChatServices.h"
#include "foundation/FoundationRegistry.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Window.h"
#include "proto/WireValues.h"
#include "relations/RelationsRegistry.h"
#include "tests/request/login/LoginTestSupport.h"

namespace screen_test {

class ScreenTest : public login_test::LoginStandInTest {
 protected:
  void SetUp() override {
    LoginStandInTest::SetUp();
    bindStores();
    ASSERT_NO_FATAL_FAILURE(signIn());
    root = ui::ViewController::create();
    navigation = ui::NavigationController::create(root);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    touch = std::make_unique<ui::TouchSimulator>(window);
    rt::RunLoop::main().drain();
  }
  void TearDown() override {
    for (const auto& alert : ui::AlertView::visibleAlerts())
      alert->dismissWithClickedButtonIndex(0, false);
    // A screen's request still on its way keeps its controller until its end
    // is delivered: let it arrive while the stand-in still answers.
    (void)rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; },
                                       std::chrono::seconds(5));
    touch.reset();
    window.reset();
    navigation.reset();
    root.reset();
    rt::RunLoop::main().drain();
    LoginStandInTest::TearDown();
  }

  // Pushes the screen (without animation) and lets its appearance run.
  template <typename T>
  std::shared_ptr<T> show(const std::shared_ptr<T>& screen) {
    navigation->pushViewController(screen, false);
    rt::RunLoop::main().drain();
    return screen;
  }
  // The screen on top of the navigation stack, once pushes have settled.
  std::shared_ptr<ui::ViewController> topScreen() {
    rt::RunLoop::main().drain();
    return navigation->topViewController();
  }
  // The inputs the screen on top takes (null when it takes none).
  template <class Inputs>
  Inputs* topInputs() {
    return dynamic_cast<Inputs*>(topScreen().get());
  }

  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TouchSimulator> touch;

 private:
  // The installations of start-up that the screens' stores need.
  static void bindStores() {
    registerFoundationClasses();
    registerRelationsClasses();
    installChatStore();
  }
 protected:
  // A whole login of the stand-in's account: the profile step has set up
  // the signed-in user and the server list has been asked for.
  void signIn() {
    const std::size_t lists = im->serverListServer().receivedCount(wire::CommandId::ServerList);
    auto ends = login(login_test::kAccount, login_test::kPassword);
    ASSERT_TRUE(pumpUntil(
        [&] { return im->serverListServer().receivedCount(wire::CommandId::ServerList) > lists; }));
    ASSERT_TRUE(settle(1, *ends, 0));
    ASSERT_TRUE(delegate->answers.front().finished) << "the login did not finish";
  }
};

}  // namespace screen_test
