/*
 * Builds the fixed views of a class row once, when the cell is made, and keeps pointers to them,
 * so the list can refill a reused cell without building views again.
 */
#include "relations/screens/classinfo/SVMSClassTableCell.h"

#include "common/photo/SVFZPhotoView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

void SVMSClassTableCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  // The avatar ends at x 50, which leaves 10 points before the text column at 60. There the name
  // takes y 0 to 30, the icon and count 30 to 45.
  avatarImage_ = ui::View::make<SVFZPhotoView>(ui::RectMake(10, 6.5, 40, 40));
  avatarImage_->setBackgroundColor(ui::Color::clear());
  avatarImage_->layer().setCornerRadius(4);
  // Clipping makes the rounded corners cut the picture too, not just the background.
  avatarImage_->setClipsToBounds(true);
  contentView()->addSubview(avatarImage_);

  className_ = ui::Label::create(ui::RectMake(60, 0, 250, 30));
  className_->setBackgroundColor(ui::Color::clear());
  className_->setTextColor(ui::Color::black());
  className_->setFont(ui::Font::systemFont(15));
  contentView()->addSubview(className_);

  peopleIcon_ = ui::ImageView::create(ui::Image::named("addFriend_group_people@2x"));
  peopleIcon_->setFrame(ui::RectMake(60, 30, 15, 15));
  contentView()->addSubview(peopleIcon_);

  memberCount_ = ui::Label::create(ui::RectMake(80, 30, 100, 15));
  memberCount_->setBackgroundColor(ui::Color::clear());
  memberCount_->setTextColor(ui::Color::gray());
  memberCount_->setFont(ui::Font::systemFont(13));
  contentView()->addSubview(memberCount_);
}
