/*
 * Opens the profile edit dialog in its different types inside a plain host view and works its
 * fields and buttons as a user would. An accepted entry reaches a recording delegate as a small
 * JSON object and closes the dialog; a refused one shows an alert and leaves the dialog open.
 * Alerts are shared by the whole process, so each has to be answered or dismissed before the next
 * check. No server or navigation is involved.
 */
#include "me/views/SVMSModifyView.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/time/Date.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

namespace {

// Keeps what the dialogs hand over. Both vectors grow together, so equal indexes belong to one
// call; the table tests clear only commits between cases and therefore do not read dialogs.
class RecordingHost : public ModifyDelegate {
 public:
  void commitToModify(const rt::Json& values, const std::shared_ptr<SVMSModifyView>& modifyView) override {
    commits.push_back(values);
    dialogs.push_back(modifyView);
  }
  std::vector<rt::Json> commits;
  // Holding the dialogs here keeps them alive after they have left the host, so that their tag can
  // still be read.
  std::vector<std::shared_ptr<SVMSModifyView>> dialogs;
};

class SVMSModifyViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected positions depend on this size: a centred panel has its middle at 160, 284, and
    // a panel of height 210 at the bottom starts at 568 - 210 = 358.
    host = ui::View::create(ui::RectMake(0, 0, 320, 568));
    delegate = std::make_shared<RecordingHost>();
  }
  void TearDown() override {
    // Visible alerts do not belong to the fixture and would stay for the next test, where
    // answeredAlert() would take them for its own.
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
  }

  // Opens a dialog of the given type with userInfo as its starting value. The delegate is set
  // before the dialog is shown. The tag is 1000 plus the type, by which the password test
  // recognises its dialog again as 1005.
  std::shared_ptr<SVMSModifyView> show(int type, const rt::Json& userInfo) {
    auto dialog = SVMSModifyView::create(host->frame(), type);
    dialog->setDelegate(delegate);
    dialog->setTag(1000 + type);
    dialog->showInView(host, "", userInfo);
    return dialog;
  }
  // A failed ASSERT leaves only this helper, not the calling test, and it requires a void return
  // type. Callers make the field first responder before they type.
  static void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    ASSERT_TRUE(field->typeText(text));
  }
  // The message of the one alert shown, which is answered; "" when none.
  static std::string answeredAlert() {
    const auto alerts = ui::AlertView::visibleAlerts();
    if (alerts.empty()) return "";
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "温馨提示");
    EXPECT_EQ(alerts[0]->buttonTitles(), std::vector<std::string>{"确定"});
    const std::string message = alerts[0]->message();
    alerts[0]->tapButtonAtIndex(0);
    // The tap is followed by a drain so that the alert has gone before the next call looks. An
    // empty return value therefore also serves as the check that nothing was refused.
    rt::RunLoop::main().drain();
    return message;
  }

  std::shared_ptr<ui::View> host;
  std::shared_ptr<RecordingHost> delegate;
};

TEST_F(SVMSModifyViewTest, ThePasswordDialogHandsOverWhatWasTypedAndRefusesNothing) {
  auto dialog = show(SVMSModifyView::kTypePassword, nullptr);
  ASSERT_EQ(dialog->superview(), host);
  EXPECT_TRUE(dialog->textField()->isSecureTextEntry());
  EXPECT_EQ(dialog->textField()->placeholder(), "请输入旧密码");
  const ui::Rect panel = dialog->mainView()->frame();
  EXPECT_EQ(panel.size.width, 271);
  EXPECT_EQ(panel.size.height, 95);
  EXPECT_EQ(panel.midX(), 160);
  EXPECT_EQ(panel.midY(), 284);

  // The first tap comes with the field still empty. The same dialog is used again afterwards, so
  // the refusal must leave it in working order.
  ASSERT_TRUE(dialog->okButton()->tap());
  EXPECT_EQ(answeredAlert(), "请输入密码");
  EXPECT_TRUE(delegate->commits.empty());
  EXPECT_EQ(dialog->superview(), host) << "a refused entry keeps the dialog open";

  ASSERT_TRUE(dialog->textField()->becomeFirstResponder());
  type(dialog->textField(), "secret1");
  ASSERT_TRUE(dialog->okButton()->tap());
  EXPECT_EQ(answeredAlert(), "");
  ASSERT_EQ(delegate->commits.size(), 1u);
  // The old password is passed on as typed; this dialog does not judge whether it is right.
  EXPECT_EQ(delegate->commits[0], (rt::Json{{"password", "secret1"}}));
  EXPECT_EQ(delegate->dialogs[0], dialog);
  EXPECT_EQ(delegate->dialogs[0]->tag(), 1005);
  EXPECT_EQ(dialog->superview(), nullptr);
}

