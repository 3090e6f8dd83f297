/*
 * Runs a form whose fields are checked locally and then sent through the session's feedback
 * manager. viewDidLoad builds the views, listens for keyboard changes and fetches the first
 * captcha picture; later fetches come from the change button or from a failed check. The text
 * delegates record in editing_ which single-line field has the focus, and the keyboard handler
 * uses that to choose how far to lift the form. Replies and button actions hold the page weakly,
 * so those arriving after it is gone do nothing.
 */
#include "me/screens/settings/RAOOpinionViewController.h"

#include "common/alerts/SVFZAlertView.h"
#include "foundation/session/UserSession.h"
#include "me/feedback/FeedbackManager.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"

namespace {

std::shared_ptr<ui::Label> caption(const ui::Rect& frame, const std::string& text) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFont(14));
  label->setBackgroundColor(ui::Color::clear());
  label->setNumberOfLines(0);
  label->setText(text);
  return label;
}

// A white bordered frame for a single-line field; the field is placed inside it with a 5-point
// inset, so its coordinates are relative to the box.
std::shared_ptr<ui::View> box(const ui::Rect& frame) {
  auto made = ui::View::create(frame);
  made->setBackgroundColor(ui::Color::whiteColor());
  made->layer().setBorderWidth(0.5);
  made->layer().setBorderColor(ui::Color::lightGray());
  made->layer().setCornerRadius(4);
  return made;
}

// Runs the given action on the current session's feedback manager. Without a session the action is
// not run and the result is false.
template <class Use>
bool withFeedback(Use&& use) {
  auto session = UserSession::current();
  if (!session) return false;
  use(session->component<me::FeedbackManager>());
  return true;
}

}  // namespace

// The observer was registered under this pointer, so it must be removed under the same one before
// the address becomes invalid.
RAOOpinionViewController::~RAOOpinionViewController() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void RAOOpinionViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<RAOOpinionViewController>();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &RAOOpinionViewController::doBack);
  view()->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
  // The form must exist before the keyboard observer and the captcha request, because their
  // callbacks use its views.
  buildForm();
  std::weak_ptr<RAOOpinionViewController> weak = self;
  rt::NotificationCenter::defaultCenter().addObserver(
      this, ui::UIKeyboardWillChangeFrameNotification, nullptr, [weak](const rt::Notification& n) {
        auto page = weak.lock();
        if (!page) return;
        // The end frame is the one the keyboard will have after the change, so the form moves to
        // its final place at once.
        page->keyboardChanged(ui::Keyboard::rectFromUserInfo(n.userInfo, ui::UIKeyboardFrameEndUserInfoKey).height());
      });
  getImageRequest();
}

