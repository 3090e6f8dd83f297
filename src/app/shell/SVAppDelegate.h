#pragma once

// SVAppDelegate: the application's delegate. At launch, in this order: the
// installation of every area (class factories, store makers, session and
// shell hooks); on system version 8 and later the idle timer off and the
// location permission asked; the usage-statistics kit configured and
// started; the IM client identity; the crash report writer installed; the
// remote-notification registration; the window with the root navigation
// controller (SVNavRootController, bar hidden) over SVRootViewController;
// the root's login gate; the location singleton; "START_APP".
//
// The lifecycle calls come from the window or the terminal driver:
//   applicationDidBecomeActive     the update check (first activation only),
//                                  the welcome pages when the version differs
//                                  from "kelpa_version", and, with an IM
//                                  access token, the relations again (when
//                                  not fetched in this foreground run) and the
//                                  waiting personal messages
//   applicationWillResignActive    the application becomes inactive
//   applicationDidEnterBackground  relations marked unfetched
//   applicationWillEnterForeground the background runner stops holding
//   applicationWillTerminate       nothing
// The push registration's token is handed to SVPushNotificationController and
// kept as 64 hex digits under "devices_toke" for the IM core's token report.
//
// One per process (sharedAppDelegate), made on first use, reset with the
// singletons; it owns the window, which owns the controllers. Main thread
// only; nothing fails.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/core/Status.h"

namespace ui {
class NavigationController;
class Window;
}  // namespace ui
class SVRootViewController;
class SVUpDateVersion;

class SVAppDelegate : public rt::Object {
 public:
  static constexpr std::int32_t kClientID = 100018;
  static constexpr const char* kClientKey = "e1a4c09b3f52d87601bd4e9a2c7f3e18";
  static constexpr std::int32_t kTerminalType = 2;
  static constexpr const char* kStatisticsAppId = "b3e05da84e";
  static constexpr const char* kStatisticsChannel = "other store";
  // User-defaults key of the push token as hexadecimal text.
  static constexpr const char* kDeviceTokenKey = "devices_toke";
  // User-defaults key of the version the welcome pages were last shown for.
  static constexpr const char* kWelcomeVersionKey = "kelpa_version";

  static std::shared_ptr<SVAppDelegate> sharedAppDelegate();
  // The root navigation controller of the shared delegate; nullptr before launch.
  static std::shared_ptr<ui::NavigationController> getNavigationCtl();
  // The start-up installation of every area; safe to repeat.
  static void installAreas();
  // The token's description without its first and last character, its
  // blank-separated pieces joined: 64 lower-case hex digits for 32 bytes.
  static std::string deviceTokenText(std::string_view deviceToken);

  std::string className() const override { return "SVAppDelegate"; }

  // YES, nothing else.
  bool willFinishLaunchingWithOptions(const rt::Json& launchOptions = nullptr);
  // The launch sequence; YES.
  bool didFinishLaunchingWithOptions(const rt::Json& launchOptions = nullptr);
  void applicationDidBecomeActive();
  void applicationWillResignActive();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  void applicationWillTerminate() {}
  void didRegisterForRemoteNotificationsWithDeviceToken(std::string_view deviceToken);
  void didFailToRegisterForRemoteNotificationsWithError(const rt::Status& error);
  void didReceiveRemoteNotification(const rt::Json& userInfo);

  const std::shared_ptr<ui::Window>& window() const { return window_; }
  const std::shared_ptr<ui::NavigationController>& navController() const { return navController_; }
  const std::shared_ptr<SVRootViewController>& rootViewController() const { return root_; }
  const std::shared_ptr<SVUpDateVersion>& kelpaUpdateVersion() const { return kelpaUpdateVersion_; }
  // Whether the relations of the user signed in now were fetched. The flag
  // names the user it was set for: a late word of an earlier user's sync
  // (set after that user signed out) counts for no later user.
  bool hasFetchRelation() const;
  void setHasFetchRelation(bool fetched);

 private:
  void startPlatformServices();
  void registerForRemoteNotifications();
  void showWelcomeIfVersionChanged();

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navController_;
  std::shared_ptr<SVRootViewController> root_;
  std::shared_ptr<SVUpDateVersion> kelpaUpdateVersion_;
  std::optional<std::string> relationsFetchedFor_;
};
