/*
 * Builds the row's fixed layout once, when the cell is made: two stacked labels and a check mark
 * that starts hidden until other code shows it.
 */
#include "location/screens/picker/locCell.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

void locCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  titleLabel_ = ui::View::make<ui::Label>(ui::RectMake(20, 0, 230, 24));
  titleLabel_->setFont(ui::Font::systemFont(15));
  contentView()->addSubview(titleLabel_);
  subTitleLabel_ = ui::View::make<ui::Label>(ui::RectMake(20, 24, 230, 20));
  subTitleLabel_->setFont(ui::Font::systemFont(12));
  subTitleLabel_->setTextColor(ui::Color::lightGray());
  contentView()->addSubview(subTitleLabel_);
  // The mark is placed from the screen's width, not the cell's: at 320 it spans 290 to 305, clear
  // of the labels, which end at 250.
  const double width = ui::Screen::mainScreen().bounds().width();
  rightMark_ = ui::View::make<ui::ImageView>(ui::RectMake(width - 30, 14, 15, 15));
  rightMark_->setImage(ui::Image::named("自定义_确认"));
  rightMark_->setHidden(true);
  contentView()->addSubview(rightMark_);
}
