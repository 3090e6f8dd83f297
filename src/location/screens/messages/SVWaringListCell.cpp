/*
 * Lays out the fixed parts of a message row once and leaves the contents to the table's data
 * source, which fills them through the getters. Only the description has its own path:
 * setMessageType turns a type number into text. Cells are reused, so nothing that belongs to one
 * message is set while building.
 */
#include "location/screens/messages/SVWaringListCell.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

void SVWaringListCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  // Positions come from the screen's width, not the cell's. At 375 the name spans 60 to 265, the
  // time 265 to 345, the dot ends at 345 too, and the arrow spans 353 to 361.
  const double w = ui::Screen::mainScreen().bounds().width();
  leftImageView_ = ui::View::make<ui::ImageView>(ui::RectMake(10, 10, 40, 40));
  leftImageView_->layer().setCornerRadius(4);
  leftImageView_->layer().setMasksToBounds(true);
  contentView()->addSubview(leftImageView_);
  nameLabel_ = ui::View::make<ui::Label>(ui::RectMake(60, 10, w - 170, 20));
  nameLabel_->setFont(ui::Font::systemFont(14));
  contentView()->addSubview(nameLabel_);
  descriptionLabel_ = ui::View::make<ui::Label>(ui::RectMake(60, 32, w - 170, 18));
  descriptionLabel_->setFont(ui::Font::systemFont(12));
  descriptionLabel_->setTextColor(ui::Color::lightGray());
  contentView()->addSubview(descriptionLabel_);
  timeLabel_ = ui::View::make<ui::Label>(ui::RectMake(w - 110, 10, 80, 20));
  timeLabel_->setFont(ui::Font::systemFont(12));
  timeLabel_->setTextColor(ui::Color::lightGray());
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(timeLabel_);
  rightTip_ = ui::View::make<ui::ImageView>(ui::RectMake(w - 36, 38, 6, 6));
  rightTip_->setImage(ui::Image::named("hongdian"));
  rightTip_->setBackgroundColor(ui::Color::red());
  // Half of the 6 point side, which makes the square a circle.
  rightTip_->layer().setCornerRadius(3);
  contentView()->addSubview(rightTip_);
  auto arrow = ui::View::make<ui::ImageView>(ui::RectMake(w - 22, 24, 8, 12));
  arrow->setImage(ui::Image::named("符号"));
  contentView()->addSubview(arrow);
}

std::string SVWaringListCell::textOfType(int type) {
  switch (type) {
    case 1: return "进入安全范围";
    case 2: return "超出安全范围";
    case 3: return "发出安全警报";
    // An unknown type clears the line, so a reused cell does not keep the previous row's
    // description.
    default: return "";
  }
}

void SVWaringListCell::setMessageType(int type) { descriptionLabel_->setText(textOfType(type)); }
