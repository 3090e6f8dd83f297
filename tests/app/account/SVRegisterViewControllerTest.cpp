/*
 * Tests registration from the login screen onwards: the form's own checks, the signed request, the
 * alerts and the return to login with the new account filled in. The fixture reaches the form by
 * tapping through a real login screen, because a successful registration hands its account back to
 * that same screen. The form locks while a request is out; a failure unlocks it, whereas after a
 * success it stays locked until the alert is answered and the screen leaves. Server faults and a
 * second server with a different salt produce the failures.
 */
#include "app/account/SVRegisterViewController.h"

#include "app/account/SVServerProtocolViewController.h"
#include "app/account/SVUserLoginViewController.h"
#include "platform/ui/web/WebView.h"
#include "request/core/RequestHosts.h"
#include "tests/app/account/AccountScreenTestSupport.h"

namespace {

class SVRegisterViewControllerTest : public account_test::AccountScreenTest {
 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    login = show(ui::ViewController::make<SVUserLoginViewController>());
    ASSERT_TRUE(login->tmpButton1()->tap());
    // Waits for root, login and registration to be on the stack. Only then is the top controller
    // the registration screen that the cast expects.
    ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 3; }));
    rt::RunLoop::main().drain();
    screen = std::dynamic_pointer_cast<SVRegisterViewController>(navigation->topViewController());
    ASSERT_TRUE(screen);
  }
  void fill(const std::string& name, const std::string& password, const std::string& repeat) {
    screen->tmpTextField_realName()->setText(name);
    screen->tmpTextField_passWd()->setText(password);
    screen->tmpTextField_passWd1()->setText(repeat);
  }
  // Taps register and waits for the registration service's answer.
  void registerAndWait() {
    // Despite its name, btmBack_Login is the button that submits the form.
    ASSERT_TRUE(screen->btmBack_Login()->tap());
    EXPECT_FALSE(screen->backGroundView()->isUserInteractionEnabled()) << "the form locks while it is sent";
    ASSERT_TRUE(waitForAlert());
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<SVUserLoginViewController> login;
  std::shared_ptr<SVRegisterViewController> screen;
};

TEST_F(SVRegisterViewControllerTest, TheFirstFailingCheckIsShownAndItsFieldTakesTheFocus) {
  // Eleven characters, one over the limit. In UTF-8 each takes three bytes, so the limit of ten
  // must be counted in characters: "李雷" is six bytes long but only two characters.
  const std::string elevenChars = "李雷韩梅梅李雷韩梅梅李";
  struct Row {
    std::string name, password, repeat, message;
    int focus;  // 1 name, 2 password, 3 repeat
  };
  // Each row breaks one rule and keeps the others, so the message can come from one check only.
  // The names are too short, too long, mixed with a letter or digit, or empty. The passwords have
  // 5 and 17 characters, one outside either end of 6 to 16, or contain an underscore.
  const std::vector<Row> rows{
      {"李", "abc123", "abc123", "姓名为2-10个汉字", 1},
      {elevenChars, "abc123", "abc123", "姓名为2-10个汉字", 1},
      {"李a", "abc123", "abc123", "姓名为2-10个汉字", 1},
      {"李1", "abc123", "abc123", "姓名为2-10个汉字", 1},
      {"", "abc123", "abc123", "姓名为2-10个汉字", 1},
      {"李雷", "abc12", "abc12", "密码为6-16位字母加数字组合", 2},
      {"李雷", "abcdefgh123456789", "abcdefgh123456789", "密码为6-16位字母加数字组合", 2},
      {"李雷", "abc_123", "abc_123", "密码为6-16位字母加数字组合", 2},
      {"李雷", "abc123", "abc124", "两次密码不一致", 3},
  };
  const std::vector<std::shared_ptr<ui::TextField>> fields{
      screen->tmpTextField_realName(), screen->tmpTextField_passWd(), screen->tmpTextField_passWd1()};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name + " / " + row.password + " / " + row.repeat);
    fill(row.name, row.password, row.repeat);
    ASSERT_TRUE(screen->btmBack_Login()->tap());
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(topAlert().title, "提示");
    EXPECT_EQ(topAlert().message, row.message);
    EXPECT_EQ(topAlert().buttons, std::vector<std::string>{"关闭"});
    // The number of the failing field is kept while the alert is up. Answering uses it to set the
    // focus and resets it to 0.
    EXPECT_EQ(screen->scanfNumber(), row.focus);
    answerAlert();
    // Field numbers start at 1 and the vector at 0, so focus 2 is fields[1], the password.
    EXPECT_TRUE(fields[static_cast<std::size_t>(row.focus - 1)]->isFirstResponder());
    EXPECT_EQ(screen->scanfNumber(), 0);
  }
  EXPECT_EQ(server->log().size(), 0u);
}

TEST_F(SVRegisterViewControllerTest, WithoutConsentTheButtonIsDisabledAndNothingHappens) {
  fill("李雷", "abc123", "abc123");
  // Consent is given when the form opens, so the first tap withdraws it and the second gives it
  // back.
  ASSERT_TRUE(screen->consentBox()->tap());
  EXPECT_FALSE(screen->Bxieyi());
  EXPECT_FALSE(screen->btmBack_Login()->isEnabled());
  // Calls the handler directly, as a disabled button would not pass a tap on. The form is filled
  // in correctly, so missing consent is the only thing that can stop it.
  screen->pressRegister();
  EXPECT_EQ(alertCount(), 0u);
  ASSERT_TRUE(screen->consentBox()->tap());
  EXPECT_TRUE(screen->btmBack_Login()->isEnabled());
}