void RAOOpinionViewController::buildForm() {
  auto self = this->self<RAOOpinionViewController>();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // The form fills the screen below formTop_. All the fields are its children, so moving this one
  // view moves them together.
  formView_ = ui::View::create(ui::RectMake(0, formTop_, screen.width(), screen.height() - formTop_));
  formView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(formView_);
  formView_->addSubview(caption(ui::RectMake(10, 0, 300, 40), "反馈内容(500字以内)"));
  contentText_ = ui::TextView::create(ui::RectMake(10, 40, 300, 100));
  contentText_->setBackgroundColor(ui::Color::whiteColor());
  contentText_->layer().setBorderWidth(0.5);
  contentText_->layer().setBorderColor(ui::Color::lightGray());
  contentText_->layer().setCornerRadius(4);
  contentText_->setFont(ui::Font::systemFont(14));
  contentText_->setTextColor(ui::Color::black());
  contentText_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
  formView_->addSubview(contentText_);
  // Added after the text view so that it lies on top of it, slightly inset to line up with the
  // typed text.
  placeholder_ = caption(ui::RectMake(17, 45, 286, 40), kPlaceholder);
  placeholder_->setTextColor(ui::Color::gray());
  // Lets taps pass through to the text view underneath; otherwise the label would take them.
  placeholder_->setUserInteractionEnabled(false);
  formView_->addSubview(placeholder_);

  formView_->addSubview(caption(ui::RectMake(10, 140, 300, 40), "联系方式"));
  auto contactBox = box(ui::RectMake(10, 180, 300, 30));
  contactField_ = ui::TextField::create(ui::RectMake(5, 0, 290, 30));
  contactField_->setPlaceholder("请输入手机号码");
  contactField_->setFont(ui::Font::systemFont(14));
  contactField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  contactBox->addSubview(contactField_);
  formView_->addSubview(contactBox);
  auto hint = caption(ui::RectMake(10, 220, 300, 50), "格式:手机号、座机号、区号-座机号、区号-座机号-分机号");
  hint->setTextColor(ui::Color::gray());
  formView_->addSubview(hint);

  formView_->addSubview(caption(ui::RectMake(10, 270, 300, 40), "验证码"));
  auto captchaBox = box(ui::RectMake(10, 310, 110, 30));
  captchaField_ = ui::TextField::create(ui::RectMake(5, 0, 100, 30));
  captchaField_->setPlaceholder("请输入验证码");
  captchaField_->setFont(ui::Font::systemFont(14));
  captchaField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  captchaBox->addSubview(captchaField_);
  formView_->addSubview(captchaBox);
  // The captcha row shares y 310: the input box spans x 10 to 120, the picture 130 to 230 and the
  // button 240 to 310. Moving the row also affects the amounts in formShift.
  captchaImage_ = ui::ImageView::create(nullptr);
  captchaImage_->setFrame(ui::RectMake(130, 310, 100, 30));
  formView_->addSubview(captchaImage_);
  std::weak_ptr<RAOOpinionViewController> weak = self;
  changeButton_ = ui::Button::create(ui::RectMake(240, 310, 70, 30));
  changeButton_->setTitle("换一张", ui::ControlStateNormal);
  changeButton_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  changeButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  changeButton_->setBackgroundImage(ui::Image::named("ohuanyizhang.png"), ui::ControlStateNormal);
  changeButton_->setBackgroundImage(ui::Image::named("ohuanyizhang_hit.png"), ui::ControlStateHighlighted);
  changeButton_->addTarget(this, [weak](ui::Control&) {
    if (auto page = weak.lock()) page->clickChangebutton();
  }, ui::ControlEventTouchUpInside);
  formView_->addSubview(changeButton_);

  sendButton_ = ui::Button::create(ui::RectMake(10, 355, 300, 45));
  sendButton_->setTitle("发    送", ui::ControlStateNormal);
  sendButton_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  sendButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  sendButton_->setBackgroundImage(ui::Image::named("classzone_send_white.png"), ui::ControlStateNormal);
  sendButton_->setBackgroundImage(ui::Image::named("classzone_send_white_hit.png"), ui::ControlStateHighlighted);
  sendButton_->addTarget(this, [weak](ui::Control&) {
    if (auto page = weak.lock()) page->clickSendbutton();
  }, ui::ControlEventTouchUpInside);
  formView_->addSubview(sendButton_);
}

// Asks for a new captcha picture and puts it in the image view when it arrives. Without a session
// the present picture stays.
void RAOOpinionViewController::getImageRequest() {
  std::weak_ptr<RAOOpinionViewController> weak = self<RAOOpinionViewController>();
  withFeedback([&](me::FeedbackManager& manager) {
    manager.fetchCaptcha([weak](std::shared_ptr<ui::Image> picture) {
      if (auto page = weak.lock()) page->captchaImage_->setImage(std::move(picture));
    });
  });
}

void RAOOpinionViewController::clickChangebutton() { getImageRequest(); }

