/*
 * Dresses an image view as one person: fill() reads the avatar and then the name from the relation
 * store and puts both into the view. Each call looks the person up again, so a name changed in the
 * store shows at the next fill(), not before.
 */
#include "location/screens/shared/ChildHead.h"

#include "common/photo/AvatarImage.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/RelationValues.h"

namespace {

constexpr long kNameStripTag = 7301;

}  // namespace

std::string ChildHead::nameOf(const std::string& userId) {
  const auto person = relations::RelationReads::person(userId);
  if (!person || person->userName().empty()) return userId;
  return person->userName();
}

std::string ChildHead::avatarOf(const std::string& userId) {
  const auto person = relations::RelationReads::person(userId);
  return person ? relations::textOf(person->avatar) : std::string();
}

std::shared_ptr<ui::Label> ChildHead::fill(const std::shared_ptr<ui::ImageView>& avatar, const std::string& userId,
                                           const ui::Rect& nameFrame) {
  if (!avatar) return nullptr;
  avatar->layer().setCornerRadius(4);
  avatar->layer().setMasksToBounds(true);
  AvatarImage::load(avatar, avatarOf(userId), "headDefout.png");
  // A view may be filled more than once, so the strip of the last call is found by its tag and
  // taken off; left in place, the old name would stay beneath the half-transparent new strip.
  if (auto old = avatar->viewWithTag(kNameStripTag)) old->removeFromSuperview();
  auto name = ui::View::make<ui::Label>(nameFrame);
  name->setTag(kNameStripTag);
  name->setFont(ui::Font::systemFont(10));
  name->setTextColor(ui::Color::whiteColor());
  name->setTextAlignment(ui::TextAlignment::Center);
  name->setBackgroundColor(ui::Color::white(0.1, 0.5));
  name->layer().setCornerRadius(4);
  name->setText(nameOf(userId));
  avatar->addSubview(name);
  return name;
}
