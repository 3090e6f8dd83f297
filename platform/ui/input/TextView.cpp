/*
 * Keeps a text buffer, the scrollable content size and the drawing in step. A change of text, font
 * or bounds size goes through updateContentSize, which measures the wrapped text with textHeight;
 * user edits arrive in applyEdit, where the delegate may refuse them first. The focus callbacks
 * switch editing_, which decides whether selection changes made from code are reported.
 */
#include "platform/ui/input/TextView.h"

#include <algorithm>
#include <sstream>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/text/TextMetrics.h"

namespace ui {

void TextView::initWithFrame(const Rect& frame) {
  ScrollView::initWithFrame(frame);
  setBackgroundColor(Color::whiteColor());
  updateContentSize();
}

// The scroll view keeps a delegate of its own, so both must be set together; otherwise scroll
// calls and text calls would go to different objects.
void TextView::setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) {
  delegate_ = delegate;
  ScrollView::setDelegate(delegate);
}

void TextView::setText(const std::string& text) {
  buffer_.setText(text);
  updateContentSize();
  setNeedsDisplay();
}

// A font alters line height and wrapping, so the content is measured again; colour and alignment
// need only a redraw.
void TextView::setFont(const Font& font) {
  font_ = font;
  updateContentSize();
  setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  // Forced, so textViewShouldEndEditing can't keep the focus. editable_ is already false, so a
  // delegate asking for focus again from the end callbacks is refused.
  if (!editable && isFirstResponder()) resignFirstResponderForced();
}

void TextView::setSelectedRange(rt::Range range) {
  buffer_.setSelectedRange(range);
  if (auto d = delegate(); d && editing_) d->textViewDidChangeSelection(*this);
}

// With a line height of 15 and a width of 100, text wraps at 84 points; three lines give 3 * 15 +
// 16 = 61. Widths below 16 wrap at 0, not at a negative width.
double TextView::textHeight(std::string text, double width) const {
  double inner = std::max(0.0, width - 2 * kTextInset);
  // An empty text (or one ending in a line break) still has a line for the caret.
  if (text.empty() || text.back() == '\n') text += " ";
  auto lines = TextMetrics::layoutLines(text, font_, inner, LineBreakMode::WordWrap);
  return static_cast<double>(lines.size()) * TextMetrics::lineHeight(font_) + 2 * kTextInset;
}

Size TextView::sizeThatFits(Size size) const {
  // A zero or negative width means the current one; the proposed height is ignored.
  double width = size.width > 0 ? size.width : bounds().size.width;
  return {width, textHeight(buffer_.text(), width)};
}

void TextView::updateContentSize() {
  double width = bounds().size.width;
  setContentSize({width, textHeight(buffer_.text(), width)});
}

void TextView::boundsSizeDidChange(Size oldSize) {
  ScrollView::boundsSizeDidChange(oldSize);
  updateContentSize();
}

void TextView::scrollRangeToVisible(rt::Range range) {
  // The line holding the range's end comes into view.
  double width = bounds().size.width;
  // A range that isn't found counts as ending at 0, which brings the first line into view.
  std::string head = rt::utf16Substring(buffer_.text(), 0, range.found() ? range.end() : 0);
  // Dropping the lower inset leaves the bottom edge of the last line. With a line height of 15 and
  // three lines: 61 - 8 = 53, so the rectangle spans 38 to 53.
  double bottom = textHeight(head, width) - kTextInset;
  double lineHeight = TextMetrics::lineHeight(font_);
  scrollRectToVisible(RectMake(0, bottom - lineHeight, width, lineHeight), false);
}

// --- Focus ----------------------------------------------------------------------

bool TextView::canBecomeFirstResponder() {
  // Checked first, so the delegate isn't asked about a view that can't be edited.
  if (!editable_) return false;
  auto d = delegate();
  return !d || d->textViewShouldBeginEditing(*this);
}

bool TextView::canResignFirstResponder() {
  auto d = delegate();
  return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didBecomeFirstResponder() {
  // Holds the view alive if a callback drops its last owner, since post still uses it.
  auto keep = weak_from_this().lock();
  // Set before the callback, so a selection the delegate sets there is reported.
  editing_ = true;
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  post(UITextViewTextDidBeginEditingNotification);
}

void TextView::didResignFirstResponder() {
  auto keep = weak_from_this().lock();
  editing_ = false;
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
  post(UITextViewTextDidEndEditingNotification);
}

// A view that already has the focus answers true without asking the delegate again.
bool TextView::takeFocus() { return isFirstResponder() || becomeFirstResponder(); }

void TextView::touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (editable_) takeFocus();
  else ScrollView::touchesEnded(touches, event);
}

void TextView::post(const char* name) {
  rt::NotificationCenter::defaultCenter().postNotificationName(name, weak_from_this().lock());
}

// --- Editing --------------------------------------------------------------------

bool TextView::applyEdit(rt::Range range, const std::string& replacement) {
  auto keep = weak_from_this().lock();
  // One strong reference serves the whole edit, so the delegate that was asked also gets the
  // reports, even if it is replaced meanwhile.
  auto d = delegate();
  if (d && !d->textView(*this, range, replacement)) return false;
  buffer_.replace(range, replacement);
  // Done before the reports, so a delegate that reads the content size to grow the view gets the
  // new height.
  updateContentSize();
  setNeedsDisplay();
  if (d) d->textViewDidChangeSelection(*this);
  if (d) d->textViewDidChange(*this);
  post(UITextViewTextDidChangeNotification);
  return true;
}

void TextView::drawContent(GraphicsContext& context) const {
  if (buffer_.text().empty()) return;
  // The same inner width as in textHeight, so drawn lines break where they were measured.
  Rect area = RectMake(kTextInset, kTextInset, std::max(0.0, bounds().size.width - 2 * kTextInset),
                       contentSize().height);
  context.drawText(buffer_.text(), area, font_, textColor_, alignment_, LineBreakMode::WordWrap, 0);
}

std::string TextView::descriptionDetails() const {
  std::ostringstream os;
  os << " text='" << buffer_.text() << "'";
  if (editing_) os << " editing";
  return os.str();
}

}  // namespace ui
