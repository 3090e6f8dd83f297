/*
 * Wraps a text view and resizes itself to the text. Text set from code, a font change and typing
 * all end in refitHeight, which asks fittingHeight for the clamped height, tells the delegate and
 * then sets the frame. The inner view's editing callbacks are passed on to the delegate, with
 * permissive answers when there is none.
 */
#include "chat/screens/input/SVGrowingTextView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/text/TextMetrics.h"

void SVGrowingTextView::initWithFrame(const ui::Rect& frame) {
  View::initWithFrame(frame);
  minHeight_ = frame.size.height;
  textView_ = ui::TextView::create({0, 0, frame.size.width, frame.size.height});
  textView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
  addSubview(textView_);
  textView_->setDelegate(std::static_pointer_cast<SVGrowingTextView>(shared_from_this()));
}

void SVGrowingTextView::setText(const std::string& text) {
  textView_->setText(text);
  refitHeight();
}

void SVGrowingTextView::setFont(const ui::Font& font) {
  textView_->setFont(font);
  refitHeight();
}

// Set the minimum before the maximum: the maximum is raised to the minimum, but a later minimum
// leaves the maximum alone.
void SVGrowingTextView::setMinNumberOfLines(int lines) { minLines_ = std::max(1, lines); }
void SVGrowingTextView::setMaxNumberOfLines(int lines) { maxLines_ = std::max(minLines_, lines); }

double SVGrowingTextView::maxHeight() const {
  return minHeight_ + (maxLines_ - minLines_) * ui::TextMetrics::lineHeight(textView_->font());
}

// Converts the measured height into whole extra lines, so the steps are exact multiples of the
// line height. With minHeight_ 33, a line of 18 and bounds of one to three lines, a text of three
// lines gives 33 + 2 * 18 = 69, and longer texts stay at 69.
double SVGrowingTextView::fittingHeight() const {
  const double line = ui::TextMetrics::lineHeight(textView_->font());
  const double needed = textView_->sizeThatFits({bounds().size.width, 0}).height;
  const double oneLine = line + 2 * ui::TextView::kTextInset;
  const double extraLines = std::max(0.0, std::round((needed - oneLine) / line));
  return std::clamp(minHeight_ + (extraLines - (minLines_ - 1)) * line, minHeight_, maxHeight());
}

void SVGrowingTextView::refitHeight() {
  const double height = fittingHeight();
  if (height == frame().size.height) return;
  // Holds the view through the delegate call, which must come before setFrame because the bar
  // reads the old height from the frame.
  auto keep = shared_from_this();
  if (auto d = delegate()) d->growingTextViewWillChangeHeight(*this, height);
  ui::Rect f = frame();
  f.size.height = height;
  setFrame(f);
}

bool SVGrowingTextView::becomeFirstResponder() { return textView_->becomeFirstResponder(); }
bool SVGrowingTextView::resignFirstResponder() { return textView_->resignFirstResponder(); }

bool SVGrowingTextView::textViewShouldBeginEditing(ui::TextView&) {
  auto d = delegate();
  return !d || d->growingTextViewShouldBeginEditing(*this);
}

bool SVGrowingTextView::textViewShouldEndEditing(ui::TextView&) {
  auto d = delegate();
  return !d || d->growingTextViewShouldEndEditing(*this);
}

void SVGrowingTextView::textViewDidBeginEditing(ui::TextView&) {
  if (auto d = delegate()) d->growingTextViewDidBeginEditing(*this);
}

void SVGrowingTextView::textViewDidEndEditing(ui::TextView&) {
  if (auto d = delegate()) d->growingTextViewDidEndEditing(*this);
}

bool SVGrowingTextView::textView(ui::TextView&, rt::Range, const std::string& text) {
  if (text != "\n") return true;
  auto d = delegate();
  return !(d && d->growingTextViewShouldReturn(*this));
}

void SVGrowingTextView::textViewDidChange(ui::TextView&) { refitHeight(); }

void SVGrowingTextView::textViewDidChangeSelection(ui::TextView&) {
  if (auto d = delegate()) d->growingTextViewDidChangeSelection(*this);
}
