/*
 * Shows one search match as an avatar with one or two lines of styled text. initWithStyle builds
 * the views once, and setModel refills them for each result, so it has to reset everything a
 * reused cell may still carry from another person.
 */
#include "relations/screens/contacts/SVURSearchResultCell.h"

#include "common/photo/AvatarImage.h"

#include "platform/ui/graphics/Image.h"
#include "relations/model/RelationValues.h"

void SVURSearchResultCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  avatarView_ = ui::View::make<ui::ImageView>({13, 5, 36, 36});
  avatarView_->setBackgroundColor(ui::Color::clear());
  avatarView_->setClipsToBounds(true);
  avatarView_->setUserInteractionEnabled(false);
  avatarView_->setContentMode(ui::ContentMode::ScaleToFill);
  avatarView_->setImage(ui::Image::named("SVURContactListClass"));
  contentView()->addSubview(avatarView_);
  const ui::Font bold = ui::Font::boldSystemFont(15);
  // One height, from the 15 point bold font, serves both labels although their own fonts are
  // smaller.
  const double lineHeight = bold.ascender() - bold.descender();
  nameLabel_ = ui::View::make<ui::Label>({65, 7, 180, lineHeight});
  nameLabel_->setFont(ui::Font::boldSystemFont(13));
  detailLabel_ = ui::View::make<ui::Label>({65, 25, 180, lineHeight});
  detailLabel_->setFont(ui::Font::systemFont(12));
  for (const auto& label : {nameLabel_, detailLabel_}) {
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::black());
    contentView()->addSubview(label);
  }
  setBackgroundColor(ui::Color::clear());
}

void SVURSearchResultCell::setModel(const ContactSearchResult& result) {
  // Put in place before the load, so a reused row does not keep the previous person's picture
  // while the new one is fetched.
  avatarView_->setImage(ui::Image::named("svfz_icon_header@2x"));
  // Only an address is fetched; other avatar texts name no picture.
  const std::string avatar = result.person ? relations::textOf(result.person->avatar) : std::string();
  avatarURL_ = AvatarImage::isAddress(avatar) ? avatar : std::string();
  AvatarImage::load(avatarView_, avatarURL_, "");
  nameLabel_->setAttributedText(result.attribetedString);
  auto frame = nameLabel_->frame();
  if (result.detailAttribetedString) {
    detailLabel_->setAttributedText(*result.detailAttribetedString);
    frame.origin.y = 7;
  } else {
    // Clears the second line left by an earlier result; the name then drops from y 7 to 16 to sit
    // in the middle.
    detailLabel_->setAttributedText(ui::AttributedString());
    frame.origin.y = 16;
  }
  nameLabel_->setFrame(frame);
}
