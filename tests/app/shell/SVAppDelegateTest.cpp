/*
 * Calls the application delegate's launch, activation, background and token callbacks by hand and
 * checks what each leaves behind: the key window and its navigation stack, the IM manager's client
 * settings, the user defaults and the device services. Much of this state sits in process-wide
 * singletons, so a test first puts the settings it depends on into a known state. The push token
 * and the location start come after the launch call returns, which is why tests drain the main run
 * loop, and sometimes advance a manual clock, between cause and check. A second fixture raises
 * exceptions through the installed crash handler and compares the text it appends to its report
 * file.
 */
#include "app/shell/SVAppDelegate.h"

#include <gtest/gtest.h>

#include "app/shell/BackgroundRunner.h"
#include "app/shell/NdUncaughtExceptionHandler.h"
#include "app/shell/SVRootViewController.h"
#include "app/update/SVUpDateVersion.h"
#include "app/welcome/SVKelpaWellcomView.h"
#include "common/navigation/SVNavRootController.h"
#include "platform/device/Application.h"
#include "platform/device/LocationAuthorization.h"
#include "platform/device/PushRegistration.h"
#include "platform/device/UsageStatistics.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/core/Object.h"
#include "im/session/SVKPManager.h"
#include "location/SVUserInfoSingenton.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"
#include "request/session/SVController.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace {

TEST(SVAppDelegateTest, LaunchBuildsWindowRegistersClientAndShowsLoginWithoutStoredUser) {
  auto settings = SVController::SObject();
  // Turned off beforehand, so the last expectation of this test can hold only if launch itself
  // switches it on again.
  settings->doShockRemind(false);
  auto app = SVAppDelegate::sharedAppDelegate();

  ASSERT_TRUE(app->didFinishLaunchingWithOptions());

  auto manager = SVKPManager::sharedInstance();
  EXPECT_EQ(manager->clientID(), 100018);
  EXPECT_EQ(manager->clientKey(), "e1a4c09b3f52d87601bd4e9a2c7f3e18");
  EXPECT_EQ(manager->terminalType(), 2);

  ASSERT_NE(app->window(), nullptr);
  EXPECT_EQ(ui::Window::keyWindow(), app->window());
  EXPECT_EQ(app->window()->rootViewController(), app->navController());
  EXPECT_EQ(SVAppDelegate::getNavigationCtl(), app->navController());
  EXPECT_TRUE(app->navController()->isNavigationBarHidden());
  const auto& stack = app->navController()->viewControllers();
  // The login screen is already on the stack when launch returns; no run loop turn comes between.
  // The size is asserted because the next line indexes into the stack.
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack[0], app->rootViewController());
  EXPECT_TRUE(shell_test::topIsLoginScreen(app->navController()));
  EXPECT_TRUE(settings->doShockRemind()) << "START_APP was raised";
}

// Screens of one area open screens of another by class name; once the areas
// are installed each such name is made, as the screen its openers expect.
TEST(SVAppDelegateTest, InstalledAreasRegisterEveryScreenOpenedByName) {
  SVAppDelegate::installAreas();
  for (const char* name :
       {"SVKPRecentlyMainViewController", "SVChatViewController", "SVPhotoOperateViewController",
        "SVVideoPreviewViewController", "SVURContactViewController", "SVURMemberListController",
        "SVURClassController", "SVURInformationVC", "SVURAddFriendVC", "SVURServiceController",
        "SVURPublicCodeSearchController", "SVURpublicHistoryViewController", "SVMSClassListViewController",
        "SVBindPhoneNumberViewController"}) {
    // The names are plain strings, so the compiler can't notice a missing registration. The cast
    // gives null both for a name nothing is made for and for an object that is not a view
    // controller.
    auto made = std::dynamic_pointer_cast<ui::ViewController>(rt::ClassRegistry::shared().create(name));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->className(), name);
  }
}