void RAOOpinionViewController::clickSendbutton() {
  // The texts are copied here, so the values checked are the same ones that are sent.
  const me::FeedbackForm form{contentText_->text(), contactField_->text(), captchaField_->text()};
  if (auto problem = me::FeedbackManager::checkFeedback(form)) {
    showAlert(*problem);
    // A failed check leaves what was typed in place, but the captcha picture is replaced, so the
    // user must read the new one.
    getImageRequest();
    return;
  }
  view()->endEditing(true);
  // Ending the editing does not itself lower the form, as the end-editing handlers leave its frame
  // alone, so it is put back here.
  moveForm(0);
  std::weak_ptr<RAOOpinionViewController> weak = self<RAOOpinionViewController>();
  withFeedback([&](me::FeedbackManager& manager) {
    manager.sendFeedback(form, [weak](bool accepted, const std::string& text) {
      auto page = weak.lock();
      // An empty text marks a reply that has nothing to show, and the form stays open.
      if (!page || text.empty()) return;
      page->showAlert(text, accepted);
    });
  });
}

// Shows one message and, if closesForm is set, leaves the page only when the alert is dismissed,
// so the user can read it first. Problems found by the local check use the default and keep the
// form.
void RAOOpinionViewController::showAlert(const std::string& message, bool closesForm) {
  std::weak_ptr<RAOOpinionViewController> weak = self<RAOOpinionViewController>();
  SVFZAlertView::showWithTitle(
      "提示", message,
      [weak, closesForm](long) {
        auto page = weak.lock();
        if (page && closesForm) page->doBack();
      },
      "OK");
}

// Picks a fixed lift so the edited field clears the keyboard. On a 568-point screen with a
// 253-point keyboard the captcha lift is 101: the form's top goes from 64 to -37, the field at 310
// ends at 303, and the keyboard starts at 315. A keyboard over 220 adds 35 points wherever a lift
// applies.
double RAOOpinionViewController::formShift(double screenHeight, bool captchaField, double keyboardHeight) {
  const bool tall = keyboardHeight > 220;
  // On these taller screens the contact field needs no lift: it ends at 274, above a keyboard of
  // 253 points on a 568-point screen.
  if (screenHeight > 550) return captchaField ? (tall ? 101 : 66) : 0;
  // On a 480-point screen with a 216-point keyboard, the lift of 146 ends the captcha field at 258
  // and 16 does the same for the contact field; the keyboard starts at 264.
  return captchaField ? (tall ? 181 : 146) : (tall ? 51 : 16);
}

void RAOOpinionViewController::keyboardChanged(double keyboardHeight) {
  // Null means no single-line field has the focus, as while the content is typed, and the form is
  // left where it is.
  if (!editing_) return;
  // editing_ is only compared by address and not dereferenced; whatever is not the captcha field
  // counts as the contact field.
  const bool captcha = editing_ == captchaField_.get();
  moveForm(formShift(ui::Screen::mainScreen().bounds().height(), captcha, keyboardHeight));
}

void RAOOpinionViewController::moveForm(double shift) {
  ui::Rect frame = formView_->frame();
  // Computed from the resting top rather than the present frame, so repeated calls do not add up
  // and a shift of 0 restores the form.
  frame.origin.y = formTop_ - shift;
  formView_->setFrame(frame);
}

void RAOOpinionViewController::textViewDidChange(ui::TextView& textView) {
  // The label stays in place and only its text changes: the first character clears it, and
  // deleting the last one brings it back.
  placeholder_->setText(textView.text().empty() ? kPlaceholder : "");
}

// The content box is near the top of the form, so it needs no lift. Clearing editing_ also makes
// later keyboard changes leave the form at rest.
void RAOOpinionViewController::textViewDidBeginEditing(ui::TextView&) {
  editing_ = nullptr;
  moveForm(0);
}

void RAOOpinionViewController::textViewDidEndEditing(ui::TextView& textView) {
  if (textView.text().empty()) placeholder_->setText(kPlaceholder);
}

void RAOOpinionViewController::textFieldDidBeginEditing(ui::TextField& field) { editing_ = &field; }

void RAOOpinionViewController::textFieldDidEndEditing(ui::TextField& field) {
  // Clears the record only if it still names this field, so a late end from the old field cannot
  // wipe out one that has just begun editing.
  if (editing_ == &field) editing_ = nullptr;
}

void RAOOpinionViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
