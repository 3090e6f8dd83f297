/*
 * Ties a text buffer to a delegate, control actions, notifications and drawing. Edits by the user
 * ask the delegate first, then change the buffer, then run textDidChange(), which sends the action
 * and posts the notification; setText() changes the buffer without telling anyone. Focus changes
 * set editing_, on which the side views and the clear button may depend, and then report to the
 * delegate, the actions and the observers in that order. The geometry methods build on one
 * another: the text gets what the border padding, the visible side views and the clear button
 * leave.
 */
#include "platform/ui/input/TextField.h"

#include <algorithm>
#include <sstream>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/GraphicsContext.h"

namespace ui {
namespace {

constexpr const char* kBullet = "\u2022";

double paddingFor(TextBorderStyle style) {
  switch (style) {
    case TextBorderStyle::RoundedRect: return TextField::kRoundedRectPadding;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel: return 2;
    case TextBorderStyle::None: break;
  }
  return 0;
}

}  // namespace

void TextField::initWithFrame(const Rect& frame) { Control::initWithFrame(frame); }

void TextField::setText(const std::string& text) {
  buffer_.setText(text);
  // The side views depend on the mode and editing_, the clear button also on the text being
  // non-empty.
  updateOverlayViews();
  setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder) {
  placeholder_ = placeholder;
  setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  setNeedsLayout();
  setNeedsDisplay();
}

void TextField::setBackground(const std::shared_ptr<Image>& image) {
  background_ = image;
  setNeedsDisplay();
}

void TextField::setDisabledBackground(const std::shared_ptr<Image>& image) {
  disabledBackground_ = image;
  setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
  clearButtonMode_ = mode;
  setNeedsLayout();
}

void TextField::setLeftView(const std::shared_ptr<View>& view) {
  // The old view leaves the tree before its pointer is replaced; otherwise it would stay on as a
  // subview that the field no longer lays out.
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = view;
  if (view) addSubview(view);
  // A new view takes on the visibility of the current mode at once, without waiting for layout.
  updateOverlayViews();
  setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
  leftViewMode_ = mode;
  updateOverlayViews();
  setNeedsLayout();
}

void TextField::setRightView(const std::shared_ptr<View>& view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = view;
  if (view) addSubview(view);
  updateOverlayViews();
  setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
  rightViewMode_ = mode;
  updateOverlayViews();
  setNeedsLayout();
}

bool TextField::showsInMode(TextFieldViewMode mode) const {
  switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
  }
  return false;
}

// The clear button is drawn by drawContent() and is not a subview, so this one test decides its
// drawing, its tap and the room the text gives up.
bool TextField::isClearButtonVisible() const { return showsInMode(clearButtonMode_) && !text().empty(); }

void TextField::updateOverlayViews() {
  if (leftView_) leftView_->setHidden(!showsInMode(leftViewMode_));
  if (rightView_) rightView_->setHidden(!showsInMode(rightViewMode_));
}

// --- Focus ----------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() {
  // A disabled field refuses before its delegate is asked; without a delegate the answer is yes.
  if (!isEnabled()) return false;
  auto d = delegate();
  return !d || d->textFieldShouldBeginEditing(*this);
}

