/*
 * Lays out one search result row and fills it from whichever of two model kinds it is given. The
 * subviews are built once in initWithStyle, and setModel only rewrites their contents, so a reused
 * row keeps its layout. initWithStyle has to run first, because setModel uses the labels and
 * avatar view without checking them.
 */
#include "relations/screens/accounts/SVURPublicSearchCell.h"

#include "common/photo/SVFZPhotoView.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"

namespace {

// Model fields may be unset; an unset one becomes an empty string, so the label is cleared and the
// avatar counts as missing.
std::string searchCellText(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

}  // namespace

void SVURPublicSearchCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setBackgroundColor(ui::Color::clear());
  avatarView_ = ui::View::make<SVFZPhotoView>(ui::RectMake(8, 13, 44, 44));
  avatarView_->setBackgroundColor(ui::Color::clear());
  avatarView_->setUserInteractionEnabled(false);
  avatarView_->layer().setCornerRadius(5);
  // The corner radius rounds the picture itself only when the view clips to its bounds.
  avatarView_->setClipsToBounds(true);
  avatarView_->setImage(ui::Image::named("SVURContactListNewFriend.png"), false);
  contentView()->addSubview(avatarView_);

  const ui::Font nameFont = ui::Font::systemFont(15);
  // The avatar ends at 8 + 44 = 52, so the texts and the separator start at 67.
  const double x = avatarView_->frame().maxX() + 15;
  nameLabel_ = ui::Label::create(ui::RectMake(x, 17, 150, nameFont.ascender() - nameFont.descender()));
  nameLabel_->setFont(nameFont);
  nameLabel_->setTextColor(ui::Color::black());
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  detailLabel_ = ui::Label::create(ui::RectMake(x, 40, 220, nameFont.ascender() - nameFont.descender()));
  detailLabel_->setFont(ui::Font::systemFont(12.5));
  detailLabel_->setTextColor(ui::Color::rgb255(136, 136, 136));
  detailLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(detailLabel_);
  lineView_ = ui::ImageView::create(ui::Image::named("SVURCommonLineGray"));
  lineView_->setFrame(ui::RectMake(x, 66, 253, 0.5));
  contentView()->addSubview(lineView_);
}

void SVURPublicSearchCell::setModel(std::shared_ptr<SVModel> model) {
  model_ = std::move(model);
  std::string avatar;
  if (auto account = std::dynamic_pointer_cast<SVModelPublic>(model_)) {
    nameLabel_->setText(searchCellText(account->publicName));
    detailLabel_->setText(searchCellText(account->introduce));
    avatar = searchCellText(account->avatar);
  } else if (auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(model_)) {
    nameLabel_->setText(searchCellText(group->groupName));
    detailLabel_->setText(searchCellText(group->groupDesc));
    avatar = searchCellText(group->groupAvatar);
  }
  // The placeholder goes in before any download, so a reused row does not keep the previous
  // result's picture when the new one has no avatar address.
  avatarView_->setImage(ui::Image::named("svfz_icon_header@2x"), false);
  if (!avatar.empty()) avatarView_->setImageURLForURL(avatar);
}
