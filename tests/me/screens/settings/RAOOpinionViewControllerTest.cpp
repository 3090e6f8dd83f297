/*
 * Checks the feedback form in two layers: first the static rules for the form, the contact and the
 * site's reply, which need no server, then the screen itself with the feedback routes installed.
 * Opening the screen fetches a captcha, whose cookie the session's manager keeps. Sending passes
 * the fields through the manager's check and posts them, and the outcome comes back as an alert.
 * Only an accepted form closes the screen, once its alert has been answered.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/session/UserSession.h"
#include "me/feedback/FeedbackManager.h"
#include "me/screens/settings/RAOOpinionViewController.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/FeedbackRoutes.h"

namespace {

using me::FeedbackForm;
using me::FeedbackManager;

TEST(FeedbackCheckTest, TheFirstProblemOfTheFormIsNamed) {
  // The limit includes 500 itself: 500 letters pass, and one more is refused.
  const std::string five00(500, 'a');
  struct Case {
    FeedbackForm form;
    std::optional<std::string> problem;
  };
  // The fields are content, contact and captcha, in that order. Each refused form breaks a single
  // rule, so its message can come from no other.
  const Case cases[] = {
      {{"", "13800000000", "1"}, "反馈内容为空"},
      {{five00, "13800000000", "1"}, std::nullopt},
      {{five00 + "b", "13800000000", "1"}, "字数不能多于500"},
      {{"好", "", "1"}, "电话号码不能为空"},
      {{"好", "13800000000", ""}, "验证码不能为空"},
      {{"好", "12345678", "1"}, "电话号码格式不正确"},
  };
  for (const auto& c : cases) {
    // Traces the length, since the text itself would fill a failure message with 500 letters.
    SCOPED_TRACE(c.form.content.size());
    EXPECT_EQ(FeedbackManager::checkFeedback(c.form), c.problem);
  }
}

TEST(FeedbackCheckTest, ContactsMustBeAMobileOrALandlineWithItsAreaCode) {
  // A landline here is an area code of three or four digits, a dash and seven or eight digits. An
  // extension may follow, and the dash before it is accepted even with nothing after it.
  for (const char* accepted : {"021-87654321-123", "0755-7654321", "13912345678", "010-1234567-"}) {
    EXPECT_TRUE(FeedbackManager::isContact(accepted)) << accepted;
  }
  // In order: no area code, no digits at all, six digits after the area code, a twelve-digit
  // mobile, a letter in the extension and a ten-digit mobile.
  for (const char* refused : {"87654321", "-", "0755-765432", "139123456789", "0755-7654321-12a", "1391234567"}) {
    EXPECT_FALSE(FeedbackManager::isContact(refused)) << refused;
  }
}

TEST(FeedbackCheckTest, TheReplyCodeFollowsTheFirstColonUpToTheBrace) {
  // For {"result":-1} the code is the -1 between the colon and the brace. Without the closing
  // brace there is no code, so even a 1 is not accepted. An unknown code such as 7 gives false
  // with an empty text.
  const std::pair<const char*, std::pair<bool, std::string>> cases[] = {
      {"{\"result\":1}", {true, "反馈成功"}},       {"{\"result\":-1}", {false, "验证码错误"}},
      {"{\"result\":-2}", {false, "服务器异常"}},   {"{\"result\":-3}", {false, "字数超过500个"}},
      {"{\"result\":7}", {false, ""}},              {"no code", {false, ""}},
      {"{\"result\":1", {false, ""}},
  };
  for (const auto& [reply, expected] : cases) EXPECT_EQ(FeedbackManager::replyText(reply), expected) << reply;
}

TEST(FeedbackCheckTest, TheFormMovesUpByTheFixedAmountsOfItsScreen) {
  EXPECT_EQ(RAOOpinionViewController::formShift(568, false, 216), 0);
  EXPECT_EQ(RAOOpinionViewController::formShift(568, true, 216), 66);
  EXPECT_EQ(RAOOpinionViewController::formShift(568, true, 253), 101);
  EXPECT_EQ(RAOOpinionViewController::formShift(480, false, 216), 16);
  EXPECT_EQ(RAOOpinionViewController::formShift(480, false, 253), 51);
  // The step lies between 220 and 221. Crossing it adds 35, from 146 to 181, just as going from
  // 216 to 253 does above: 66 to 101 and 16 to 51.
  EXPECT_EQ(RAOOpinionViewController::formShift(480, true, 220), 146);
  EXPECT_EQ(RAOOpinionViewController::formShift(480, true, 221), 181);
}

class RAOOpinionViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Routes and site address must be ready before the form is made, because showing it already
    // asks for a captcha.
    routes = backend::FeedbackRoutes::install(*server);
    FeedbackManager::setSiteBaseURL(server->endpoints().webBaseURL());
    form = show(ui::ViewController::make<RAOOpinionViewController>());
    // Waiting for the first picture means that each test starts with one captcha session, which
    // the counts of 2 and 3 below build on.
    ASSERT_TRUE(pumpUntil([&] { return form->captchaImageView()->image() != nullptr; }));
  }
  void TearDown() override {
    // The form is let go before the base class tears down what it set up. The site address is
    // static, so it must not keep pointing at this test's server.
    form.reset();
    FeedbackManager::setSiteBaseURL("");
    ScreenTest::TearDown();
  }
  // This is the same manager the form uses, so the cookie read here is the one the screen fetched.
  FeedbackManager& manager() { return UserSession::current()->component<FeedbackManager>(); }
  void fill(const std::string& content, const std::string& contact, const std::string& captcha) {
    form->contentView()->setText(content);
    form->contactField()->setText(contact);
    form->captchaField()->setText(captcha);
  }
  std::shared_ptr<ui::AlertView> alertShown() {
    // A timeout gives null, which the callers' ASSERT_NE turns into a failure.
    if (!pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; })) return nullptr;
    return ui::AlertView::topVisibleAlert();
  }

  std::shared_ptr<backend::FeedbackRoutes> routes;
  std::shared_ptr<RAOOpinionViewController> form;
};

TEST_F(RAOOpinionViewControllerTest, OnlyTheLatestCaptchaIsShownAndItsCookieKept) {
  EXPECT_EQ(form->title(), "意见反馈");
  EXPECT_EQ(manager().captchaCookie(), routes->captchaSessions().back());
  // The first renewal is held at the stand-in until the second has been
  // answered, so its reply (a newer session) comes last.
  server->faults().inject(backend::HttpFault::Delay, "/captcha/index", 1);
  form->changeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  // Makes sure the delay has caught the first renewal. Otherwise the second tap's request could be
  // the one held.
  ASSERT_TRUE(pumpUntil([&] { return server->faults().applied() == 1; }));
  form->changeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  // SetUp used the first session and the held request has none yet, so the second renewal gets
  // feedback-2.
  ASSERT_TRUE(pumpUntil([&] { return manager().captchaCookie() == "feedback-2"; }));
  // Lets the held request go on; it becomes the third session.
  server->faults().clear();
  ASSERT_TRUE(pumpUntil([&] { return routes->captchaSessions().size() == 3; }));
  // The held request's reply, heard now, changes nothing.
  ASSERT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; }));
  // With nothing in flight the late reply has arrived, and the drain runs what it queued. Checking
  // earlier could pass simply because the reply had not come yet.
  rt::RunLoop::main().drain();
  EXPECT_EQ(manager().captchaCookie(), "feedback-2") << "the earlier request's reply is ignored";
}

TEST_F(RAOOpinionViewControllerTest, ARefusedFormShowsItsProblemAndRenewsTheCaptcha) {
  // Content and captcha are filled in, so the contact is the only problem: 123 is neither a mobile
  // nor a landline.
  fill("意见", "123", "x");
  form->sendButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  auto alert = alertShown();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "电话号码格式不正确");
  EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});
  EXPECT_TRUE(pumpUntil([&] { return routes->captchaSessions().size() == 2; }));
  // The check comes before posting, so a refused form never reaches the site.
  EXPECT_TRUE(routes->feedbacks().empty());
}

TEST_F(RAOOpinionViewControllerTest, AnAcceptedFormIsPostedWithTheCookieAndClosesAfterItsAlert) {
  auto opener = topScreen();
  fill("很好用", "0755-7654321", backend::FeedbackRoutes::kCaptchaCode);
  form->sendButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  auto alert = alertShown();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "反馈成功");
  ASSERT_EQ(routes->feedbacks().size(), 1u);
  const rt::Json sent = routes->feedbacks().front();
  EXPECT_EQ(sent.value("typeId", ""), "24");
  EXPECT_EQ(sent.value("typeName", ""), "iPhone_莱帕");
  EXPECT_EQ(sent.value("content", ""), "很好用");
  EXPECT_EQ(sent.value("contact", ""), "0755-7654321");
  EXPECT_EQ(sent.value("ValidNumber", ""), backend::FeedbackRoutes::kCaptchaCode);
  EXPECT_TRUE(sent.contains("uin") && sent.contains("uname"));
  EXPECT_EQ(topScreen(), form) << "the form waits for the alert";
  alert->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_NE(topScreen(), form);
}

TEST_F(RAOOpinionViewControllerTest, TheSitesRefusalsShowAndOtherRepliesShowNothing) {
  fill("很好用", "13912345678", "0000");
  form->sendButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  auto alert = alertShown();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "验证码错误");
  alert->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  // Unlike an accepted form, a refused one stays open after its alert, with its fields still there
  // to correct.
  EXPECT_EQ(topScreen(), form);

  // An unknown code reaches the form as nothing to show.
  routes->setNextReply("{\"result\":9}");
  // Being empty until the callback runs, it tells "no answer yet" apart from an answer of false
  // with no text.
  std::optional<std::pair<bool, std::string>> told;
  // Goes straight to the manager, because a reply with nothing to show leaves no alert on the
  // screen to wait for.
  manager().sendFeedback({"很好用", "13912345678", "0000"},
                         [&](bool accepted, const std::string& text) { told.emplace(accepted, text); });
  ASSERT_TRUE(pumpUntil([&] { return told.has_value(); }));
  EXPECT_EQ(*told, std::make_pair(false, std::string()));

  // A dropped connection brings no reply to read a code from, so the failure has a message of its
  // own. The fields still hold the values filled in above, so the form passes its check and is
  // sent.
  server->faults().inject(backend::HttpFault::ResetConnection, "/About/ReportFeedback", 1);
  form->clickSendbutton();
  alert = alertShown();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "反馈信息失败");
}

TEST_F(RAOOpinionViewControllerTest, ThePlaceholderShowsWhileTheContentIsEmpty) {
  EXPECT_EQ(form->placeholderLabel()->text(), RAOOpinionViewController::kPlaceholder);
  form->contentView()->setText("有");
  // The test calls the delegate methods itself after setting the text. The label is updated both
  // on a change and at the end of editing, and one of each is tried here.
  form->textViewDidChange(*form->contentView());
  EXPECT_EQ(form->placeholderLabel()->text(), "");
  form->contentView()->setText("");
  form->textViewDidEndEditing(*form->contentView());
  EXPECT_EQ(form->placeholderLabel()->text(), RAOOpinionViewController::kPlaceholder);
}

}  // namespace
