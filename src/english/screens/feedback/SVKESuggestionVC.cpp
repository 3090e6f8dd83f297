/*
 * Shows a feedback form with a type, a text, a phone number and a picture captcha, and sends it
 * through the current EnglishManager. pressCommitBtn checks the form and commitSuggection sends
 * it; an accepted reply raises a tagged alert whose button closes the screen. enableRequest_ is
 * cleared when a send starts and set again by a reply to a send or to a captcha fetch. Keyboard
 * notifications scroll the form according to currentTextField_, which the editing callbacks
 * maintain. Replies and notifications hold the screen weakly, so one that arrives after it is gone
 * does nothing.
 */
#include "english/screens/feedback/SVKESuggestionVC.h"

#include <algorithm>

#include "common/base/ControlActions.h"
#include "english/manager/EnglishManager.h"
#include "english/screens/guide/SVKEGuidanceVC.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Screen.h"

namespace {

const ui::Color kGround = ui::Color::rgb255(236, 236, 236);
const ui::Color kDarkGrey = ui::Color::white(0.2);

std::shared_ptr<ui::View> panel(double y, double width, double height) {
  auto view = ui::View::create(ui::RectMake(0, y, width, height));
  view->setBackgroundColor(ui::Color::white(1));
  return view;
}

// The line is inset by 10 on both sides: at width 320 it runs from 10 to 310.
std::shared_ptr<ui::View> rule(double y, double width) {
  auto line = ui::View::create(ui::RectMake(10, y, width - 20, 1));
  line->setBackgroundColor(ui::Color::rgb(0.85, 0.85, 0.85));
  return line;
}

// The tag matters beyond lookup: keyboardFrameChanged uses it to tell the phone field from the
// captcha field.
std::shared_ptr<ui::TextField> field(const ui::Rect& frame, long tag, const char* placeholder) {
  auto text = ui::TextField::create(frame);
  text->setTag(tag);
  text->setReturnKeyType(ui::ReturnKeyType::Done);
  text->setPlaceholder(placeholder);
  text->setFont(ui::Font::systemFont(15));
  return text;
}

}  // namespace

// Removes the keyboard observer that viewDidLoad registered under this same pointer; the two keys
// must stay the same.
SVKESuggestionVC::~SVKESuggestionVC() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVKESuggestionVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKESuggestionVC>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  // The panel builders read their width from view()'s frame, so it has to be set before they run.
  view()->setFrame(ui::RectMake(0, 0, width, bounds.size.height));
  view()->setBackgroundColor(kGround);
  titleView_ = EnglishTitleBar::create("意见反馈", EnglishTitleBar::Left::Back, width);
  onTouchUpInside(titleView_->leftButton(), self, &SVKESuggestionVC::goBack);
  view()->addSubview(titleView_);

  const double top = titleView_->frame().size.height;
  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, top, width, bounds.size.height - top));
  scrollView_->setBackgroundColor(kGround);
  scrollView_->setAlwaysBounceVertical(true);
  // The recognizer belongs to a view this screen owns, so a strong capture would form a cycle and
  // keep the screen alive.
  scrollView_->setShowsVerticalScrollIndicator(true);
  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak = std::weak_ptr<SVKESuggestionVC>(self)](ui::GestureRecognizer&) {
        if (auto alive = weak.lock()) alive->hideTheKeyboard();
      });
  // Without this, a tap that closes the keyboard would also cancel the touch on the button under
  // it.
  tap->setCancelsTouchesInView(false);
  scrollView_->addGestureRecognizer(tap);
  view()->addSubview(scrollView_);

  // The y values passed here follow from the panel heights: 10 + 150 ends at 160, 170 + 90 at 260
  // and 270 + 60 at 330, so the button at 345 ends at 394, which becomes the content height. A
  // panel that grows must push down those below it.
  scrollView_->addSubview(buildTypePanel(10));
  scrollView_->addSubview(buildPhonePanel(170));
  scrollView_->addSubview(buildCaptchaPanel(270));
  commitButton_ = ui::Button::create(ui::RectMake(0, 345, width, 49));
  commitButton_->setTitle("发送反馈", ui::ControlStateNormal);
  commitButton_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  commitButton_->titleLabel()->setFont(ui::Font::boldSystemFont(17));
  commitButton_->setBackgroundColor(ui::Color::rgb255(57, 205, 166));
  onTouchUpInside(commitButton_, self, &SVKESuggestionVC::pressCommitBtn);
  scrollView_->addSubview(commitButton_);
  scrollView_->setContentSize({width, commitButton_->frame().origin.y + commitButton_->frame().size.height});

  std::weak_ptr<SVKESuggestionVC> weak = self;
  rt::NotificationCenter::defaultCenter().addObserver(
      this, ui::UIKeyboardWillChangeFrameNotification, nullptr, [weak](const rt::Notification& note) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->keyboardFrameChanged(
            ui::Keyboard::rectFromUserInfo(note.userInfo, ui::UIKeyboardFrameEndUserInfoKey).origin.y);
      });
  // Sending is allowed from the start, without waiting for the first captcha. The default type is
  // chosen last because selectType dereferences the icons and buttons that buildTypePanel creates.
  enableRequest_ = true;
  getImageRequest();
  pressProductSuggestBtn();
}

