/*
 * Launches the standalone app's delegate against a test server and reads which screen it chose. A
 * fresh delegate is given a window, the main run loop is drained, and the class of the first
 * controller in the root navigation stack is compared with the expected one. The launch works from
 * the saved users and flags in the shared user defaults and fills the shared session, so each case
 * prepares that state before it launches. The version check is separate: it starts when the app
 * becomes active.
 */
#include "english/screens/standalone/SVCSAppDelegate.h"

#include <memory>

#include "english/login/EnglishSavedUsers.h"
#include "english/screens/login/SVKECSLoginViewController.h"
#include "english/session/SVKECSXYY.h"
#include "english/update/SVKEUpDateVersion.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/routes/EnglishAccountRoutes.h"

namespace {

class SVCSAppDelegateTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    backend::EnglishAccountRoutes::install(*server, routes);
  }
  // The screen at the root of the delegate's window.
  std::string launch(SVCSAppDelegate& delegate) {
    EXPECT_TRUE(delegate.didFinishLaunchingWithOptions(ui::Window::create(ui::RectMake(0, 0, 320, 568))));
    // The root is read after the loop has run whatever the launch queued on it.
    rt::RunLoop::main().drain();
    auto root = std::dynamic_pointer_cast<ui::NavigationController>(delegate.window()->rootViewController());
    // An empty string stands for a missing root, so the caller's comparison fails with a readable
    // value instead of front() being called on an empty list.
    if (!root || root->viewControllers().empty()) return "";
    EXPECT_TRUE(root->isNavigationBarHidden());
    return root->viewControllers().front()->className();
  }
  // Saves user 9002, then patches isAutoLogin in the stored list when a case wants a value other
  // than "ture". That odd spelling is what the launch accepts as switched on, so it must not be
  // corrected here alone. The patch goes to entry 0, where the newest user stands.
  static void saveUser(const std::string& isAutoLogin, const std::string& token, int role) {
    ASSERT_TRUE(EnglishSavedUsers::save({{"selectUserId", "9002"}, {"schoolDic", {{"schoolId", 77}}},
                                         {"openid", "open-9002"}, {"access_token", token}, {"userName", "王老师"},
                                         {"passWords", "teacher-pass"}, {"role", role}}));
    if (isAutoLogin != "ture") {
      rt::Json list = rt::UserDefaults::standard().arrayForKey(EnglishSavedUsers::kListKey);
      list[0]["isAutoLogin"] = isAutoLogin;
      rt::UserDefaults::standard().setObject(EnglishSavedUsers::kListKey, list);
    }
  }
};

TEST_F(SVCSAppDelegateTest, WithoutASavedUserTheLoginIsTheRootAndTheAddressDatabaseIsCopiedOnce) {
  const auto copy = rt::Home::shared().documents() / SVCSAppDelegate::kAddressDatabase;
  SVCSAppDelegate delegate;
  EXPECT_EQ(launch(delegate), "SVKECSLoginViewController");
  EXPECT_FALSE(rt::UserDefaults::standard().stringForKey("autoDoLogin")) << "no welcome version stored";
  ASSERT_TRUE(rt::Files::exists(copy));

  // Different content in the copy makes a second copying visible: if the next launch replaced the
  // file, "kept" would be gone.
  ASSERT_TRUE(rt::Files::writeAtomically(copy, "kept").ok());
  rt::UserDefaults::standard().setString("wellcomVersion", "0.9");
  SVCSAppDelegate again;
  EXPECT_EQ(launch(again), "SVKECSLoginViewController");
  EXPECT_EQ(rt::Files::readAll(copy).value(), "kept") << "an existing copy is never replaced";
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey("autoDoLogin"), "NO");
}

TEST_F(SVCSAppDelegateTest, TheNewestSavedUserSignsInByItselfUnlessItsTokenOrAutoLoginIsOff) {
  struct Case {
    const char* isAutoLogin;
    const char* token;
    int role;
    const char* root;
  };
  // The role picks the container: 2 leads to SVKETMainVC and 1 to SVKESMainVC. Each of the last
  // three rows breaks one condition, namely the flag, the token or the role, and falls back to the
  // login.
  const Case cases[] = {
      {"ture", "token-9002", 2, "SVKETMainVC"},
      {"ture", "token-9002", 1, "SVKESMainVC"},
      {"false", "token-9002", 2, "SVKECSLoginViewController"},
      {"ture", "", 2, "SVKECSLoginViewController"},
      {"ture", "token-9002", 4, "SVKECSLoginViewController"},
  };
  for (const Case& c : cases) {
    saveUser(c.isAutoLogin, c.token, c.role);
    // The session is shared between the rows, so its token is emptied to prove that the one found
    // later was set by this launch.
    SVKECSXYY::shareSingleton()->access_token.clear();
    SVCSAppDelegate delegate;
    EXPECT_EQ(launch(delegate), c.root) << c.isAutoLogin << " " << c.token << " " << c.role;
    if (std::string(c.root) != "SVKECSLoginViewController") {
      auto session = SVKECSXYY::shareSingleton();
      EXPECT_EQ(session->access_token, c.token);
      EXPECT_EQ(session->openid, "open-9002");
      EXPECT_EQ(session->userId, 9002);
      EXPECT_EQ(session->schoolId, 77);
      EXPECT_EQ(session->userName, "王老师");
    }
  }
}

TEST_F(SVCSAppDelegateTest, TheVersionCheckStartsOnTheFirstActivationOnly) {
  SVCSAppDelegate delegate;
  launch(delegate);
  delegate.applicationDidBecomeActive();
  auto checker = delegate.updateVersion();
  ASSERT_TRUE(checker);
  delegate.applicationDidBecomeActive();
  EXPECT_EQ(delegate.updateVersion(), checker);
  // Waiting for the request before counting keeps the count from being taken too early; two
  // activations must have led to one lookup.
  waitForRequests(SVKEUpDateVersion::kLookupPath, 1);
  EXPECT_EQ(server->log().entriesFor(SVKEUpDateVersion::kLookupPath).size(), 1u);

  // Ending the welcome by a direct call, with the login already in place, still leaves the login
  // as root.
  delegate.wellconUnlockerView();
  auto root = std::dynamic_pointer_cast<ui::NavigationController>(delegate.window()->rootViewController());
  ASSERT_TRUE(root);
  EXPECT_EQ(root->viewControllers().front()->className(), "SVKECSLoginViewController");
}

}  // namespace
