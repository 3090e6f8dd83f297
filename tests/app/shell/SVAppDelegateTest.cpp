#include "app/shell/SVAppDelegate.h"

#include <gtest/gtest.h>

#include "app/shell/SVRootViewController.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"
#include "request/session/SVController.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace {

TEST(SVAppDelegateTest, LaunchBuildsWindowRegistersClientAndShowsLoginWithoutStoredUser) {
  shell_test::registerFakeLoginScreen();
  auto settings = SVController::SObject();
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
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack[0], app->rootViewController());
  EXPECT_TRUE(shell_test::topIsLoginScreen(app->navController()));
  EXPECT_TRUE(settings->doShockRemind()) << "START_APP was raised";
}

TEST(SVAppDelegateTest, DeviceTokenIsStoredAsLowerCaseHexDigits) {
  std::string token;
  for (int i = 0; i < 32; ++i) token.push_back(static_cast<char>(i * 8 + 7));
  SVAppDelegate::sharedAppDelegate()->didRegisterForRemoteNotificationsWithDeviceToken(token);

  const auto stored = rt::UserDefaults::standard().stringForKey("devices_toke");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored,
            "070f171f272f373f474f575f676f777f878f979fa7afb7bfc7cfd7dfe7eff7ff");
}

TEST(SVAppDelegateTest, ActivationRestartsRelationsOnlyWithIMSessionAndUnfetchedRelations) {
  shell_test::registerFakeLoginScreen();
  auto app = SVAppDelegate::sharedAppDelegate();
  ASSERT_TRUE(app->didFinishLaunchingWithOptions());
  auto root = app->rootViewController();

  app->applicationDidBecomeActive();
  EXPECT_EQ(root->relationController(), nullptr) << "no access token: nothing";

  SVKPManager::sharedInstance()->setAccessToken("token");
  app->setHasFetchRelation(true);
  app->applicationDidBecomeActive();
  EXPECT_EQ(root->relationController(), nullptr) << "relations already fetched in this run";

  app->applicationDidEnterBackground();
  EXPECT_FALSE(app->hasFetchRelation());
  app->applicationDidBecomeActive();
  EXPECT_NE(root->relationController(), nullptr);
}

}  // namespace