std::shared_ptr<ui::View> SVKESuggestionVC::buildTypePanel(double y) {
  auto self = this->self<SVKESuggestionVC>();
  const double width = view()->frame().size.width;
  auto box = panel(y, width, 150);
  // The order matches kTypes, because actions[i] and kTypes[i] serve the same column and each
  // action passes that index to selectType. The icon and its caption share one action, so either
  // can be tapped.
  void (SVKESuggestionVC::*actions[])() = {&SVKESuggestionVC::pressProductSuggestBtn,
                                           &SVKESuggestionVC::pressProgramWrongBtn,
                                           &SVKESuggestionVC::pressAskQuestionBtn};
  for (int i = 0; i < 3; ++i) {
    // Columns are 100 apart, at 15, 115 and 215; the last caption runs from 237 to 307 and so fits
    // a width of 320.
    const double x = 15 + i * 100;
    typeIcons_[i] = ui::Button::create(ui::RectMake(x, 12, 20, 20));
    typeIcons_[i]->setImage(ui::Image::named("KEicon_normal"), ui::ControlStateNormal);
    typeIcons_[i]->setImage(ui::Image::named("KEicon_sel"), ui::ControlStateSelected);
    onTouchUpInside(typeIcons_[i], self, actions[i]);
    box->addSubview(typeIcons_[i]);
    typeButtons_[i] = ui::Button::create(ui::RectMake(x + 22, 7, 70, 30));
    typeButtons_[i]->setTitle(kTypes[i], ui::ControlStateNormal);
    typeButtons_[i]->setTitleColor(kDarkGrey, ui::ControlStateNormal);
    typeButtons_[i]->titleLabel()->setFont(ui::Font::systemFont(15));
    onTouchUpInside(typeButtons_[i], self, actions[i]);
    box->addSubview(typeButtons_[i]);
  }
  box->addSubview(rule(44, width));
  suggestionTextView_ = ui::TextView::create(ui::RectMake((width - 286) / 2, 55, 286, 78));
  suggestionTextView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
  box->addSubview(suggestionTextView_);
  // The hint is a label inside the text view, hidden and shown by the text view callbacks. It
  // takes no touches, so a tap on it still reaches the text view and starts editing.
  sugetionTips_ = ui::Label::create(ui::RectMake(5, 5, 276, 20));
  sugetionTips_->setText("请在此处输入反馈内容，300字以内。");
  sugetionTips_->setFont(ui::Font::systemFont(15));
  sugetionTips_->setTextColor(ui::Color::white(0.8));
  sugetionTips_->setBackgroundColor(ui::Color::clear());
  sugetionTips_->setUserInteractionEnabled(false);
  suggestionTextView_->addSubview(sugetionTips_);
  return box;
}

std::shared_ptr<ui::View> SVKESuggestionVC::buildPhonePanel(double y) {
  auto self = this->self<SVKESuggestionVC>();
  const double width = view()->frame().size.width;
  auto box = panel(y, width, 90);
  auto caption = ui::Label::create(ui::RectMake(15, 8, width - 30, 28));
  caption->setText("请留下您的手机号码，方便我们与您联系");
  caption->setFont(ui::Font::systemFont(15));
  caption->setTextColor(kDarkGrey);
  box->addSubview(caption);
  box->addSubview(rule(42, width));
  phoneNumberTextField_ = field(ui::RectMake(15, 48, width - 30, 36), kPhoneFieldTag, "请输入您的手机号码");
  phoneNumberTextField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  box->addSubview(phoneNumberTextField_);
  return box;
}

