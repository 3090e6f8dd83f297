/*
 * Builds one table row at fixed positions and fills it from a record. initWithStyle creates the
 * views once and wires the button; setValueWithData can then be called again for each record the
 * row shows. A tap passes the stored record and row number to the delegate, so both have to be set
 * before the row is used.
 */
#include "relations/screens/search/SVURSearchRelationTableViewCell.h"

#include "common/photo/AvatarImage.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "relations/model/RelationValues.h"
#include "relations/search/SVURMayKonwDataModel.h"

std::shared_ptr<SVURSearchRelationTableViewCell> SVURSearchRelationTableViewCell::create(
    const std::string& identifier) {
  return ui::TableViewCell::make<SVURSearchRelationTableViewCell>(ui::TableViewCellStyle::Default, identifier);
}

void SVURSearchRelationTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) {
  ui::TableViewCell::initWithStyle(style, identifier);
  setFrame(ui::RectMake(0, 0, 320, 61.5));
  // Taken from bounds() after setFrame, so the content view starts at 0,0 and covers the full 320
  // by 61.5.
  contentView()->setFrame(bounds());
  headImage_ = ui::View::make<ui::ImageView>(ui::RectMake(10, 10, 40, 40));
  headImage_->setClipsToBounds(true);
  headImage_->layer().setCornerRadius(2);
  contentView()->addSubview(headImage_);
  title_ = ui::Label::create(ui::RectMake(65, 12, 160, 20));
  title_->setFont(ui::Font::systemFont(16));
  title_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(title_);
  detail_ = ui::Label::create(ui::RectMake(65, 34, 160, 16));
  detail_->setFont(ui::Font::systemFont(13));
  detail_->setTextColor(ui::Color::rgb255(136, 136, 136));
  detail_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(detail_);
  const ui::Color blue = ui::Color::rgb255(51, 129, 227);
  eventButton_ = ui::Button::create(ui::RectMake(240, 16, 70, 30));
  eventButton_->titleLabel()->setFont(ui::Font::systemFont(12));
  eventButton_->setTitleColor(blue, ui::ControlStateNormal);
  eventButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  eventButton_->layer().setBorderWidth(1);
  eventButton_->layer().setBorderColor(blue);
  eventButton_->layer().setCornerRadius(3);
  // The cell owns the button and the button keeps this handler, so a strong pointer here would
  // keep the cell alive for good. shared_from_this() needs a shared owner, which is why this runs
  // in initWithStyle and not in a constructor.
  std::weak_ptr<SVURSearchRelationTableViewCell> weak =
      std::static_pointer_cast<SVURSearchRelationTableViewCell>(shared_from_this());
  eventButton_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->clickAddFriendButton();
  }, ui::ControlEventTouchUpInside);
  contentView()->addSubview(eventButton_);
}

void SVURSearchRelationTableViewCell::setValueWithData(const std::shared_ptr<SVURMayKonwDataModel>& model) {
  // Stored before the null check, so a tap hands over whatever was passed last, null included.
  model_ = model;
  if (!model) return;
  // No placeholder: the avatar shows once loaded from its address.
  avatarURL_ = relations::textOf(model->avatar);
  // A row may be refilled for another person; clearing first keeps the former avatar from showing
  // while the new one loads.
  headImage_->setImage(nullptr);
  AvatarImage::load(headImage_, avatarURL_, "");
  detail_->setText(relations::textOf(model->userId));
  title_->setText(relations::textOf(model->userName));
  eventButton_->setTitle(model->isFriend ? "发送消息" : "加为好友", ui::ControlStateNormal);
}

void SVURSearchRelationTableViewCell::clickAddFriendButton() {
  // The delegate is held weakly; once it is gone a tap does nothing.
  if (auto delegate = delegate_.lock()) delegate->clickAddFriendButton(model_, index_);
}
