/*
 * Draws a count as a background image with a centred label over it. setMyFrame builds both
 * subviews and must run before setCount, which picks the image, the width and the text from the
 * count alone.
 */
#include "common/widgets/SVBadgeView.h"

void SVBadgeView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setMyFrame(frame);
  setClipsToBounds(true);
}

void SVBadgeView::setMyFrame(const ui::Rect& frame) {
  setUserInteractionEnabled(false);
  setFrame({frame.origin, {28, 18}});
  // A repeated call swaps the old pair for new, blank views instead of stacking them. count_ is
  // left as it was, so setCount has to follow to draw it.
  if (background_) background_->removeFromSuperview();
  if (label_) label_->removeFromSuperview();
  background_ = ui::View::make<ui::ImageView>(bounds());
  background_->setBackgroundColor(ui::Color::clear());
  addSubview(background_);
  label_ = ui::Label::create(bounds());
  label_->setBackgroundColor(ui::Color::clear());
  label_->setTextColor(ui::Color::whiteColor());
  label_->setFont(ui::Font::systemFont(11));
  label_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(label_);
  setBackgroundColor(ui::Color::clear());
}

void SVBadgeView::setCount(int count) {
  count_ = count;
  // Shown first, so that a badge hidden by an earlier 0 comes back; the zero case below hides it
  // again.
  setHidden(false);
  const double w = bounds().size.width;
  const double h = bounds().size.height;
  const double top = (h - 18) / 2;
  if (count == 0) {
    setHidden(true);
    return;
  }
  if (count < 0) {
    background_->setImage(ui::Image::named("notification_new"));
    background_->setContentMode(ui::ContentMode::Center);
    background_->setFrame({{(w - 18) / 2 + 2, top}, {18, 18}});
    label_->setHidden(true);
    return;
  }
  background_->setContentMode(ui::ContentMode::ScaleToFill);
  double width = 18;
  if (count <= 9) {
    background_->setImage(ui::Image::named("notification_badge_circle.png"));
  } else {
    background_->setImage(ui::Image::named("notification_badge_circle_long.png")->stretchableImage(9, 1));
    width = count < 99 ? 21 : 28;
  }
  // Centred in the 28 by 18 badge: 7 is 18 wide at x 5, 42 is 21 wide at x 3.5, and 99 fills all
  // 28 from x 0.
  const ui::Rect frame{{(w - width) / 2, top}, {width, 18}};
  background_->setFrame(frame);
  label_->setFrame(frame);
  label_->setHidden(false);
  label_->setText(count < 99 ? std::to_string(count) : "99+");
}