TEST_F(SVRegisterViewControllerTest, ASignedRegistrationHandsTheNewAccountToTheLoginScreen) {
  // The first pass uses the form from SetUp and leaves the sex at its preset value, male. It ends
  // on the login screen, from where the second pass opens a new form and picks female.
  for (bool female : {false, true}) {
    SCOPED_TRACE(female ? "female" : "male untouched");
    if (female) {
      ASSERT_TRUE(login->tmpButton1()->tap());
      ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 3; }));
      rt::RunLoop::main().drain();
      screen = std::dynamic_pointer_cast<SVRegisterViewController>(navigation->topViewController());
      ASSERT_TRUE(screen->btnBack_woman()->tap());
      EXPECT_TRUE(screen->btnBack_woman()->isSelected());
      EXPECT_FALSE(screen->btnBack_man()->isSelected());
    }
    // Empties the log so that each pass finds exactly one registration request.
    server->log().clear();
    // Leaves an old password on the login screen, so that finding the field empty afterwards shows
    // it was cleared.
    login->passWordTextField()->setText("typed before");
    fill("韩梅梅", "abc123", "abc123");
    registerAndWait();

    const auto calls = server->log().entriesFor("/Register/RegisterUser");
    ASSERT_EQ(calls.size(), 1u);
    const std::string sex = female ? "0" : "1";
    // The code is worked out again from the same name, sex and password with the server's salt.
    // The sex is therefore part of the signature, and "0" and "1" give different codes.
    EXPECT_EQ(calls[0].form, (backend::HttpFields{
                                 {"realName", "韩梅梅"},
                                 {"sex", sex},
                                 {"passWd", "abc123"},
                                 {"code", backend::HttpBackend::registrationCode("韩梅梅", sex, "abc123",
                                                                                 server->registrationSalt())}}));
    const std::string account = screen->registeredAccount();
    // An empty account stops the test here, as std::stoll would throw on it.
    ASSERT_FALSE(account.empty());
    EXPECT_EQ(server->data().user(std::stoll(account))->realName, "韩梅梅");
    EXPECT_EQ(topAlert().title, "恭喜您注册成功");
    EXPECT_EQ(topAlert().message, "账号:" + account + " \n姓名:韩梅梅");
    // Unlike after a failure, the form stays locked, so the same entries cannot be sent a second
    // time while the success alert is up.
    EXPECT_FALSE(screen->backGroundView()->isUserInteractionEnabled());

    answerAlert();
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == login; }));
    EXPECT_EQ(login->userIdTextField()->text(), account);
    EXPECT_EQ(login->passWordTextField()->text(), "");
  }
}

TEST_F(SVRegisterViewControllerTest, EveryRefusedOrFailedRegistrationIsReportedAndUnlocksTheForm) {
  // A registration service that signs with another salt refuses with errcode 401.
  backend::HttpBackend::Config config;
  config.registrationSalt = "00000000000000000000000000000000ff";
  auto started = backend::HttpBackend::start(config);
  ASSERT_TRUE(started.ok());
  // Keeps the second server running to the end of the test, since the first case points the
  // registration host at it.
  auto strict = std::move(started.value());

  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string title;
    std::string message;
  };
  // The cases run in this order on one form. The first changes the registration host and the
  // second puts it back, so the faults set from then on reach the fixture's server.
  const std::vector<Case> cases{
      {"non-zero errcode",
       [&] {
         // Copies the current hosts and replaces only the one for registration, leaving the other
         // services where they were.
         auto hosts = RequestHosts::current();
         hosts.registrationBaseURL = strict->endpoints().registrationBaseURL();
         RequestHosts::configure(hosts);
       },
       "", "bad signature"},
      {"no envelope",
       [&] {
         RequestHosts::configure(request_test::hostsOf(server->endpoints()));
         server->faults().inject(backend::HttpFault::MissingEnvelope, "/Register/RegisterUser", 1);
       },
       "", "注册失败，请重新注册"},
      {"server error", [&] { server->faults().inject(backend::HttpFault::Status500, "/Register/RegisterUser", 1); },
       "", "注册失败，请重新注册"},
      {"connection reset",
       [&] { server->faults().inject(backend::HttpFault::ResetConnection, "/Register/RegisterUser", 1); }, "",
       "注册失败，请重新注册"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    fill("李雷", "abc123", "abc123");
    registerAndWait();
    // Failures come without a title. A refusal shows the server's own message, and the other cases
    // share one general text.
    EXPECT_EQ(topAlert().title, c.title);
    EXPECT_EQ(topAlert().message, c.message);
    // The form must be usable again, because the next case fills in and submits the same screen.
    EXPECT_TRUE(screen->backGroundView()->isUserInteractionEnabled());
    answerAlert();
    EXPECT_EQ(navigation->topViewController(), screen);
  }
}

TEST_F(SVRegisterViewControllerTest, TheTermsLinkShowsTheShippedTermsPage) {
  ASSERT_TRUE(screen->termsLink()->tap());
  // The fourth controller is the terms page, on top of root, login and registration.
  ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 4; }));
  auto terms = std::dynamic_pointer_cast<SVServerProtocolViewController>(navigation->topViewController());
  ASSERT_TRUE(terms);
  ASSERT_TRUE(terms->webView());
  const std::string url = terms->webView()->request().url;
  EXPECT_TRUE(url.starts_with("file://")) << url;
  EXPECT_TRUE(url.ends_with("/rule.html")) << url;
  EXPECT_TRUE(std::filesystem::exists(url.substr(std::string("file://").size())));
}

}  // namespace
