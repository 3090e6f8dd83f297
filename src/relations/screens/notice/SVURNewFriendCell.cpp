/*
 * Shows one notice as a row: the acting person's picture, a title, the verification text, and on
 * the right either an accept button or a result label. The views are built once in initWithStyle,
 * and setModel then fills them for each notice and decides which of the two right-hand views is
 * visible. Taps are passed to a weakly held delegate, using the notice kept by the last setModel.
 */
#include "relations/screens/notice/SVURNewFriendCell.h"

#include "common/photo/AvatarImage.h"

#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "relations/notice/SVMsgDescModel.h"

namespace {

// The notices a user answers: friend, family, class and group requests and invitations.
bool newFriendCellAnswerable(int type) {
  return type == 501 || type == 901 || type == 401 || type == 402 || type == 103 || type == 104;
}

}  // namespace

std::shared_ptr<SVURNewFriendCell> SVURNewFriendCell::create(const std::string& identifier) {
  return ui::TableViewCell::make<SVURNewFriendCell>(ui::TableViewCellStyle::Default, identifier);
}

// Must run when a shared_ptr already owns the cell, since shared_from_this needs that owner. The
// tap handlers get a weak pointer because the cell owns the buttons that store them.
void SVURNewFriendCell::initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) {
  ui::TableViewCell::initWithStyle(style, identifier);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto weak = std::weak_ptr<SVURNewFriendCell>(std::static_pointer_cast<SVURNewFriendCell>(shared_from_this()));

  headBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  headBtn_->setFrame(ui::RectMake(10, 9, 44, 44));
  headBtn_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->tapHead();
  }, ui::ControlEventTouchUpInside);
  addSubview(headBtn_);
  headImageView_ = ui::ImageView::create(ui::Image::named("SVURContactListNewFriend"));
  headImageView_->setFrame(ui::RectMake(0, 0, 44, 44));
  headImageView_->setBackgroundColor(ui::Color::clear());
  headImageView_->layer().setCornerRadius(5);
  // The picture covers the whole head button, so it gives up touches and lets them reach the
  // button beneath.
  headImageView_->setUserInteractionEnabled(false);
  headImageView_->setContentMode(ui::ContentMode::ScaleToFill);
  headBtn_->addSubview(headImageView_);

  const ui::Font nameFont = ui::Font::systemFont(14);
  userNameLabel_ = ui::Label::create(ui::RectMake(72, 15, 180, nameFont.ascender() - nameFont.descender()));
  userNameLabel_->setBackgroundColor(ui::Color::clear());
  userNameLabel_->setFont(ui::Font::systemFont(12));
  userNameLabel_->setTextColor(ui::Color::black());
  addSubview(userNameLabel_);

  detailLabel_ = ui::Label::create(ui::RectMake(72, 36, 180, 13));
  detailLabel_->setBackgroundColor(ui::Color::clear());
  detailLabel_->setFont(ui::Font::systemFont(12.5));
  detailLabel_->setTextColor(ui::Color::rgb255(136, 136, 136));
  addSubview(detailLabel_);

  addBtn_ = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
  addBtn_->setFrame(ui::RectMake(259, 17, 50, 30));
  addBtn_->setBackgroundImage(ui::Image::named("SVURNewFriendReceive"), ui::ControlStateNormal);
  addBtn_->setTitle(kAccept, ui::ControlStateNormal);
  addBtn_->titleLabel()->setFont(ui::Font::systemFont(12.5));
  addBtn_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  addBtn_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  addBtn_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->tapAgree();
  }, ui::ControlEventTouchUpInside);
  addSubview(addBtn_);

  // Lies almost exactly over the accept button, so the two must not be visible together; setModel
  // sets their hidden flags as opposites.
  addLabel_ = ui::Label::create(ui::RectMake(258, 17, 50, 30));
  addLabel_->setBackgroundColor(ui::Color::clear());
  addLabel_->setFont(ui::Font::systemFont(12.5));
  addLabel_->setTextColor(ui::Color::rgb255(20, 118, 255));
  addLabel_->setTextAlignment(ui::TextAlignment::Center);
  addLabel_->setText("已添加");
  addSubview(addLabel_);

  lineImage_ = ui::ImageView::create(ui::Image::named("SVURCommonLineGray"));
  lineImage_->setFrame(ui::RectMake(0, 62.5, 320, 0.5));
  addSubview(lineImage_);
}

// A null notice is stored, but the views keep their earlier content.
void SVURNewFriendCell::setModel(const std::shared_ptr<SVNotificationModel>& notice) {
  model_ = notice;
  if (!notice) return;
  userNameLabel_->setText(notice->msgTitle ? rt::stringValue(*notice->msgTitle) : "");
  // A notice without a description is read as an empty object, so the lookups below need no
  // separate check.
  const rt::Json description = notice->msgDesc.value_or(rt::Json::object());
  const std::string verifyMsg = rt::stringValue(rt::valueForKey(description, "verifyMsg"));
  detailLabel_->setText(verifyMsg.empty() ? "验证消息:无" : "验证消息:" + verifyMsg);

  const int type = notice->msgType ? rt::intValue(*notice->msgType) : 0;
  // The button appears when the type can be answered, `qunType` is not 2 and the notice is not yet
  // handled. A 501 notice with `qunType` 1 shows the button, and once `isHandle` is true it shows
  // the label instead. A missing type reads as 0, which is not answerable, so it gets the label.
  bool hidden = true;
  if (newFriendCellAnswerable(type)) {
    hidden = rt::intValue(rt::valueForKey(description, "qunType")) == 2 || notice->isHandle.value_or(false);
  }
  addBtn_->setHidden(hidden);
  addLabel_->setHidden(!hidden);
  const std::string result = notice->resultDescripe ? rt::stringValue(*notice->resultDescripe) : "";
  addLabel_->setText(result);
  // Set on each call, in both directions, because a reused cell would otherwise keep the colour of
  // its previous notice.
  addLabel_->setTextColor(result == kAccepted ? ui::Color::gray() : ui::Color::rgb255(20, 118, 255));
  // The acting person's picture; the placeholder stands until it has come.
  rt::Json actor;
  // Only the first user is shown. The array and emptiness checks must come before the index; when
  // they fail, `actor` stays a null value.
  if (notice->optUsers && notice->optUsers->is_array() && !notice->optUsers->empty()) actor = (*notice->optUsers)[0];
  AvatarImage::load(headImageView_, rt::stringValue(rt::valueForKey(actor, "avatar")), "svfz_icon_header@2x");
}

// Hands over the same first user whose picture is shown. Without one the delegate is still called,
// with a null value, so it has to cope with that.
void SVURNewFriendCell::tapHead() {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  rt::Json person;
  if (model_ && model_->optUsers && model_->optUsers->is_array() && !model_->optUsers->empty()) {
    person = (*model_->optUsers)[0];
  }
  delegate->didTapHeadImage(person);
}

// Passes on the whole notice and leaves the button as it is; the row changes when setModel runs
// again with the notice marked as handled.
void SVURNewFriendCell::tapAgree() {
  if (auto delegate = delegate_.lock()) delegate->didTapAgreeBtn(model_);
}
