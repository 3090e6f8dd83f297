/*
 * Creates a fixed-size cover view and a centred title label once, leaving the picture and the text
 * to the cell's user.
 */
#include "english/screens/teacher/SVKETCollectionViewCell.h"

void SVKETCollectionViewCell::initWithFrame(const ui::Rect& frame) {
  ui::CollectionViewCell::initWithFrame(frame);
  icon_ = ui::ImageView::create(nullptr);
  icon_->setFrame(ui::RectMake(25, 20, 110, 154));
  icon_->setBackgroundColor(ui::Color::rgb255(230, 230, 230));
  contentView()->addSubview(icon_);
  // The cover ends at 20 + 154 = 174, so the label's top 13 points lie over it; the clear
  // background leaves the picture visible.
  titleLabel_ = ui::Label::create(ui::RectMake(25, 161, 110, 45));
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setTextColor(ui::Color::black());
  titleLabel_->setFont(ui::Font::systemFont(12));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setNumberOfLines(0);
  contentView()->addSubview(titleLabel_);
}
