/*
 * Offers the actions that fit the relation between two users. All four buttons are built hidden by
 * makeButton, setItems reveals and places them, and upData hides some again after a delete. A
 * touch passes through the button's own closure to onTouch.
 */
#include "me/screens/space/SVMeFootView.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Layer.h"

void SVMeFootView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::clear());
  sendButton_ = makeButton(kSend, "发消息", 0, true);
  joinButton_ = makeButton(kAdd, "加为好友", 0, true);
  // makeButton gives each filled button a white title, so this has to come after it.
  joinButton_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  deleteButton_ = makeButton(kDeleteFriend, "删除好友", 61, false);
  deleteJiaren_ = makeButton(kDeleteFamily, "删除家人", 122, false);
}

std::shared_ptr<ui::Button> SVMeFootView::makeButton(long tag, const std::string& title, double y, bool filled) {
  auto button = ui::Button::create(ui::RectMake(10, y, 300, 45));
  button->setTag(tag);
  button->setTitle(title, ui::ControlStateNormal);
  if (filled) {
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->setBackgroundImage(ui::Image::named("finish_push.png")->stretchableImage(5, 5), ui::ControlStateNormal);
  } else {
    button->setTitleColor(ui::Color::red(), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::whiteColor());
    button->layer().setCornerRadius(5);
  }
  button->setHidden(true);
  // The footer owns its buttons, so a strong pointer in the closure would keep the footer alive
  // for good. shared_from_this also means the footer must already be held by a shared_ptr.
  std::weak_ptr<SVMeFootView> weak = std::static_pointer_cast<SVMeFootView>(shared_from_this());
  button->addTarget(this, [weak, tag](ui::Control&) {
    auto footer = weak.lock();
    if (footer && footer->onTouch) footer->onTouch(tag);
  }, ui::ControlEventTouchUpInside);
  addSubview(button);
  return button;
}

void SVMeFootView::setItems(bool ownPage, bool friendOf, bool familyOf) {
  for (const auto& button : {sendButton_, joinButton_, deleteButton_, deleteJiaren_}) button->setHidden(true);
  if (ownPage) return;
  sendButton_->setHidden(!(friendOf || familyOf));
  deleteButton_->setHidden(!friendOf);
  deleteJiaren_->setHidden(!familyOf);
  // A family member who is no friend can still be added: send sits at 0, join moves to 61 into the
  // hidden friend-delete slot, and family-delete stays at 122. For a stranger, join stands alone
  // at 0.
  joinButton_->setHidden(friendOf);
  ui::Rect join = joinButton_->frame();
  join.origin.y = familyOf ? 61 : 0;
  joinButton_->setFrame(join);
}

void SVMeFootView::upData(int deleted, bool stillRelated) {
  if (deleted == 1) {
    deleteJiaren_->setHidden(true);
  } else {
    deleteButton_->setHidden(true);
  }
  sendButton_->setHidden(!stillRelated);
}
