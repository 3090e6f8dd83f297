/*
 * Lays out a saved place's row once and leaves its contents to the table's owner. Both buttons
 * report through one action, passing their tag and the index path last given to the cell, so the
 * owner must set that path each time it fills the cell.
 */
#include "location/screens/places/ClloctionCell.h"

#include "platform/ui/views/Screen.h"

void ClloctionCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  const double width = ui::Screen::mainScreen().bounds().width();
  leftImageView_ = ui::View::make<ui::ImageView>(ui::RectMake(10, 20, 20, 20));
  contentView()->addSubview(leftImageView_);
  titleLabel_ = ui::View::make<ui::Label>(ui::RectMake(40, 10, 180, 20));
  titleLabel_->setFont(ui::Font::systemFont(14));
  titleLabel_->setNumberOfLines(0);
  contentView()->addSubview(titleLabel_);
  descriptionLabel_ = ui::View::make<ui::Label>(ui::RectMake(40, 30, 180, 26));
  descriptionLabel_->setFont(ui::Font::systemFont(10));
  descriptionLabel_->setNumberOfLines(0);
  contentView()->addSubview(descriptionLabel_);
  // At a width of 320 the buttons span 220 to 260 and 270 to 310, starting where the labels end.
  changeButton_ = makeButton("修改", width - 100, kChangeTag);
  deleteButton_ = makeButton("删除", width - 50, kDeleteTag);
  // Comes last because it reaches into both buttons, which must exist by then.
  setIsEdite(false);
}

std::shared_ptr<ui::Button> ClloctionCell::makeButton(const char* title, double x, long tag) {
  auto button = ui::Button::create(ui::RectMake(x, 20, 40, 20));
  button->setTag(tag);
  button->setTitle(title, ui::ControlStateNormal);
  button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  button->titleLabel()->setFont(ui::Font::systemFont(11));
  button->layer().setCornerRadius(2);
  button->layer().setBorderWidth(0.5);
  button->layer().setBorderColor(ui::Color::lightGray());
  // The action and path are read at the tap, not captured here, so a reused cell reports its
  // present row.
  button->addTarget(this, [this, tag](ui::Control&) {
    if (action_) action_(tag, indexPath_);
  }, ui::ControlEventTouchUpInside);
  contentView()->addSubview(button);
  return button;
}

void ClloctionCell::setIsEdite(bool isEdite) {
  isEdite_ = isEdite;
  changeButton_->setHidden(!isEdite);
  deleteButton_->setHidden(!isEdite);
}
