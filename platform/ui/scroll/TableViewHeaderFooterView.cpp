/*
 * Builds a header or footer from a content view holding one text label, with an optional
 * background view. Both init paths run initWithReuseIdentifier, which creates the subviews before
 * applyLook styles the label. applyLook stores the look and sets colours and font at once; the
 * label's placement waits for layoutSubviews, which reads the stored look and the current bounds.
 */
#include "platform/ui/scroll/TableViewHeaderFooterView.h"

#include <algorithm>

#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace ui {

namespace {
constexpr double kTextInset = 15;
constexpr double kGroupedTextGap = 7;
}  // namespace

// An empty frame keeps the default size, the screen width by 22; a non-empty one is applied once
// the subviews exist.
void TableViewHeaderFooterView::initWithFrame(const Rect& frame) {
  initWithReuseIdentifier({});
  if (!frame.isEmpty()) setFrame(frame);
}

void TableViewHeaderFooterView::initWithReuseIdentifier(const std::string& reuseIdentifier) {
  reuseIdentifier_ = reuseIdentifier;
  // The call names View because the override above would call back into this method.
  View::initWithFrame(RectMake(0, 0, Screen::mainScreen().bounds().width(), 22));
  contentView_ = View::create(bounds());
  addSubview(contentView_);
  textLabel_ = Label::create();
  textLabel_->setBackgroundColor(Color::clear());
  contentView_->addSubview(textLabel_);
  applyLook(Look::PlainHeader);
}

void TableViewHeaderFooterView::setBackgroundView(const std::shared_ptr<View>& view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = view;
  if (view) insertSubview(view, 0);
  setNeedsLayout();
}

void TableViewHeaderFooterView::applyLook(Look look) {
  look_ = look;
  if (look == Look::PlainHeader) {
    setBackgroundColor(Color::rgb255(247, 247, 247));
    textLabel_->setFont(Font::boldSystemFont(14));
    textLabel_->setTextColor(Color::black());
  } else {
    setBackgroundColor(Color::clear());
    textLabel_->setFont(Font::systemFont(14));
    textLabel_->setTextColor(Color::rgb255(109, 109, 114));
  }
  setNeedsLayout();
}

void TableViewHeaderFooterView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  contentView_->setFrame(b);
  if (backgroundView_) backgroundView_->setFrame(b);
  // Clamped so that a view narrower than 30 points gives a zero width: 20 - 30 becomes 0, not -10.
  const double width = std::max(0.0, b.width() - 2 * kTextInset);
  const double line = textLabel_->font().lineHeight();
  switch (look_) {
    case Look::PlainHeader:
      textLabel_->setFrame(RectMake(kTextInset, 0, width, b.height()));
      break;
    case Look::GroupedHeader:
      // With a height of 40 and a line of 17 the label's top is 40 - 7 - 17 = 16.
      textLabel_->setFrame(RectMake(kTextInset, b.height() - kGroupedTextGap - line, width, line));
      break;
    case Look::GroupedFooter:
      textLabel_->setFrame(RectMake(kTextInset, kGroupedTextGap, width, line));
      break;
  }
}

}  // namespace ui
