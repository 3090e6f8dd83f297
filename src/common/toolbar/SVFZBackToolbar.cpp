/*
 * Adds a centred title, a subtitle and a back button to the grey bar. The base is initialised
 * first, so these views lie above its background image. The owner sets the title through the
 * label, since nothing here reads it from a screen.
 */
#include "common/toolbar/SVFZBackToolbar.h"

void SVFZBackToolbar::initWithFrame(const ui::Rect& frame) {
  SVFZToolbar::initWithFrame(frame);
  titleLabel_ = ui::Label::create({{65, 11}, {frame.size.width - 130, 22}});
  titleLabel_->setFont(ui::Font::boldSystemFont(20));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(titleLabel_);

  subTitleLabel_ = ui::Label::create({{65, 24}, {178, 16}});
  subTitleLabel_->setFont(ui::Font::systemFont(12));
  subTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  subTitleLabel_->setTextColor(ui::Color::whiteColor());
  subTitleLabel_->setBackgroundColor(ui::Color::clear());
  subTitleLabel_->setText("");
  addSubview(subTitleLabel_);

  leftButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // As high as a 44 point bar, so the button needs no extra tap area.
  leftButton_->setFrame({{5, 0}, {44, 44}});
  leftButton_->setTitle("返回", ui::ControlStateNormal);
  leftButton_->setTag(0);
  wireButton(leftButton_);
  addSubview(leftButton_);
}

void SVFZBackToolbar::setHiddenSubTitleLabel(bool hidden) {
  subTitleLabel_->setHidden(hidden);
  ui::Rect f = titleLabel_->frame();
  // Only the height changes; position and width stay as initWithFrame set them.
  f.size.height = hidden ? 40 : 22;
  titleLabel_->setFrame(f);
}
