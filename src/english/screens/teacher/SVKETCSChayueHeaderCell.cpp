/*
 * Builds two full-width labels, one directly above the other, when the cell is initialised. Their
 * texts are left empty here and reach the labels through the accessors, so initWithStyle has to
 * run before either is used.
 */
#include "english/screens/teacher/SVKETCSChayueHeaderCell.h"

#include "platform/ui/style/Font.h"

void SVKETCSChayueHeaderCell::initWithStyle(ui::TableViewCellStyle style,
                                            const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setUserInteractionEnabled(false);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  upLabel_ = ui::Label::create(ui::RectMake(0, 0, 300, 37));
  upLabel_->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  upLabel_->setTextAlignment(ui::TextAlignment::Center);
  upLabel_->setTextColor(ui::Color::rgb(0.4, 0.4, 0.4, 1));
  upLabel_->setFont(ui::Font::systemFont(12));
  contentView()->addSubview(upLabel_);
  // Starts at y 37, where the upper label ends; 37 + 30 = 67 matches kHeight, so these heights and
  // the constant change together.
  downLabel_ = ui::Label::create(ui::RectMake(0, 37, 300, 30));
  downLabel_->setBackgroundColor(ui::Color::rgb255(194, 223, 246));
  downLabel_->setTextColor(ui::Color::rgb255(19, 52, 79));
  downLabel_->setFont(ui::Font::systemFont(15));
  contentView()->addSubview(downLabel_);
}
