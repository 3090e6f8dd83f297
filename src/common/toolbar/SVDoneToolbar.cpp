/*
 * Adds a right-hand button to the back bar after the base has built its own views. On a 320 point
 * bar it ends at 315, leaving a 5 point margin.
 */
#include "common/toolbar/SVDoneToolbar.h"

void SVDoneToolbar::initWithFrame(const ui::Rect& frame) {
  SVBackToolbar::initWithFrame(frame);
  rightButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  rightButton_->setFrame({{271, 4}, {44, 36}});
  rightButton_->setTitleColor(ui::Color::rgb255(33, 92, 155), ui::ControlStateNormal);
  rightButton_->setBackgroundColor(ui::Color::yellow());
  rightButton_->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  // Tells this button from the back controls, which report 0.
  rightButton_->setTag(1);
  wireButton(rightButton_);
  addSubview(rightButton_);
}