std::shared_ptr<ui::View> SVKESuggestionVC::buildCaptchaPanel(double y) {
  auto self = this->self<SVKESuggestionVC>();
  const double width = view()->frame().size.width;
  auto box = panel(y, width, 60);
  // The bordered box is 140 by 40, and the field sits 8 in from the sides and 2 from top and
  // bottom (8 + 124 + 8, 2 + 36 + 2), which keeps the text off the rounded border.
  auto frame = ui::View::create(ui::RectMake(15, 10, 140, 40));
  frame->layer().setCornerRadius(5);
  frame->layer().setBorderWidth(1);
  frame->layer().setBorderColor(ui::Color::rgb(0.8, 0.8, 0.8));
  checkCodeTextField_ = field(ui::RectMake(8, 2, 124, 36), kCaptchaFieldTag, "请输入验证码");
  checkCodeTextField_->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
  checkCodeTextField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  frame->addSubview(checkCodeTextField_);
  box->addSubview(frame);
  // This button also displays the captcha: getImageRequest sets the picture as its image. Both it
  // and the button beside it fetch a new one.
  checkCodeBtn_ = ui::Button::create(ui::RectMake(165, 10, 75, 40));
  checkCodeBtn_->setTitle("看不清", ui::ControlStateNormal);
  checkCodeBtn_->setTitleColor(ui::Color::rgb255(28, 128, 255), ui::ControlStateNormal);
  onTouchUpInside(checkCodeBtn_, self, &SVKESuggestionVC::getImageRequest);
  box->addSubview(checkCodeBtn_);
  changeCodeBtn_ = ui::Button::create(ui::RectMake(245, 10, 65, 40));
  changeCodeBtn_->setTitle("换一张", ui::ControlStateNormal);
  changeCodeBtn_->setTitleColor(ui::Color::rgb255(28, 128, 255), ui::ControlStateNormal);
  onTouchUpInside(changeCodeBtn_, self, &SVKESuggestionVC::getImageRequest);
  box->addSubview(changeCodeBtn_);
  return box;
}

// The screen draws its own title bar, so the navigation bar is hidden on every appearance,
// including a return from a screen that showed it.
void SVKESuggestionVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

// Selecting one index deselects the other two, so exactly one type is marked. The index must be 0
// to 2, since selectedType() uses it to read kTypes; a negative value there stands for no choice
// and gives an empty string.
void SVKESuggestionVC::selectType(int index) {
  selectedType_ = index;
  for (int i = 0; i < 3; ++i) {
    typeIcons_[i]->setSelected(i == index);
    typeButtons_[i]->setSelected(i == index);
  }
}

void SVKESuggestionVC::pressProductSuggestBtn() { selectType(0); }
void SVKESuggestionVC::pressProgramWrongBtn() { selectType(1); }
void SVKESuggestionVC::pressAskQuestionBtn() { selectType(2); }

std::string SVKESuggestionVC::selectedType() const { return selectedType_ < 0 ? "" : kTypes[selectedType_]; }

void SVKESuggestionVC::getImageRequest() {
  auto manager = english::EnglishManager::current();
  if (!manager) return;
  std::weak_ptr<SVKESuggestionVC> weak = this->self<SVKESuggestionVC>();
  // There are three outcomes: no reply stays silent, a reply without a picture raises an alert,
  // and a picture is decoded and shown. Bytes that fail to decode leave the previous image on the
  // button.
  manager->fetchFeedbackCaptcha([weak](const std::optional<std::string>& picture, bool replied) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->enableRequest_ = true;
    if (!replied) return;  // a failed fetch shows nothing
    if (!picture) return screen->showAlert("无法下载验证码", "确定");
    auto image = ui::Image::imageWithData(*picture);
    if (image.ok()) screen->checkCodeBtn_->setImage(*image, ui::ControlStateNormal);
  });
}

void SVKESuggestionVC::showAlert(const std::string& message, const std::string& button, long tag) {
  auto alert = ui::AlertView::create("提示", message,
                                     std::static_pointer_cast<ui::AlertViewDelegate>(this->self<SVKESuggestionVC>()),
                                     button);
  alert->setTag(tag);
  alert->show();
}

// A problem found by the check is shown and ends the attempt, so nothing is sent. Otherwise
// commitSuggection reads the fields again to build the form it sends.
void SVKESuggestionVC::pressCommitBtn() {
  english::FeedbackForm form{selectedType(), suggestionTextView_->text(), phoneNumberTextField_->text(),
                             checkCodeTextField_->text()};
  if (auto problem = english::EnglishManager::checkFeedback(form)) return showAlert(*problem);
  commitSuggection();
}