bool TextField::canResignFirstResponder() {
  auto d = delegate();
  return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::didBecomeFirstResponder() {
  // Holds the field through the callbacks below, any of which may let go of its last other owner.
  auto keep = weak_from_this().lock();
  // Set before updateOverlayViews(), which reads it for the modes that depend on editing.
  editing_ = true;
  // Clears without textFieldShouldClear or an editing-changed event, and before the delegate hears
  // that editing began.
  if (clearsOnBeginEditing_) buffer_.setText("");
  updateOverlayViews();
  setNeedsDisplay();
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActions(ControlEventEditingDidBegin, nullptr);
  post(UITextFieldTextDidBeginEditingNotification);
}

void TextField::didResignFirstResponder() {
  auto keep = weak_from_this().lock();
  editing_ = false;
  updateOverlayViews();
  setNeedsDisplay();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActions(ControlEventEditingDidEnd, nullptr);
  post(UITextFieldTextDidEndEditingNotification);
}

// A field that already has the focus does not ask for it again, so its delegate gets no second
// should-begin question from here.
bool TextField::takeFocus() { return isFirstResponder() || becomeFirstResponder(); }

void TextField::endTrackingWithTouch(const std::shared_ptr<Touch>&, const std::shared_ptr<Event>&) {
  takeFocus();
}

void TextField::post(const char* name) {
  // The field goes along as the notification's object, so an observer can tell which field it came
  // from.
  rt::NotificationCenter::defaultCenter().postNotificationName(name, weak_from_this().lock());
}

// --- Editing --------------------------------------------------------------------

bool TextField::applyEdit(rt::Range range, const std::string& replacement) {
  auto keep = weak_from_this().lock();
  // The delegate sees the range as it was passed in, before the buffer clamps it. If it shortens
  // the text itself and still agrees, replace() fits the range to the new text.
  if (auto d = delegate(); d && !d->textField(*this, range, replacement)) return false;
  buffer_.replace(range, replacement);
  textDidChange();
  return true;
}

void TextField::textDidChange() {
  // Shared by typed edits and the clear button, so both report a change in the same way: action
  // first, then notification.
  updateOverlayViews();
  setNeedsDisplay();
  sendActions(ControlEventEditingChanged, nullptr);
  post(UITextFieldTextDidChangeNotification);
}

bool TextField::tapReturn() {
  if (!isFirstResponder()) return false;
  auto keep = weak_from_this().lock();
  auto d = delegate();
  // True means that the key was handled, even when the delegate says no; false is for a field
  // without the focus.
  if (d && !d->textFieldShouldReturn(*this)) return true;
  // Counted before sending, as an action may add or remove targets. Only a field with such an
  // action gives up the focus here; without one it stays in editing.
  bool listened = numberOfActions(ControlEventEditingDidEndOnExit) > 0;
  sendActions(ControlEventEditingDidEndOnExit, nullptr);
  if (listened) resignFirstResponder();
  return true;
}

bool TextField::tapClearButton() {
  if (!isClearButtonVisible() || !isTappable()) return false;
  auto keep = weak_from_this().lock();
  // As with return, a refusal by the delegate still counts as a handled tap.
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return true;
  buffer_.setText("");
  textDidChange();
  return true;
}

// --- Geometry and drawing ---------------------------------------------------------

Rect TextField::leftViewRectForBounds(const Rect& bounds) const {
  if (!leftView_) return Rect::zero();
  // Only the view's size is used, not where it was placed: a view 20 points high in a field 44
  // high from 0 gets y = 22 - 10 = 12.
  Size s = leftView_->bounds().size;
  return RectMake(bounds.minX(), bounds.midY() - s.height / 2, s.width, s.height);
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const {
  if (!rightView_) return Rect::zero();
  Size s = rightView_->bounds().size;
  return RectMake(bounds.maxX() - s.width, bounds.midY() - s.height / 2, s.width, s.height);
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
  double right = bounds.maxX() - paddingFor(borderStyle_);
  // Next to a visible right view the button touches that view's edge, and the border padding no
  // longer counts.
  if (rightView_ && showsInMode(rightViewMode_)) right = rightViewRectForBounds(bounds).minX();
  return RectMake(right - kClearButtonSize, bounds.midY() - kClearButtonSize / 2, kClearButtonSize,
                  kClearButtonSize);
}

Rect TextField::textRectForBounds(const Rect& bounds) const {
  double padding = paddingFor(borderStyle_);
  double left = bounds.minX() + padding;
  double right = bounds.maxX() - padding;
  // The larger inset wins rather than the sum: with a padding of 2, a left view 30 points wide
  // starts the text at 30, and one a single point wide leaves it at 2.
  if (leftView_ && showsInMode(leftViewMode_)) left = std::max(left, leftViewRectForBounds(bounds).maxX());
  if (rightView_ && showsInMode(rightViewMode_)) right = std::min(right, rightViewRectForBounds(bounds).minX());
  if (isClearButtonVisible()) right = std::min(right, clearButtonRectForBounds(bounds).minX());
  // Side views wider than the field would make this negative; the text then gets no width.
  return RectMake(left, bounds.minY(), std::max(0.0, right - left), bounds.size.height);
}

std::string TextField::displayedText() const {
  if (!isSecureTextEntry()) return text();
  std::string bullets;
  // One bullet for each character as typed, not for each byte or UTF-16 unit, so an emoji shows as
  // one.
  for (std::size_t i = 0, n = TextBuffer::keystrokes(text()).size(); i < n; ++i) bullets += kBullet;
  return bullets;
}

Size TextField::sizeThatFits(Size size) const {
  // The width is taken as offered. A field without a border still gets 2 points above and below,
  // though paddingFor() gives it none at the sides: a line height of 20 makes 24.
  double vertical = borderStyle_ == TextBorderStyle::RoundedRect ? kRoundedRectPadding : 2;
  return {size.width, font_.lineHeight() + 2 * vertical};
}

void TextField::layoutSubviews() {
  Rect b = bounds();
  // Hidden side views get their frames too, so a change of focus only has to unhide them.
  if (leftView_) leftView_->setFrame(leftViewRectForBounds(b));
  if (rightView_) rightView_->setFrame(rightViewRectForBounds(b));
  updateOverlayViews();
}

void TextField::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  // The disabled image needs both a disabled field and an image set; otherwise the normal
  // background serves. With an image, no border is drawn.
  const auto& image = isEnabled() || !disabledBackground_ ? background_ : disabledBackground_;
  if (image) {
    context.drawImage(*image, b);
  } else if (borderStyle_ == TextBorderStyle::RoundedRect) {
    context.setFillColor(Color::whiteColor());
    context.setStrokeColor(Color::lightGray());
    context.beginPath();
    // Half a point in, so that a line one point wide stays within the bounds instead of losing its
    // outer half.
    context.addRoundedRect(b.insetBy(0.5, 0.5), 5);
    context.fillPath();
    context.beginPath();
    context.addRoundedRect(b.insetBy(0.5, 0.5), 5);
    context.strokePath();
  } else if (borderStyle_ != TextBorderStyle::None) {
    context.setStrokeColor(borderStyle_ == TextBorderStyle::Line ? Color::black() : Color::gray());
    context.strokeRect(b.insetBy(0.5, 0.5));
  }
  Rect area = textRectForBounds(b);
  double lineHeight = font_.lineHeight();
  // A box one line high, centred in the text area.
  Rect line = RectMake(area.minX(), area.midY() - lineHeight / 2, area.size.width, lineHeight);
  if (!text().empty()) {
    // Text that is too long is clipped, whereas the placeholder ends in an ellipsis. The
    // placeholder depends on the text being empty, not on the focus, so it stays while an empty
    // field is edited.
    context.drawText(displayedText(), line, font_, textColor_, alignment_, LineBreakMode::Clip, 1);
  } else if (!placeholder_.empty()) {
    context.drawText(placeholder_, line, font_, Color::white(0.7), alignment_,
                     LineBreakMode::TruncateTail, 1);
  }
  if (isClearButtonVisible()) {
    // A grey disc with a white cross.
    const Rect disc = clearButtonRectForBounds(b);
    context.setFillColor(Color::white(0.7));
    context.fillEllipseInRect(disc);
    // Measured from the centre: a disc 20 points wide gets arms of 4, so the cross spans 8.
    const double arm = disc.size.width * 0.2;
    // Keeps the cross's colour, line width and round caps from carrying over to later drawing.
    context.save();
    context.setStrokeColor(Color::whiteColor());
    context.setLineWidth(1.5);
    context.setLineCap(LineCap::Round);
    context.strokeLine({disc.midX() - arm, disc.midY() - arm}, {disc.midX() + arm, disc.midY() + arm});
    context.strokeLine({disc.midX() - arm, disc.midY() + arm}, {disc.midX() + arm, disc.midY() - arm});
    context.restore();
  }
}

std::string TextField::descriptionDetails() const {
  std::ostringstream os;
  // Uses the displayed text, so a secure field describes itself with bullets.
  os << " text='" << displayedText() << "'";
  if (!placeholder_.empty()) os << " placeholder='" << placeholder_ << "'";
  if (editing_) os << " editing";
  return os.str();
}

}  // namespace ui
