/*
 * Restyles the inherited button after the base's initWithFrame, which creates it and sets other
 * colours.
 */
#include "common/toolbar/SVQRToolbar.h"

void SVQRToolbar::initWithFrame(const ui::Rect& frame) {
  SVDoneToolbar::initWithFrame(frame);
  rightButton()->setBackgroundColor(ui::Color::clear());
  rightButton()->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  rightButton()->setTitle("保存", ui::ControlStateNormal);
}