void SVKESuggestionVC::commitSuggection() {
  // The flag is cleared only after the manager and network checks, so a failure there leaves the
  // button usable. Once it is cleared, further taps return here until a reply sets it again.
  if (!enableRequest_) return;
  auto manager = english::EnglishManager::current();
  if (!manager) return;
  if (!english::EnglishManager::feedbackReachable()) return showAlert("网络不可用", "确定");
  english::FeedbackForm form{selectedType(), suggestionTextView_->text(), phoneNumberTextField_->text(),
                             checkCodeTextField_->text()};
  enableRequest_ = false;
  std::weak_ptr<SVKESuggestionVC> weak = this->self<SVKESuggestionVC>();
  manager->sendFeedback(form, [weak](bool accepted, const std::string& text) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->enableRequest_ = true;
    if (accepted) return screen->showAlert(text, "OK", kSuccessAlertTag);
    // The wrong-captcha case is recognised by this exact text, so the literal must match the
    // reply's wording. The typed code is cleared and a new picture fetched, and the message is
    // still shown below. An empty text shows no alert.
    if (text == "验证码错误") {
      screen->checkCodeTextField_->setText("");
      screen->getImageRequest();
    }
    if (!text.empty()) screen->showAlert(text);
  });
}

void SVKESuggestionVC::goBack() { englishGoBack(*this, previewVC); }

void SVKESuggestionVC::hideTheKeyboard() { view()->endEditing(true); }

// Only the alert tagged in the accepted reply closes the screen; after any other alert the form
// stays with its input. The button index is ignored.
void SVKESuggestionVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, long) {
  if (alert.tag() != kSuccessAlertTag) return;
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

bool SVKESuggestionVC::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// Remembered weakly, and textFieldShouldReturn leaves it set, so the frame change of a departing
// keyboard still finds the field and can scroll the form back.
void SVKESuggestionVC::textFieldDidBeginEditing(ui::TextField& field) {
  currentTextField_ = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
}

// The text view sits at the top of the form, so the scroll goes to 0. Dropping the remembered
// field makes keyboardFrameChanged leave that offset alone.
void SVKESuggestionVC::textViewDidBeginEditing(ui::TextView&) {
  scrollView_->setContentOffset({0, 0}, true);
  sugetionTips_->setHidden(true);
  currentTextField_.reset();
}

void SVKESuggestionVC::textViewDidEndEditing(ui::TextView& textView) {
  sugetionTips_->setHidden(!textView.text().empty());
  ui::View::animateWithDuration(0.35, [this] { scrollView_->setContentSize(scrollView_->frame().size); });
}

// Deleting all the text brings the hint back even while editing goes on.
void SVKESuggestionVC::textViewDidChange(ui::TextView& textView) { sugetionTips_->setHidden(!textView.text().empty()); }

bool SVKESuggestionVC::textView(ui::TextView& textView, rt::Range range, const std::string& text) {
  if (text.empty()) return true;  // deleting is always allowed
  // Lengths are in UTF-16 units, so a character outside the basic plane, such as most emoji,
  // counts as two. With 298 units present, 5 selected and 7 pasted, 298 - 5 + 7 = 300 is compared
  // with the limit. Capping replaced at length keeps the unsigned subtraction from wrapping. An
  // insertion that is too long is refused whole, not shortened.
  const std::size_t length = rt::utf16Length(textView.text());
  const std::size_t replaced = std::min(range.length, length);
  if (length - replaced + rt::utf16Length(text) <= kTextLimit) return true;
  showAlert("反馈内容长度都不能超过300", "确定");
  return false;
}

double SVKESuggestionVC::offsetForKeyboard(double line, double keyboardTop, double currentOffset) {
  if (keyboardTop >= line) return 0;
  return std::max(currentOffset, line - keyboardTop);
}

void SVKESuggestionVC::keyboardFrameChanged(double keyboardTop) {
  auto field = currentTextField_.lock();
  if (!field) return;  // the text view, or nothing, is edited
  const double line = field->tag() == kPhoneFieldTag ? kPhoneLine : kCaptchaLine;
  scrollView_->setContentOffset({0, offsetForKeyboard(line, keyboardTop, scrollView_->contentOffset().y)}, true);
}
