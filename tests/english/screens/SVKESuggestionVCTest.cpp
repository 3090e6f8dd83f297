/*
 * Checks the feedback form: what it sends, what it refuses and how it keeps its fields. Opening
 * the form fetches a captcha, and sending goes through the form's own checks before any request
 * leaves. The server's answer then either closes the form after an alert or asks for a new
 * captcha. The tests count requests in the server log, so the number of sends is checked as well
 * as the messages. The move above the keyboard is a static function checked with plain numbers.
 */
#include "english/screens/feedback/SVKESuggestionVC.h"

#include "english/manager/EnglishManager.h"
#include "tests/english/screens/EnglishScreenTest.h"

namespace {

using english::EnglishManager;
using english_screen_test::EnglishScreenTest;

class SVKESuggestionVCTest : public EnglishScreenTest {
 protected:
  // Waits for the captcha request so that the form is not filled in and sent before its picture
  // has been asked for.
  std::shared_ptr<SVKESuggestionVC> open() {
    const std::size_t asked = server->log().entriesFor(EnglishManager::kCaptchaPath).size();
    auto form = show(ui::ViewController::make<SVKESuggestionVC>());
    waitForRequests(EnglishManager::kCaptchaPath, asked + 1);
    return form;
  }
  void fill(SVKESuggestionVC& form, const std::string& phone, const std::string& code) {
    form.suggestionTextView()->setText("听力题的音频放不出来");
    form.phoneNumberTextField()->setText(phone);
    form.checkCodeTextField()->setText(code);
  }
  // Gives an empty string when no alert is showing, so a missing alert fails the comparison
  // instead of crashing. The tap and the drain clear the alert away before the next one is looked
  // for.
  std::string dismissAlert() {
    auto alert = ui::AlertView::topVisibleAlert();
    if (!alert) return "";
    const std::string message = alert->message();
    alert->tapButtonAtIndex(0);
    rt::RunLoop::main().drain();
    return message;
  }
};

TEST_F(SVKESuggestionVCTest, TheFormGoesOutOnceWithTheKindChosenAndTheCaptchasCookie) {
  auto form = open();
  // The captcha is a picture the button shows (the stand-in's was not one).
  rt::RunLoop::main().drain();
  EXPECT_NE(form->checkCodeBtn()->imageForState(ui::ControlStateNormal), nullptr);
  EXPECT_EQ(form->selectedType(), "产品建议");
  EXPECT_TRUE(form->typeButton(0)->isSelected());
  form->pressProgramWrongBtn();
  EXPECT_EQ(form->selectedType(), "程序错误");
  EXPECT_FALSE(form->typeButton(0)->isSelected());

  fill(*form, "18512345678", backend::EnglishRoutes::kCaptchaCode);
  form->commitButton()->tap();
  form->commitButton()->tap();  // a second press while the first waits sends nothing
  waitForRequests(EnglishManager::kFeedbackPath, 1);
  // The wait is met by one request or more, so the exact count is what proves that the second
  // press was ignored.
  EXPECT_EQ(server->log().entriesFor(EnglishManager::kFeedbackPath).size(), 1u);
  const auto sent = routes->feedbacks();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["feedbackType"], "程序错误");
  EXPECT_EQ(sent[0]["uin"], std::to_string(modulePupil.userId));
  EXPECT_EQ(sent[0]["contact"], "18512345678");
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "反馈成功");
  EXPECT_EQ(alert->tag(), SVKESuggestionVC::kSuccessAlertTag);
  alert->tapButtonAtIndex(0);
  // The form closes on the alert's button, not when the answer arrives.
  EXPECT_NE(topScreen(), form) << "success closes the form";
}

TEST_F(SVKESuggestionVCTest, AWrongCaptchaClearsItsFieldAndFetchesANewOneKeepingTheRest) {
  auto form = open();
  fill(*form, "13912345678", "0000");
  form->commitButton()->tap();
  waitForRequests(EnglishManager::kFeedbackPath, 1);
  // The first captcha was fetched on opening; the second is the replacement after the wrong code.
  waitForRequests(EnglishManager::kCaptchaPath, 2);
  EXPECT_EQ(dismissAlert(), "验证码错误");
  EXPECT_EQ(form->checkCodeTextField()->text(), "");
  EXPECT_EQ(form->phoneNumberTextField()->text(), "13912345678");
  // Sending has to be possible again after a refusal, or the form would stay blocked.
  EXPECT_TRUE(form->enableRequest());

  // The form's own checks come before anything is sent.
  const std::pair<std::string, std::string> checks[] = {
      {"1721234567", "请输入正确的联系方式"}, {"", "联系方式不能为空"}};
  for (const auto& [phone, message] : checks) {
    fill(*form, phone, "4821");
    // The first number has ten digits and the second is empty; each gets its own message, and the
    // alert is closed before the next round.
    form->commitButton()->tap();
    EXPECT_EQ(dismissAlert(), message) << phone;
  }
  // The single entry is the wrong captcha's request from above, so the two refused numbers sent
  // nothing.
  EXPECT_EQ(server->log().entriesFor(EnglishManager::kFeedbackPath).size(), 1u);
}

TEST_F(SVKESuggestionVCTest, TheTextStopsAtThreeHundredCharactersButDeletingStillWorks) {
  auto form = open();
  auto text = form->suggestionTextView();
  std::string full;
  // Each of these characters takes three bytes in UTF-8, so the text is 300 characters but 900
  // bytes; the limit has to count characters.
  for (int i = 0; i < 300; ++i) full += "字";
  text->setText(full);
  text->typeText("多");
  EXPECT_EQ(dismissAlert(), "反馈内容长度都不能超过300");
  EXPECT_EQ(text->text(), full);
  // Deleting brings the text to 299, so one more character fits and fills it to 300 again.
  EXPECT_TRUE(text->deleteBackward());
  EXPECT_TRUE(text->typeText("a"));

  // The fields rise above the keyboard; the form goes back down once it is lower.
  EXPECT_EQ(SVKESuggestionVC::offsetForKeyboard(315, 260, 0), 55);
  EXPECT_EQ(SVKESuggestionVC::offsetForKeyboard(400, 260, 200), 200);
  EXPECT_EQ(SVKESuggestionVC::offsetForKeyboard(315, 330, 55), 0);
}

}  // namespace
