/*
 * Creates a row's two labels at initialisation and leaves their texts to the holder of the cell.
 */
#include "english/screens/teacher/SVKETCSKPCell.h"

#include "platform/ui/style/Font.h"

void SVKETCSKPCell::initWithStyle(ui::TableViewCellStyle style,
                                  const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  leftLabel_ = ui::Label::create(ui::RectMake(10, 0, 230, 60));
  leftLabel_->setFont(ui::Font::systemFont(15));
  leftLabel_->setNumberOfLines(0);
  leftLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(leftLabel_);
  // Begins 10 points after the left label's end (10 + 230 = 240); y 15 centres its 30 points in
  // the 60-point row.
  rightLabel_ = ui::Label::create(ui::RectMake(250, 15, 30, 30));
  rightLabel_->setFont(ui::Font::systemFont(14));
  rightLabel_->setTextAlignment(ui::TextAlignment::Right);
  rightLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(rightLabel_);
}
