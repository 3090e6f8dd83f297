/*
 * Exercises the login screen through its fields, its button and its failure callback. The fixture
 * shows a fresh screen for each test; loginWith() runs a whole login and returns once an alert is
 * up or the screen has gone. expectIdle() states what the screen must look like whenever no login
 * is running, and the tests come back to it after refusals and failures. An alert has to be
 * answered before the next attempt, since the tests count those still open.
 */
#include "app/account/SVUserLoginViewController.h"

#include "foundation/session/UserSession.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/app/account/AccountScreenTestSupport.h"

namespace {

class SVUserLoginViewControllerTest : public account_test::AccountScreenTest {
 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    // Saved before the screen is made, because the account field is filled from it when the screen
    // opens.
    SVUserController::SObject()->saveUserName("last-typed");
    screen = show(ui::ViewController::make<SVUserLoginViewController>());
  }
  // The resting state: the button can be tapped, the loading label is hidden, the account can be
  // edited and the cover shown during a login is out of the view tree.
  void expectIdle() const {
    EXPECT_TRUE(screen->tmpButton()->isEnabled());
    EXPECT_FALSE(screen->tmpButton1()->isHidden());
    EXPECT_TRUE(screen->labelLoading()->isHidden());
    EXPECT_TRUE(screen->userIdTextField()->isUserInteractionEnabled());
    EXPECT_EQ(screen->view()->viewWithTag(SVUserLoginViewController::kCycleBackgroundTag), nullptr);
  }
  // Types both entries, taps "登录" and waits for the outcome: an alert, or
  // the screen gone from the stack.
  void loginWith(const std::string& account, const std::string& password) {
    screen->userIdTextField()->setText(account);
    screen->passWordTextField()->setText(password);
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // checks still run.
    ASSERT_TRUE(screen->tmpButton()->tap());
    ASSERT_TRUE(pumpUntil([&] { return alertCount() > 0 || navigation->topViewController() != screen; }));
    // Runs what the outcome itself has queued, so that callers see the settled screen.
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<SVUserLoginViewController> screen;
};

TEST_F(SVUserLoginViewControllerTest, StartsWithTheLastAccountAndHidesTheBar) {
  EXPECT_EQ(screen->userIdTextField()->text(), "last-typed");
  EXPECT_TRUE(screen->passWordTextField()->isSecureTextEntry());
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  EXPECT_EQ(screen->viewContent()->frame().minY(), 210);
  expectIdle();
}

TEST_F(SVUserLoginViewControllerTest, EmptyEntriesAreRefusedAndTheEntriesAreTrimmedFirst) {
  struct Case {
    const char* account;
    const char* password;
    std::string trimmedAccount;
    std::string message;
    bool accountFocused;
  };
  const std::vector<Case> cases{
      {"   ", "", "", "用户名不能为空,请输入用户名", true},
      {"\t ", "secret", "", "用户名不能为空,请输入用户名", true},
      {"  pupil \t", " \n\t ", "pupil", "密码不能为空，请输入密码", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    screen->userIdTextField()->setText(c.account);
    screen->passWordTextField()->setText(c.password);
    ASSERT_TRUE(screen->tmpButton()->tap());
    // Trimming is written back into the field, even when the entry is then refused: "  pupil \t"
    // shows as "pupil".
    EXPECT_EQ(screen->userIdTextField()->text(), c.trimmedAccount);
    // Stays at one in each round because answerAlert() below has closed the alert of the round
    // before.
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(topAlert().title, "温馨提示");
    EXPECT_EQ(topAlert().message, c.message);
    EXPECT_EQ(topAlert().tag, 104);
    // The focus goes to the entry at fault. With both blank, as in the first case, the account is
    // reported and the password is not mentioned.
    EXPECT_EQ(screen->userIdTextField()->isFirstResponder(), c.accountFocused);
    EXPECT_EQ(screen->passWordTextField()->isFirstResponder(), !c.accountFocused);
    answerAlert();
    expectIdle();
  }
  // The last case leaves "pupil" and a blank password in the fields, so a direct call is refused
  // as well.
  EXPECT_FALSE(screen->login());
}

TEST_F(SVUserLoginViewControllerTest, RefusedLoginsAgainstTheStandInShowTheScreensOwnTexts) {
  struct Case {
    const char* account;
    const char* password;
    std::string message;
    long tag;
  };
  const std::vector<Case> cases{
      {login_test::kAccount, "wrong", "您的用户名和密码不匹配，请重新输入", 101},
      {"nobody", "secret", "用户名不存在,请重新输入", 103},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    // Padding is added around both entries, so " nobody " and "secret\n" have to be taken as
    // "nobody" and "secret".
    loginWith(std::string(" ") + c.account + " ", std::string(c.password) + "\n");
    EXPECT_EQ(screen->userIdData(), c.account);
    EXPECT_EQ(screen->passwordData(), c.password);
    EXPECT_EQ(topAlert().message, c.message);
    EXPECT_EQ(topAlert().tag, c.tag);
    // With no delegate set, the answer to this alert triggers nothing further.
    EXPECT_FALSE(topAlert().hasDelegate);
    expectIdle();
    answerAlert();
  }
  EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(SVUserLoginViewControllerTest, ASuccessfulLoginClosesTheScreen) {
  loginWith(login_test::kAccount, login_test::kPassword);
  // loginWith() returns on either outcome; no alert means that it ended because the screen left
  // the stack.
  EXPECT_EQ(alertCount(), 0u);
  EXPECT_EQ(navigation->topViewController(), root);
  EXPECT_EQ(UserSession::currentUserId(), std::to_string(pupil.userId));
}

// Calls the failure callback directly with each code, without a request, so codes that are hard to
// provoke through a login are covered too.
TEST_F(SVUserLoginViewControllerTest, EveryFailureCodeHasItsAlert) {
  struct Case {
    std::optional<long> code;  // nothing: a failure without an error
    std::string title;
    std::string message;       // "": no alert
    long tag;
    std::vector<std::string> buttons;
  };
  const std::string mismatch = "您的用户名和密码不匹配，请重新输入";
  const std::vector<Case> cases{
      {110007, "温馨提示", mismatch, 101, {"确定"}},
      {110006, "温馨提示", mismatch, 101, {"确定"}},
      {88888, "温馨提示", mismatch, 101, {"确定"}},
      {51, "温馨提示", "网络异常，请检查网络", 103, {"确定"}},
      {4, "", "", 0, {}},
      {1314, "温馨提示", "用户名不存在,请重新输入", 103, {"确定"}},
      {88889, "温馨提示", "服务器异常，请重新发送", 103, {"确定"}},
      {44444, "温馨提示", "服务器异常，请重新发送", 103, {"确定"}},
      {44445, "温馨提示", "server text", 103, {"确定"}},  // the login controller's own texts
      {44446, "温馨提示", "server text", 103, {"确定"}},
      {44447, "温馨提示", "server text", 103, {"确定"}},
      {44448, "温馨提示", "server text", 103, {"确定"}},
      {44449, "温馨提示", "server text", 103, {"确定"}},
      {std::nullopt, "提示", mismatch, 100, {"取消", "确定"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code ? std::to_string(*c.code) : "no error");
    // Drops the focus left by the round before, which would otherwise satisfy the focus check at
    // the end.
    screen->view()->endEditing(true);
    // The cover and the disabled button imitate a login in progress, so expectIdle() afterwards
    // proves that the callback undid both.
    screen->showCycleBackGround();
    screen->tmpButton()->setEnabled(false);
    std::optional<rt::Status> error;
    // Each error carries the same text. It may appear in the alert only for 44445 to 44449; the
    // other codes must show the screen's own wording.
    if (c.code) error = rt::Status::Error("server text", *c.code, "");
    screen->failedRequestDatas(nullptr, nullptr, error);
    expectIdle();
    // Code 4 brings the screen back to rest without a word, so there is no alert to answer.
    if (c.message.empty()) {
      EXPECT_EQ(alertCount(), 0u);
      continue;
    }
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(topAlert().title, c.title);
    EXPECT_EQ(topAlert().message, c.message);
    EXPECT_EQ(topAlert().tag, c.tag);
    EXPECT_EQ(topAlert().buttons, c.buttons);
    // Decided by the tag, not by the message: the failure without an error shows the same mismatch
    // text under tag 100 and leaves the focus alone.
    EXPECT_EQ(screen->userIdTextField()->isFirstResponder(), c.tag == 101);
    answerAlert();
  }
}

// Clears the password first and the account second, because the account's clear button does more:
// it also empties the password field and forgets all three defaults.
TEST_F(SVUserLoginViewControllerTest, ClearingTheAccountForgetsThePlainLoginDefaultsButNotTheSession) {
  auto& defaults = rt::UserDefaults::standard();
  for (const char* key : {"userId", "password", "doLoginName"}) defaults.setString(key, "x");
  defaults.setString("autoDoLogin", "YES");
  screen->passWordTextField()->setText("secret");

  ASSERT_TRUE(screen->passWordTextField()->becomeFirstResponder());
  ASSERT_TRUE(screen->passWordTextField()->tapClearButton());
  EXPECT_EQ(screen->passWordTextField()->text(), "");
  EXPECT_EQ(screen->userIdTextField()->text(), "last-typed");
  EXPECT_TRUE(defaults.objectForKey("password").is_null());
  // Clearing the password forgets that one default and switches automatic login off; the stored
  // user id stays.
  EXPECT_EQ(defaults.stringForKey("userId"), "x");
  EXPECT_EQ(defaults.stringForKey("autoDoLogin"), "NO");

  // Filled again because the first half emptied it; otherwise the check that clearing the account
  // empties it would prove nothing.
  screen->passWordTextField()->setText("secret");
  ASSERT_TRUE(screen->userIdTextField()->becomeFirstResponder());
  ASSERT_TRUE(screen->userIdTextField()->tapClearButton());
  EXPECT_EQ(screen->userIdTextField()->text(), "");
  EXPECT_EQ(screen->passWordTextField()->text(), "");
  for (const char* key : {"userId", "password", "doLoginName"}) EXPECT_TRUE(defaults.objectForKey(key).is_null()) << key;
  // The name kept by the user controller is separate from these defaults and survives, so it can
  // still be offered at the next opening.
  EXPECT_EQ(SVUserController::SObject()->loadUserName(), "last-typed");
}

TEST_F(SVUserLoginViewControllerTest, TheViewMovesUpWhileTheKeyboardIsUp) {
  ASSERT_TRUE(screen->userIdTextField()->becomeFirstResponder());
  // The whole view shifts by 130, not just the fields, and must return to exactly 0 when editing
  // ends.
  EXPECT_EQ(screen->view()->frame().minY(), -130);
  // A touch on the screen itself ends the editing; the handler needs neither touches nor an event
  // for that.
  screen->touchesEnded({}, nullptr);
  EXPECT_FALSE(screen->userIdTextField()->isFirstResponder());
  EXPECT_EQ(screen->view()->frame().minY(), 0);
}

}  // namespace
