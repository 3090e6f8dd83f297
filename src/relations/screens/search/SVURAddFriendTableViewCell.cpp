/*
 * Builds and fills one result row. The fixed subviews are made once in initWithStyle; setModel
 * then refills them for a record and drops or rebuilds the add button. A tap on that button leaves
 * through the weakly held delegate with the stored record and index_. setModel does not touch
 * index_, so the index has to be set separately with setIndex.
 */
#include "relations/screens/search/SVURAddFriendTableViewCell.h"

#include "common/photo/AvatarImage.h"

#include "foundation/session/UserSession.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "relations/model/RelationValues.h"
#include "relations/search/SVURUserInfoModel.h"

std::shared_ptr<SVURAddFriendTableViewCell> SVURAddFriendTableViewCell::create(const std::string& identifier) {
  return ui::TableViewCell::make<SVURAddFriendTableViewCell>(ui::TableViewCellStyle::Default, identifier);
}

void SVURAddFriendTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) {
  ui::TableViewCell::initWithStyle(style, identifier);
  setFrame(ui::RectMake(0, 0, 320, 54));
  contentView()->setFrame(bounds());
  headImage_ = ui::View::make<ui::ImageView>(ui::RectMake(10, 7, 40, 40));
  headImage_->setClipsToBounds(true);
  headImage_->layer().setCornerRadius(2);
  contentView()->addSubview(headImage_);
  title_ = ui::Label::create(ui::RectMake(65, 8, 170, 20));
  title_->setFont(ui::Font::systemFont(16));
  title_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(title_);
  detail_ = ui::Label::create(ui::RectMake(65, 30, 170, 16));
  detail_->setFont(ui::Font::systemFont(13));
  detail_->setTextColor(ui::Color::rgb255(136, 136, 136));
  detail_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(detail_);
  auto selected = ui::View::create(bounds());
  selected->setBackgroundColor(ui::Color::rgb255(234, 240, 243));
  setSelectedBackgroundView(selected);
}

void SVURAddFriendTableViewCell::setModel(const std::shared_ptr<SVURUserInfoModel>& model) {
  model_ = model;
  // The content view holds its own reference to the button, so resetting the member alone would
  // leave the old button on screen under a new one.
  if (addButton_) {
    addButton_->removeFromSuperview();
    addButton_.reset();
  }
  if (!model) return;
  // No placeholder: the avatar shows once loaded from its address.
  avatarURL_ = relations::textOf(model->avatar);
  // A reused row still holds the previous person's picture, which would stay visible until the new
  // one loads.
  headImage_->setImage(nullptr);
  AvatarImage::load(headImage_, avatarURL_, "");
  const std::string realName = relations::textOf(model->realName);
  // A missing or empty realName falls back to userName: realName "" with userName "amy" shows
  // "amy".
  title_->setText(model->realName && !realName.empty() ? realName : relations::textOf(model->userName));
  const std::string userId = relations::textOf(model->userId);
  detail_->setText(userId);
  const auto me = UserSession::currentUserId();
  // With nobody signed in, me is empty and only isFriend decides. Signed in as 1001, the row for
  // 1001 stops here without a button.
  if ((me && *me == userId) || model->isFriend) return;
  addButton_ = ui::Button::create(ui::RectMake(250, 10, 60, 32));
  addButton_->setTitle(kAddTitle, ui::ControlStateNormal);
  addButton_->titleLabel()->setFont(ui::Font::systemFont(12));
  addButton_->setTitleColor(ui::Color::rgb255(51, 129, 227), ui::ControlStateNormal);
  addButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  addButton_->setBackgroundImage(ui::Image::named("addFriend_bnt_normal1.png"), ui::ControlStateNormal);
  addButton_->setBackgroundImage(ui::Image::named("addFriend_bnt_push.png"), ui::ControlStateHighlighted);
  // The cell owns the button and the button keeps this handler, so a strong pointer would form a
  // cycle and the cell would never be freed.
  std::weak_ptr<SVURAddFriendTableViewCell> weak =
      std::static_pointer_cast<SVURAddFriendTableViewCell>(shared_from_this());
  addButton_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->clickAddFriendButton();
  }, ui::ControlEventTouchUpInside);
  contentView()->addSubview(addButton_);
}

void SVURAddFriendTableViewCell::clickAddFriendButton() {
  if (auto delegate = delegate_.lock()) delegate->clickAddButtonWithData(model_, index_);
}
