/*
 * Builds the three views of a member row once, at creation, for the list to fill on each use.
 */
#include "relations/screens/classinfo/SVMSclassMemberCell.h"

#include "common/photo/SVFZPhotoView.h"
#include "platform/ui/views/Label.h"

void SVMSclassMemberCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  // With 5 points above and below, the 40-point avatar fills the list's row height of 50.
  avatarImageView_ = ui::View::make<SVFZPhotoView>(ui::RectMake(10, 5, 40, 40));
  avatarImageView_->setUserInteractionEnabled(true);
  contentView()->addSubview(avatarImageView_);

  nameLabel_ = ui::Label::create(ui::RectMake(64, 5, 177, 40));
  nameLabel_->setTextColor(ui::Color::black());
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setNumberOfLines(1);
  contentView()->addSubview(nameLabel_);

  // The name ends at x 241, so the role label from 242 to 300 does not overlap it.
  rolelabel_ = ui::Label::create(ui::RectMake(242, 14, 58, 21));
  rolelabel_->setTextColor(ui::Color::gray());
  rolelabel_->setFont(ui::Font::systemFont(13));
  rolelabel_->setNumberOfLines(1);
  contentView()->addSubview(rolelabel_);
}
