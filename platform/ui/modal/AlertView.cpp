/*
 * Shows a message box with buttons and optional text fields over the key window, and reports the
 * outcome to a delegate. Title, message, buttons and style are set first; show then registers the
 * alert, lays out the box from them and adds the alert to the window. A touched button calls
 * tapButtonAtIndex, which may refuse, and otherwise reports the click and passes on to
 * dismissWithClickedButtonIndex. visible_ ties these together: show works only while it is false,
 * taps and dismissals only while it is true.
 */
#include "platform/ui/modal/AlertView.h"

#include <cmath>
#include <sstream>

#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/ModalStyle.h"
#include "platform/ui/modal/VisibleRegistry.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace ui {

namespace {

constexpr double kAlertWidth = 270;
constexpr double kAlertInset = 16;
constexpr double kAlertButtonHeight = 44;
constexpr double kAlertFieldHeight = 29;

}  // namespace

std::shared_ptr<AlertView> AlertView::create(const std::string& title, const std::string& message,
                                             const std::shared_ptr<AlertViewDelegate>& delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
  auto alert = std::make_shared<AlertView>();
  alert->initWithTitle(title, message, delegate, cancelButtonTitle, otherButtonTitles);
  return alert;
}

// The cancel button is added first, so with a cancel title it has index 0 and the others follow
// from 1. Without one, cancelButtonIndex_ is left alone and the others start at 0. Where the
// buttons stand on screen is decided separately in buildBox.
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

// Null when no alert is showing; otherwise the last item of the registry.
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

// -1 means no cancel button; another index without a button is ignored and the old value kept.
void AlertView::setCancelButtonIndex(long index) {
  if (index == -1 || buttons_.contains(index)) cancelButtonIndex_ = index;
}

// -1 when there is no button besides the cancel one. The button found here is the one the delegate
// can disable while the alert has text fields.
long AlertView::firstOtherButtonIndex() const {
  for (long i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex_) return i;
  return -1;
}

// Makes new fields each time, so text typed into the earlier ones is lost even if the style is the
// same. Call it before show(), which is where fields are put into the box.
void AlertView::setAlertViewStyle(AlertViewStyle style) {
  style_ = style;
  textFields_.clear();
  auto field = [](bool secure) {
    // The frame is provisional; buildBox sets the final position and width.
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
      // The order is what callers rely on in textFieldAtIndex: 0 is the plain field, 1 the secure
      // one.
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
  // Told before the box is built, so changes the delegate makes here to texts, buttons or style
  // still show.
  if (auto d = delegate()) d->willPresentAlertView(*this);
  visible_ = true;
  VisibleRegistry<AlertView>::shared().add(me);
  // Without a key window nothing is drawn, but the alert is still registered, can be tapped by
  // index and announces didPresent.
  if (auto window = Window::keyWindow()) {
    buildBox(window->bounds());
    setFrame(window->bounds());
    window->addModalView(me);
    // Focus is requested only after addModalView, when the field is already part of the window's
    // tree.
    if (!textFields_.empty()) textFields_.front()->becomeFirstResponder();
  }
  // The weak pointer keeps this pending call from prolonging the alert's life, and the visible_
  // test silences it if the alert was dismissed first.
  afterTransition(true, [weak = std::weak_ptr<AlertView>(me)] {
    auto alert = weak.lock();
    if (!alert || !alert->visible_) return;
    if (auto d = alert->delegate()) d->didPresentAlertView(*alert);
  });
}

// Can be called from code without a tap: no click is reported and the index is passed on
// unchecked. The delegate hears willDismiss while the alert is still visible and registered.
void AlertView::dismissWithClickedButtonIndex(long buttonIndex, bool animated) {
  auto me = self();
  if (!me || !visible_) return;
  if (auto d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, buttonIndex);
  visible_ = false;
  VisibleRegistry<AlertView>::shared().remove(this);
  removeFromSuperview();
  // The alert stays alive until its delegate has heard the end.
  afterTransition(animated, [me, buttonIndex] {
    if (auto d = me->delegate()) d->alertViewDidDismissWithButtonIndex(*me, buttonIndex);
  });
}

bool AlertView::tapButtonAtIndex(long buttonIndex) {
  auto me = self();
  if (!me || !visible_ || !buttons_.contains(buttonIndex)) return false;
  // With text fields, the delegate is asked again at the time of the tap, so its answer can depend
  // on what has been typed since the box was built. A refusal returns false, reports no click and
  // leaves the alert open.
  if (buttonIndex == firstOtherButtonIndex() && buttonIndex != cancelButtonIndex_ &&
      !textFields_.empty() && !isFirstOtherButtonEnabled())
    return false;
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, buttonIndex);
  // If the delegate has already dismissed the alert during the click call, visible_ is false and
  // this does nothing.
  dismissWithClickedButtonIndex(buttonIndex, true);
  return true;
}

bool AlertView::tapButtonWithTitle(const std::string& title) {
  long index = buttons_.indexOf(title);
  return index >= 0 && tapButtonAtIndex(index);
}

