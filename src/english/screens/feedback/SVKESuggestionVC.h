#pragma once

// SVKESuggestionVC: the module's feedback form: a kind (one of three, "产品建议"
// chosen at the start), up to 300 characters of text, a mobile number and
// the characters of a captcha picture. The English manager fetches the
// captcha (keeping its cookie) and sends the form, with the kind chosen;
// this screen checks the form, shows the answers and keeps the fields above
// the keyboard. A post may start only while no post is waiting for its answer.
//
// Made with ui::ViewController::make<SVKESuggestionVC>() by help and
// settings, which it tells (`previewVC`, weakly) to deselect its row when it
// closes. Main thread only; failures are alerts, and the form keeps what was
// typed.

#include <memory>
#include <string>

#include "english/screens/shell/EnglishService.h"
#include "platform/runtime/text/Range.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class EnglishTitleBar;

class SVKESuggestionVC : public ui::ViewController,
                         public ui::TextFieldDelegate,
                         public ui::TextViewDelegate,
                         public ui::AlertViewDelegate {
 public:
  static constexpr long kSuccessAlertTag = 10001;
  static constexpr long kPhoneFieldTag = 1001;
  static constexpr long kCaptchaFieldTag = 1002;
  static constexpr std::size_t kTextLimit = 300;
  static constexpr double kPhoneLine = 315;
  static constexpr double kCaptchaLine = 400;
  static constexpr const char* kTypes[] = {"产品建议", "程序错误", "问题咨询"};

  ~SVKESuggestionVC() override;
  std::string className() const override { return "SVKESuggestionVC"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void pressProductSuggestBtn();
  void pressProgramWrongBtn();
  void pressAskQuestionBtn();
  void getImageRequest();
  void pressCommitBtn();
  void commitSuggection();
  void goBack();
  void hideTheKeyboard();

  // The kind chosen now.
  std::string selectedType() const;
  bool enableRequest() const { return enableRequest_; }
  // Where the form scrolls for a keyboard whose top edge is at `keyboardTop`.
  static double offsetForKeyboard(double line, double keyboardTop, double currentOffset);

  std::weak_ptr<EnglishRowOwner> previewVC;
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::TextView>& suggestionTextView() const { return suggestionTextView_; }
  const std::shared_ptr<ui::TextField>& phoneNumberTextField() const { return phoneNumberTextField_; }
  const std::shared_ptr<ui::TextField>& checkCodeTextField() const { return checkCodeTextField_; }
  const std::shared_ptr<ui::Button>& checkCodeBtn() const { return checkCodeBtn_; }
  const std::shared_ptr<ui::Button>& commitButton() const { return commitButton_; }
  const std::shared_ptr<ui::Label>& sugetionTips() const { return sugetionTips_; }
  const std::shared_ptr<ui::Button>& typeButton(int index) const { return typeButtons_[index]; }

  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textViewDidBeginEditing(ui::TextView& textView) override;
  void textViewDidEndEditing(ui::TextView& textView) override;
  void textViewDidChange(ui::TextView& textView) override;
  bool textView(ui::TextView& textView, rt::Range range, const std::string& text) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

 private:
  void selectType(int index);
  void keyboardFrameChanged(double keyboardTop);
  void showAlert(const std::string& message, const std::string& button = "OK", long tag = 0);
  std::shared_ptr<ui::View> buildTypePanel(double y);
  std::shared_ptr<ui::View> buildPhonePanel(double y);
  std::shared_ptr<ui::View> buildCaptchaPanel(double y);

  bool enableRequest_ = false;
  int selectedType_ = -1;
  std::weak_ptr<ui::TextField> currentTextField_;
  std::shared_ptr<EnglishTitleBar> titleView_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::Button> typeButtons_[3];
  std::shared_ptr<ui::Button> typeIcons_[3];
  std::shared_ptr<ui::TextView> suggestionTextView_;
  std::shared_ptr<ui::Label> sugetionTips_;
  std::shared_ptr<ui::TextField> phoneNumberTextField_;
  std::shared_ptr<ui::TextField> checkCodeTextField_;
  std::shared_ptr<ui::Button> checkCodeBtn_;
  std::shared_ptr<ui::Button> changeCodeBtn_;
  std::shared_ptr<ui::Button> commitButton_;
};
