/*
 * Adds a second wired button, whose tag 1 tells its taps from the back button's 0.
 */
#include "common/toolbar/SVFZDoneToolbar.h"

void SVFZDoneToolbar::initWithFrame(const ui::Rect& frame) {
  SVFZBackToolbar::initWithFrame(frame);
  rightButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  rightButton_->setFrame({{270, 0}, {44, 44}});
  rightButton_->setTag(1);
  wireButton(rightButton_);
  addSubview(rightButton_);
}
