/*
 * Extends the base cell's set-up with a second label whose frame is copied once from the text
 * label.
 */
#include "me/screens/settings/SVSettingCell.h"

void SVSettingCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  titleLabel_ = ui::Label::create(textLabel()->frame());
  titleLabel_->setHidden(true);
  contentView()->addSubview(titleLabel_);
}
