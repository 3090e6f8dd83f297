/*
 * Stacks a picture over a centred name inside a button. Both subviews get fixed frames that ignore
 * the button's own size, so a user wanting another size has to set them through the accessors.
 */
#include "relations/screens/contacts/SVURUserInfoButton.h"

#include "common/photo/AvatarImage.h"
#include "platform/ui/graphics/Image.h"

void SVURUserInfoButton::initWithFrame(const ui::Rect& frame) {
  ui::Button::initWithFrame(frame);
  iconImage_ = ui::View::make<ui::ImageView>({0, 0, 58, 58});
  iconImage_->setClipsToBounds(true);
  iconImage_->setUserInteractionEnabled(false);
  iconImage_->setBackgroundColor(ui::Color::clear());
  iconImage_->setImage(ui::Image::named(std::string(kDefaultAvatar) + "@2x"));
  addSubview(iconImage_);
  nameLabel_ = ui::View::make<ui::Label>({0, 63, 58, 10});
  nameLabel_->setFont(ui::Font::systemFont(12));
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(nameLabel_);
}

void SVURUserInfoButton::setAvatarURL(std::string url) {
  // Stored before the load, which reads the member because url has been moved from.
  avatarURL_ = std::move(url);
  AvatarImage::load(iconImage_, avatarURL_, "");
}