// Enabled when there is no delegate to ask.
bool AlertView::isFirstOtherButtonEnabled() {
  auto d = delegate();
  return !d || d->alertViewShouldEnableFirstOtherButton(*this);
}

Rect AlertView::boxFrame() const {
  return box_ && box_->superview() ? box_->frame() : Rect{};
}

void AlertView::buildBox(const Rect& bounds) {
  // Walks a copy, because removing a view changes the list of subviews. This drops the box of an
  // earlier showing.
  for (const auto& old : std::vector<std::shared_ptr<View>>(subviews())) old->removeFromSuperview();
  setBackgroundColor(ModalStyle::dimming());
  box_ = View::create();
  box_->setBackgroundColor(ModalStyle::boxColor());
  box_->layer().setCornerRadius(12);
  box_->setClipsToBounds(true);
  const double textWidth = kAlertWidth - 2 * kAlertInset;
  // y runs down the box as the next free position. With a title 21 high and a message 16 high it
  // goes 20, 41, 45, 61, then 81 with the lower padding; a row of buttons brings it to 125.
  double y = 20;
  if (!title_.empty()) {
    auto label = ModalStyle::wrappedLabel(title_, Font::boldSystemFont(17), Color::black(), {kAlertInset, y}, textWidth);
    box_->addSubview(label);
    y = label->frame().maxY();
  }
  if (!message_.empty()) {
    // The small gap belongs between title and message, so a message on its own starts at 20.
    if (!title_.empty()) y += 4;
    auto label = ModalStyle::wrappedLabel(message_, Font::systemFont(13), Color::black(), {kAlertInset, y}, textWidth);
    box_->addSubview(label);
    y = label->frame().maxY();
  }
  for (const auto& field : textFields_) {
    y += 12;
    field->setFrame(RectMake(kAlertInset, y, textWidth, kAlertFieldHeight));
    box_->addSubview(field);
    y += kAlertFieldHeight;
  }
  y += 20;
  // Two buttons share a row, the cancel one on the left; more stand one
  // above another with the cancel one last.
  std::vector<long> order;
  // Holds button indices in display order. Cancel 0 with other 1 gives 0, 1 side by side; cancel 0
  // with others 1 and 2 gives 1, 2, 0 stacked. Two buttons without a cancel one share a row too,
  // in index order.
  for (long i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex_) order.push_back(i);
  if (cancelButtonIndex_ >= 0) {
    if (order.size() == 1) order.insert(order.begin(), cancelButtonIndex_);
    else order.push_back(cancelButtonIndex_);
  }
  const bool row = order.size() == 2;
  std::weak_ptr<AlertView> weak = self();
  for (std::size_t k = 0; k < order.size(); ++k) {
    const long index = order[k];
    // In a row the buttons are 135 wide, at x 0 and 135; stacked ones take the full 270 and step
    // down by 44.
    const double width = row ? kAlertWidth / 2 : kAlertWidth;
    const Rect frame = row ? RectMake(width * static_cast<double>(k), y, width, kAlertButtonHeight)
                           : RectMake(0, y + kAlertButtonHeight * static_cast<double>(k), width, kAlertButtonHeight);
    box_->addSubview(ModalStyle::line(RectMake(frame.minX(), frame.minY(), frame.width(), 0.5), ModalStyle::hairline()));
    // The upright line between the two halves of a row, drawn at the left edge of the second
    // button.
    if (row && k == 1) box_->addSubview(ModalStyle::line(RectMake(frame.minX(), frame.minY(), 0.5, frame.height()), ModalStyle::hairline()));
    const Font font = index == cancelButtonIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17);
    // Captures the button's own index, not its place k, so reordering does not change what the
    // delegate is told. The weak pointer avoids a cycle, as the alert's view tree owns the button.
    auto button = ModalStyle::button(buttons_.titleAt(index), frame, font, ModalStyle::tint(), [weak, index] {
      if (auto alert = weak.lock()) alert->tapButtonAtIndex(index);
    });
    if (index == firstOtherButtonIndex() && !textFields_.empty()) button->setEnabled(isFirstOtherButtonEnabled());
    box_->addSubview(button);
  }
  if (!order.empty()) y += row ? kAlertButtonHeight : kAlertButtonHeight * static_cast<double>(order.size());
  const double height = std::min(y, bounds.height() - 20);
  // Centred and rounded to whole points. A height of 125 in a 320 by 480 window gives x = 160 -
  // 135 = 25 and y = 240 - 62.5 = 177.5, rounded to 178.
  box_->setFrame(RectMake(std::round(bounds.midX() - kAlertWidth / 2), std::round(bounds.midY() - height / 2),
                          kAlertWidth, height));
  addSubview(box_);
}

std::string AlertView::descriptionDetails() const {
  std::ostringstream os;
  os << " title='" << title_ << "' message='" << message_ << "'" << buttons_.describe();
  return os.str();
}

}  // namespace ui
