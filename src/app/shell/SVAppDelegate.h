#pragma once

// SVAppDelegate: the application's delegate. At launch it installs what every
// area needs before its first use (class factories, store makers, session and
// shell hooks), registers the IM client identity, builds the window with the
// root navigation controller (bar hidden) over SVRootViewController, passes
// the root's login gate and raises "START_APP". It keeps the push device token
// for the IM core, asks for waiting messages when the application becomes
// active with an IM session, and remembers whether the relations were fetched
// in this foreground run.
//
// One per process (sharedAppDelegate), made on first use, reset with the
// singletons; it owns the window, which owns the controllers. Main thread
// only; nothing fails.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"

namespace ui {
class NavigationController;
class Window;
}  // namespace ui
class SVRootViewController;

class SVAppDelegate : public rt::Object {
 public:
  static constexpr std::int32_t kClientID = 100018;
  static constexpr const char* kClientKey = "e1a4c09b3f52d87601bd4e9a2c7f3e18";
  static constexpr std::int32_t kTerminalType = 2;
  // User-defaults key of the push token as hexadecimal text.
  static constexpr const char* kDeviceTokenKey = "devices_toke";

  static std::shared_ptr<SVAppDelegate> sharedAppDelegate();
  // The root navigation controller of the shared delegate; nullptr before launch.
  static std::shared_ptr<ui::NavigationController> getNavigationCtl();
  // The start-up installation of every area; safe to repeat.
  static void installAreas();
  // The bytes as lower-case hexadecimal digits, nothing between them.
  static std::string deviceTokenText(std::string_view deviceToken);

  std::string className() const override { return "SVAppDelegate"; }

  // The launch sequence; YES.
  bool didFinishLaunchingWithOptions(const rt::Json& launchOptions = nullptr);
  // With an IM access token: the relations again when not fetched in this
  // run, and the waiting personal messages.
  void applicationDidBecomeActive();
  void applicationDidEnterBackground();
  // Stores the token's text under "devices_toke".
  void didRegisterForRemoteNotificationsWithDeviceToken(std::string_view deviceToken);

  const std::shared_ptr<ui::Window>& window() const { return window_; }
  const std::shared_ptr<ui::NavigationController>& navController() const { return navController_; }
  const std::shared_ptr<SVRootViewController>& rootViewController() const { return root_; }
  bool hasFetchRelation() const { return hasFetchRelation_; }
  void setHasFetchRelation(bool fetched) { hasFetchRelation_ = fetched; }

 private:
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navController_;
  std::shared_ptr<SVRootViewController> root_;
  bool hasFetchRelation_ = false;
};