TEST(SVAppDelegateTest, LaunchAppliesTheSavedLocationSettingsOneSecondLater) {
  // With the clock standing still, the first drain runs what is due now but not the delayed
  // location start, so the engine must still be stopped after it.
  rt::Clock::shared().setManual(true);
  ASSERT_TRUE(SVAppDelegate::sharedAppDelegate()->didFinishLaunchingWithOptions());
  rt::RunLoop::main().drain();
  auto location = SVUserInfoSingenton::shareUserInfo();
  EXPECT_FALSE(location->engineStarted());
  // Moves the clock to the moment the start is due; the drain after it gives the main loop the
  // turn in which the start can run.
  rt::Clock::shared().advance(std::chrono::seconds(1));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(location->engineStarted());
}

TEST(SVAppDelegateTest, LaunchStartsThePlatformServicesAndHandsTheDeviceTokenToTheIMCore) {
  auto app = SVAppDelegate::sharedAppDelegate();
  EXPECT_TRUE(app->willFinishLaunchingWithOptions());
  ASSERT_TRUE(app->didFinishLaunchingWithOptions());

  EXPECT_TRUE(device::Application::shared().isIdleTimerDisabled());
  // The comparison covers the order too: "always" is asked for first, then "whenInUse", and
  // nothing else.
  EXPECT_EQ(device::LocationAuthorization::shared().requests(), (std::vector<std::string>{"always", "whenInUse"}));
  const auto& statistics = device::UsageStatistics::defaultInstance();
  EXPECT_EQ(statistics.appId(), "b3e05da84e");
  EXPECT_TRUE(statistics.settings().logCrashes);
  EXPECT_EQ(statistics.settings().channelId, "other store");
  EXPECT_DOUBLE_EQ(statistics.settings().logSendInterval, 1);
  EXPECT_FALSE(statistics.settings().sendsOnlyOverWifi);
  EXPECT_DOUBLE_EQ(statistics.settings().sessionResumeInterval, 30);
  EXPECT_NE(NdUncaughtExceptionHandler::getHandler(), nullptr) << "the crash report writer is installed";
  EXPECT_TRUE(std::dynamic_pointer_cast<SVNavRootController>(app->navController()));
  EXPECT_EQ(app->window()->backgroundColor(), ui::Color::rgb255(37, 45, 59));

  // The push registration answers on the next turn; its token reaches the
  // defaults the IM core's token report reads.
  EXPECT_EQ(device::PushRegistration::shared().notificationTypes(), 7u);
  // Still absent before the loop turns, which shows that the value read below came with the
  // registration's answer and is not left from earlier.
  EXPECT_FALSE(rt::UserDefaults::standard().stringForKey("devices_toke").has_value());
  rt::RunLoop::main().drain();
  const auto token = device::PushRegistration::shared().deviceToken();
  ASSERT_TRUE(token.ok());
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey("devices_toke"), SVAppDelegate::deviceTokenText(*token));
  // The same text is kept under two keys, so a change to how one is written has to reach the
  // other.
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey("SV#deviceToken"), SVAppDelegate::deviceTokenText(*token));
  // Two hex digits for each byte, so 64 characters stand for a 32-byte token.
  EXPECT_EQ(SVAppDelegate::deviceTokenText(*token).size(), 64u);
}

TEST(SVAppDelegateTest, OlderSystemsSkipTheIdleTimerAtFirstAndTheLocationPermission) {
  // Set before launch, because the launch path chooses by the system version.
  device::Application::shared().setSystemVersion("7.1");
  auto app = SVAppDelegate::sharedAppDelegate();
  ASSERT_TRUE(app->didFinishLaunchingWithOptions());
  EXPECT_TRUE(device::LocationAuthorization::shared().requests().empty());
  EXPECT_TRUE(device::Application::shared().isIdleTimerDisabled()) << "switched off on every version afterwards";
  rt::RunLoop::main().drain();
  // Only the location request is left out on this version; push registration still runs and its
  // token is stored on the next turn.
  EXPECT_TRUE(rt::UserDefaults::standard().stringForKey("devices_toke").has_value());
}

