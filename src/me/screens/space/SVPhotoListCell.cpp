/*
 * Draws an album row from one SVPohtoList. initWithStyle creates the views once at fixed
 * positions, and setItems overwrites both texts and the cover each time the cell is given an
 * album.
 */
#include "me/screens/space/SVPhotoListCell.h"

#include "common/photo/SVFZPhotoView.h"
#include "me/space/SVPohtoList.h"
#include "me/space/SpaceText.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

void SVPhotoListCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  photoImage_ = ui::View::make<SVFZPhotoView>(ui::RectMake(5, 5, 40, 40));
  photoImage_->layer().setCornerRadius(4);
  // Aspect fill lets a non-square cover spill over its 40 x 40 frame, so clipping is what keeps it
  // inside the rounded square.
  photoImage_->setClipsToBounds(true);
  photoImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
  contentView()->addSubview(photoImage_);

  nameLabel_ = ui::Label::create(ui::RectMake(60, 7, 220, 20));
  nameLabel_->setFont(ui::Font::systemFont(16));
  nameLabel_->setTextColor(ui::Color::black());
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);

  numberLabel_ = ui::Label::create(ui::RectMake(60, 27, 220, 18));
  numberLabel_->setFont(ui::Font::systemFont(14));
  numberLabel_->setTextColor(ui::Color::rgb255(140, 140, 140));
  numberLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(numberLabel_);

  auto line = ui::ImageView::create(ui::Image::named("line2.png"));
  // The separator ends at 49.5 + 0.5 = 50, which suits a row height of 50: the cover with its
  // margins also takes 5 + 40 + 5.
  line->setFrame(ui::RectMake(0, 49.5, 320, 0.5));
  contentView()->addSubview(line);
}

void SVPhotoListCell::setItems(const SVPohtoList& album) {
  nameLabel_->setText(me::fieldText(album.albumName));
  numberLabel_->setText(me::fieldText(album.photoCount) + "张");
  const std::string cover = me::fieldText(album.coverUrl);
  // Set before any cover is requested, so that a reused cell does not go on showing the previous
  // album's picture.
  photoImage_->setImage(ui::Image::named(kPlaceholder), false);
  if (!cover.empty()) photoImage_->setImageURLForURL(cover);
}
