#include "platform/ui/modal/AlertView.h"

#include <sstream>

#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/VisibleRegistry.h"

namespace ui {

std::shared_ptr<AlertView> AlertView::create(const std::string& title, const std::string& message,
                                             const std::shared_ptr<AlertViewDelegate>& delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
  auto alert = std::make_shared<AlertView>();
  alert->initWithTitle(title, message, delegate, cancelButtonTitle, otherButtonTitles);
  return alert;
}

void AlertView::initWithTitle(const std::string& title, const std::string& message,
                              const std::shared_ptr<AlertViewDelegate>& delegate,
                              const std::string& cancelButtonTitle,
                              const std::vector<std::string>& otherButtonTitles) {
  initWithFrame({});
  title_ = title;
  message_ = message;
  delegate_ = delegate;
  if (!cancelButtonTitle.empty()) cancelButtonIndex_ = addButtonWithTitle(cancelButtonTitle);
  for (const auto& other : otherButtonTitles) addButtonWithTitle(other);
}

std::shared_ptr<AlertView> AlertView::self() {
  return sharedAs<AlertView>();
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
  return VisibleRegistry<AlertView>::shared().items();
}

std::shared_ptr<AlertView> AlertView::topVisibleAlert() {
  const auto& items = VisibleRegistry<AlertView>::shared().items();
  return items.empty() ? nullptr : items.back();
}

long AlertView::addButtonWithTitle(const std::string& title) {
  return buttons_.add(title);
}

std::string AlertView::buttonTitleAtIndex(long index) const {
  return buttons_.titleAt(index);
}

void AlertView::setCancelButtonIndex(long index) {
  if (index == -1 || buttons_.contains(index)) cancelButtonIndex_ = index;
}

long AlertView::firstOtherButtonIndex() const {
  for (long i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex_) return i;
  return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
  style_ = style;
  textFields_.clear();
  auto field = [](bool secure) {
    auto f = TextField::create(RectMake(0, 0, 260, 29));
    f->setBorderStyle(TextBorderStyle::RoundedRect);
    f->setSecureTextEntry(secure);
    return f;
  };
  switch (style) {
    case AlertViewStyle::Default: break;
    case AlertViewStyle::SecureTextInput: textFields_.push_back(field(true)); break;
    case AlertViewStyle::PlainTextInput: textFields_.push_back(field(false)); break;
    case AlertViewStyle::LoginAndPasswordInput:
      textFields_.push_back(field(false));
      textFields_.push_back(field(true));
      break;
  }
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(long index) const {
  if (index < 0 || index >= static_cast<long>(textFields_.size())) return nullptr;
  return textFields_[static_cast<std::size_t>(index)];
}

void AlertView::show() {
  auto me = self();
  if (!me || visible_) return;
  if (auto d = delegate()) d->willPresentAlertView(*this);
  visible_ = true;
  VisibleRegistry<AlertView>::shared().add(me);
  afterTransition(true, [weak = std::weak_ptr<AlertView>(me)] {
    auto alert = weak.lock();
    if (!alert || !alert->visible_) return;
    if (auto d = alert->delegate()) d->didPresentAlertView(*alert);
  });
}

void AlertView::dismissWithClickedButtonIndex(long buttonIndex, bool animated) {
  auto me = self();
  if (!me || !visible_) return;
  if (auto d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, buttonIndex);
  visible_ = false;
  VisibleRegistry<AlertView>::shared().remove(this);
  // The alert stays alive until its delegate has heard the end.
  afterTransition(animated, [me, buttonIndex] {
    if (auto d = me->delegate()) d->alertViewDidDismissWithButtonIndex(*me, buttonIndex);
  });
}

bool AlertView::tapButtonAtIndex(long buttonIndex) {
  auto me = self();
  if (!me || !visible_ || !buttons_.contains(buttonIndex)) return false;
  if (buttonIndex == firstOtherButtonIndex() && buttonIndex != cancelButtonIndex_ &&
      !textFields_.empty() && !isFirstOtherButtonEnabled())
    return false;
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, buttonIndex);
  dismissWithClickedButtonIndex(buttonIndex, true);
  return true;
}

bool AlertView::tapButtonWithTitle(const std::string& title) {
  long index = buttons_.indexOf(title);
  return index >= 0 && tapButtonAtIndex(index);
}

bool AlertView::isFirstOtherButtonEnabled() {
  auto d = delegate();
  return !d || d->alertViewShouldEnableFirstOtherButton(*this);
}

std::string AlertView::descriptionDetails() const {
  std::ostringstream os;
  os << " title='" << title_ << "' message='" << message_ << "'" << buttons_.describe();
  return os.str();
}

}  // namespace ui