TEST(SVAppDelegateTest, FirstActivationChecksForUpdatesAndShowsTheWelcomePagesOnce) {
  SVUpDateVersion::setUpgradeBaseURL("http://127.0.0.1:9");  // nothing listens: the check ends silently
  auto app = SVAppDelegate::sharedAppDelegate();
  ASSERT_TRUE(app->didFinishLaunchingWithOptions());
  // Counts the welcome views directly under the window by class name; each comparison adds 0 or 1.
  auto welcomes = [&] {
    int count = 0;
    for (const auto& view : app->window()->subviews()) count += view->className() == "SVKelpaWellcomView";
    return count;
  };

  app->applicationDidBecomeActive();
  auto checker = app->kelpaUpdateVersion();
  ASSERT_NE(checker, nullptr);
  EXPECT_NE(checker->kelpaUpRequest(), nullptr) << "the check runs";
  EXPECT_EQ(welcomes(), 1);
  EXPECT_EQ(app->window()->subviews().back()->className(), "SVKelpaWellcomView") << "on top";
  EXPECT_EQ(app->window()->subviews().back()->backgroundColor(), ui::Color::clear());
  // The version stored here is what keeps the next activation from adding the pages again: while
  // it equals the bundle's version, the count stays at 1.
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey("kelpa_version"), rt::Bundle::main().version());
  EXPECT_EQ(device::Application::shared().applicationState(), device::ApplicationState::Active);

  app->applicationDidBecomeActive();
  EXPECT_EQ(app->kelpaUpdateVersion(), checker) << "one check per process";
  EXPECT_EQ(welcomes(), 1);

  // An update changes the version: the pages show once more.
  rt::UserDefaults::standard().setString("kelpa_version", "1.9.0000");
  // The count reaches 2 because the first welcome view was never dismissed and is still in the
  // window beside the new one.
  app->applicationDidBecomeActive();
  EXPECT_EQ(welcomes(), 2);
  // The checker drops its request when the check has ended. Waiting for that, for ten seconds at
  // most, keeps its late end from falling into another test.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return checker->kelpaUpRequest() == nullptr; },
                                           std::chrono::seconds(10)));
}

TEST(SVAppDelegateTest, LifecycleMovesTheApplicationStateAndStopsTheBackgroundRunner) {
  auto app = SVAppDelegate::sharedAppDelegate();
  app->applicationWillResignActive();
  EXPECT_EQ(device::Application::shared().applicationState(), device::ApplicationState::Inactive);
  app->setHasFetchRelation(true);
  app->applicationDidEnterBackground();
  EXPECT_EQ(device::Application::shared().applicationState(), device::ApplicationState::Background);
  EXPECT_FALSE(app->hasFetchRelation());

  // The background task's expiry holds the main loop turning until the
  // application comes back.
  auto& runner = BackgroundRunner::shared();
  runner.run();
  // Queued before the expiry, because the expiry call holds on until the application returns. This
  // block is what ends the hold; queued after that call, it would come too late.
  rt::mainQueue()->async([app] { app->applicationWillEnterForeground(); });
  device::Application::shared().expireBackgroundTasks();
  EXPECT_FALSE(runner.holding());
  EXPECT_EQ(device::Application::shared().backgroundTaskCount(), 0u);
  // Returning to the foreground leads only to Inactive; the Active state comes with
  // applicationDidBecomeActive.
  EXPECT_EQ(device::Application::shared().applicationState(), device::ApplicationState::Inactive);
  app->applicationWillTerminate();
}

TEST(SVAppDelegateTest, DeviceTokenIsStoredAsLowerCaseHexDigits) {
  std::string token;
  // Gives the bytes 7, 15, 23 and so on up to 31 * 8 + 7 = 255. The first two, 07 and 0f, show
  // that a leading zero is kept. From i = 16 on (135, hex 87) the value is negative where char is
  // signed, so the conversion must not extend the sign into extra digits.
  for (int i = 0; i < 32; ++i) token.push_back(static_cast<char>(i * 8 + 7));
  SVAppDelegate::sharedAppDelegate()->didRegisterForRemoteNotificationsWithDeviceToken(token);

  const auto stored = rt::UserDefaults::standard().stringForKey("devices_toke");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored,
            "070f171f272f373f474f575f676f777f878f979fa7afb7bfc7cfd7dfe7eff7ff");
}

