/*
 * Keeps the centre view and the tip as plain stored values and turns them into a box only in
 * reloadSubViews, so a value set later shows after the next call.
 */
#include "english/screens/login/SVKECSTipsView.h"

#include "platform/ui/style/Font.h"

void SVKECSTipsView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::clear());
  setUserInteractionEnabled(true);
}

void SVKECSTipsView::reloadSubViews() {
  // Without this a second call would stack a new box over the old one.
  if (box_) box_->removeFromSuperview();
  const ui::Size size = bounds().size;
  box_ = ui::View::create(ui::RectMake((size.width - 100) / 2, (size.height - 100) / 2, 100, 100));
  box_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 1));
  box_->layer().setCornerRadius(10);
  if (centerLogView_) box_->addSubview(centerLogView_);
  tipLabel_ = ui::Label::create(ui::RectMake(5, 60, 90, 30));
  tipLabel_->setBackgroundColor(ui::Color::clear());
  tipLabel_->setTextColor(ui::Color::white(1));
  tipLabel_->setFont(ui::Font::systemFont(12));
  tipLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipLabel_->setNumberOfLines(0);
  tipLabel_->setText(tips_);
  box_->addSubview(tipLabel_);
  addSubview(box_);
}