TEST_F(SVMSModifyViewTest, TheNewPasswordDialogChecksLengthSamenessAndAgreementInThatOrder) {
  struct Case {
    const char* first;
    const char* second;
    std::string refusal;  // "" when handed over
  };
  // Five characters are refused and six pass. The second row differs in length and also disagrees,
  // yet gets the length message, so the length is checked before the agreement. The third row
  // agrees with itself but equals the old password handed to show().
  const std::vector<Case> cases{
      {"abc12", "abc12", "请输入新密码"},
      {"abc123", "abc12", "请输入新密码"},
      {"secret1", "secret1", "新密码与旧密码不能相同，请重新输入"},
      {"abc123", "abc124", "两次密码不相同,请重新输入"},
      // Lengths count UTF-16 units: six Chinese characters pass.
      {"新的密码六个", "新的密码六个", ""},
      {"abc123", "abc123", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    delegate->commits.clear();
    // For this type the starting value is the old password. It serves only for the comparison and
    // must not appear in a field.
    auto dialog = show(SVMSModifyView::kTypeNewPassword, "secret1");
    EXPECT_EQ(dialog->mainView()->frame().size.height, 130);
    EXPECT_EQ(dialog->oldPwdText()->text(), "");
    ASSERT_TRUE(dialog->oldPwdText()->becomeFirstResponder());
    // oldPwdText() takes the first entry of the new password and newPwdText() its repetition,
    // despite their names.
    type(dialog->oldPwdText(), c.first);
    ASSERT_TRUE(dialog->newPwdText()->becomeFirstResponder());
    type(dialog->newPwdText(), c.second);

    ASSERT_TRUE(dialog->okButton()->tap());
    EXPECT_EQ(answeredAlert(), c.refusal);
    if (c.refusal.empty()) {
      ASSERT_EQ(delegate->commits.size(), 1u);
      EXPECT_EQ(delegate->commits[0], (rt::Json{{"newPwd", c.second}}));
      EXPECT_EQ(dialog->superview(), nullptr);
    } else {
      EXPECT_TRUE(delegate->commits.empty());
      // A refused dialog is still in the host and would lie under the one of the next case, so it
      // is closed by hand.
      dialog->toDismiss();
    }
  }
}

TEST_F(SVMSModifyViewTest, CancelAndTheDimmingLayerCloseWithoutTellingTheHost) {
  for (bool viaBackground : {false, true}) {
    SCOPED_TRACE(viaBackground ? "dimming layer" : "cancel");
    // The field is filled beforehand so that there is something to hand over; an empty one would
    // not show that closing discards it.
    auto dialog = show(SVMSModifyView::kTypePassword, "typed");
    EXPECT_EQ(dialog->textField()->text(), "typed");
    ASSERT_TRUE(viaBackground ? dialog->backgroud()->tap() : dialog->cancelButton()->tap());
    EXPECT_EQ(dialog->superview(), nullptr);
    // The host must be entirely empty: a dimming layer left behind would also count as a subview.
    EXPECT_TRUE(host->subviews().empty());
  }
  EXPECT_TRUE(delegate->commits.empty());
}

TEST_F(SVMSModifyViewTest, TheSexDialogStartsFromTheGivenValueAndHandsOverANumber) {
  struct Case {
    rt::Json initial;
    int tapTag;     // 0: no tap
    int expected;   // -1: refused
  };
  // 1 or 男 starts with the boy chosen, 0 or 女 with the girl. An empty text, another number or null
  // chooses neither and is refused on OK unless a button is tapped first. A tap overrides the
  // start: from 1, the girl button gives 0.
  const std::vector<Case> cases{
      {"1", 0, 1},        {"男", 0, 1},  {"0", 0, 0},   {"女", 0, 0},
      {"", 0, -1},        {"2", 0, -1},  {nullptr, 0, -1},
      {"x", SVMSModifyView::kBoyTag, 1}, {"1", SVMSModifyView::kGirlTag, 0},
      // The chosen button again changes nothing.
      {"1", SVMSModifyView::kBoyTag, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.initial.dump() + " tap " + std::to_string(c.tapTag));
    delegate->commits.clear();
    auto dialog = show(SVMSModifyView::kTypeSex, c.initial);
    EXPECT_EQ(dialog->mainView()->frame().size.height, 95);
    if (c.tapTag != 0) {
      ASSERT_TRUE((c.tapTag == SVMSModifyView::kBoyTag ? dialog->boyBtn() : dialog->girlBtn())->tap());
    }
    // The buttons must mirror selection() at any time, so at most one of them is selected.
    EXPECT_EQ(dialog->girlBtn()->isSelected(), dialog->selection() == 0);
    EXPECT_EQ(dialog->boyBtn()->isSelected(), dialog->selection() == 1);
    ASSERT_TRUE(dialog->okButton()->tap());
    if (c.expected < 0) {
      EXPECT_EQ(answeredAlert(), SVMSModifyView::kChooseSex);
      EXPECT_TRUE(delegate->commits.empty());
      dialog->toDismiss();
    } else {
      EXPECT_EQ(answeredAlert(), "");
      ASSERT_EQ(delegate->commits.size(), 1u);
      // The value goes out as a number even when the dialog was started with a text such as "1" or
      // 男.
      EXPECT_EQ(delegate->commits[0], (rt::Json{{"sex", c.expected}}));
    }
  }
}

TEST_F(SVMSModifyViewTest, TheBirthdayPickerDeliversTheShownDayWhenLeftAndOffersNoLaterDay) {
  auto dialog = show(SVMSModifyView::kTypeBirthday, nullptr);
  ASSERT_TRUE(dialog->datePicker());
  EXPECT_EQ(dialog->mainView()->frame(), ui::RectMake(0, 568 - 210, 320, 210));
  EXPECT_EQ(dialog->datePicker()->datePickerMode(), ui::DatePickerMode::Date);
  ASSERT_TRUE(dialog->datePicker()->maximumDate());
  // The limit was taken when the dialog was built and the clock is read here afterwards, so it
  // must be the same moment or earlier.
  EXPECT_LE(dialog->datePicker()->maximumDate()->timeIntervalSince1970(), rt::Date::now().timeIntervalSince1970());
  EXPECT_FALSE(dialog->okButton()) << "the picker has no buttons";

  const rt::Date picked(1262304000.75);  // 2010-01-01, a fraction of a second in
  ASSERT_TRUE(dialog->datePicker()->selectDate(picked));
  // With no buttons to press, leaving through the dimming layer is what hands over the date,
  // whereas in the password dialog the same tap discards the entry.
  ASSERT_TRUE(dialog->backgroud()->tap());
  EXPECT_EQ(dialog->superview(), nullptr);
  ASSERT_EQ(delegate->commits.size(), 1u);
  // The date is sent in whole seconds as an integer: 1262304000.75 becomes 1262304000.
  EXPECT_EQ(delegate->commits[0], (rt::Json{{"birthday", std::int64_t{1262304000}}}));
}

TEST_F(SVMSModifyViewTest, TheIntroductionDialogRefusesAnEmptyTextButKeepsSpaces) {
  auto dialog = show(SVMSModifyView::kTypeIntroduce, "");
  EXPECT_EQ(dialog->mainView()->frame().size.height, 130);
  ASSERT_TRUE(dialog->okButton()->tap());
  EXPECT_EQ(answeredAlert(), SVMSModifyView::kEmptyText);
  EXPECT_TRUE(delegate->commits.empty());
  // Two spaces count as a text and arrive untrimmed; only a text of length zero is refused.
  dialog->textView()->setText("  ");
  ASSERT_TRUE(dialog->okButton()->tap());
  ASSERT_EQ(delegate->commits.size(), 1u);
  EXPECT_EQ(delegate->commits[0], (rt::Json{{"introduce", "  "}}));
}

TEST_F(SVMSModifyViewTest, ANameDialogOfThePersonAsksForANameNotADiscussionName) {
  auto dialog = show(SVMSModifyView::kTypeName, "王小明");
  EXPECT_EQ(dialog->textField()->placeholder(), "请输入名字");
  // The present name is filled in as text that can be edited, while the placeholder is set as well
  // for when the field is emptied.
  EXPECT_EQ(dialog->textField()->text(), "王小明");
}

}  // namespace