TEST(SVAppDelegateTest, ActivationRestartsRelationsOnlyWithIMSessionAndUnfetchedRelations) {
  SVUpDateVersion::setUpgradeBaseURL("http://127.0.0.1:9");  // the update check finds nothing there
  auto app = SVAppDelegate::sharedAppDelegate();
  ASSERT_TRUE(app->didFinishLaunchingWithOptions());
  auto root = app->rootViewController();

  app->applicationDidBecomeActive();
  EXPECT_EQ(root->relationController(), nullptr) << "no access token: nothing";

  // Both halves of a session are needed from here on: the access token in the IM manager and a
  // signed-in user record.
  SVKPManager::sharedInstance()->setAccessToken("token");
  shell_test::signInRecord("1001");
  // Set after the sign-in, since the flag counts for the user who is signed in when it is raised.
  app->setHasFetchRelation(true);
  app->applicationDidBecomeActive();
  EXPECT_EQ(root->relationController(), nullptr) << "relations already fetched in this run";

  // Going to the background clears the flag, so the next activation with the same session fetches
  // the relations anew.
  app->applicationDidEnterBackground();
  EXPECT_FALSE(app->hasFetchRelation());
  app->applicationDidBecomeActive();
  EXPECT_NE(root->relationController(), nullptr);
}

// The crash report file, with the clock at a known time.
class CrashReportTest : public ::testing::Test {
 protected:
  // The wall time is 02:00:05 in UTC, eight hours behind the text the tests expect, so the
  // report's time must be formatted in Shanghai's zone. With the clock on manual the seconds can't
  // move on between the crash and the comparison.
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    // 2015-02-28 10:00:05 in Shanghai.
    rt::Clock::shared().setWallTime(std::chrono::system_clock::time_point(std::chrono::seconds(1425088805)));
  }
  // The clock is shared by the whole process, so it is let run again for whatever test follows.
  void TearDown() override { rt::Clock::shared().setManual(false); }
  static std::filesystem::path reportFile() { return rt::Home::shared().documents() / "Exception" / "Exception.txt"; }
  // A missing or unreadable file reads as empty text, so a report that was not written shows up as
  // a plain mismatch.
  static std::string reportText() { return rt::Files::readAll(reportFile()).valueOr(""); }
};

TEST_F(CrashReportTest, EachCrashAppendsAReportBeginningWithTwoLineFeeds) {
  NdUncaughtExceptionHandler::setDefaultHandler();
  const device::ExceptionReport first{"NSRangeException", "index 3 beyond bounds", {"0 kelpa main", "1 libc start"}};
  ASSERT_TRUE(device::UncaughtException::raiseForTesting(first));
  // A second crash without stack frames: its report ends right after the "callStackSymbols:" line.
  // Frames are joined by line feeds with none after the last, so the two that open this report are
  // what part it from the one before.
  ASSERT_TRUE(device::UncaughtException::raiseForTesting({"std::bad_alloc", "out of memory", {}}));
  // Compares the whole file, which also requires that no report was there when the test began.
  EXPECT_EQ(reportText(),
            "\n\n=============异常崩溃报告=============时间:2015-02-28 10:00:05\nname:\nNSRangeException\nreason:\n"
            "index 3 beyond bounds\ncallStackSymbols:\n0 kelpa main\n1 libc start"
            "\n\n=============异常崩溃报告=============时间:2015-02-28 10:00:05\nname:\nstd::bad_alloc\nreason:\n"
            "out of memory\ncallStackSymbols:\n");
}

TEST_F(CrashReportTest, AFolderLeftWithoutItsFileStillGetsTheReport) {
  ASSERT_TRUE(rt::Files::createDirectories(reportFile().parent_path()).ok());
  // Makes sure the starting point is the intended one, a folder without a file, so that the writer
  // can't take the folder as a sign that the file exists.
  ASSERT_FALSE(rt::Files::exists(reportFile()));
  EXPECT_TRUE(NdUncaughtExceptionHandler::writeReport({"n", "r", {"f"}}));
  EXPECT_NE(reportText().find("name:\nn\nreason:\nr"), std::string::npos);
}

}  // namespace
