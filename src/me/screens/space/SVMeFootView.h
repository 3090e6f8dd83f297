#pragma once

// SVMeFootView: the personal space page's footer: the relation actions the
// signed-in user has on the shown user: "发消息" (tag 1), "加为好友" (tag 2),
// "删除好友" (tag 3), "删除家人" (tag 4), each 300 x 45. setItems decides once
// which show (nothing on the own page); upData changes them after a delete.
// Touches go to `onTouch` with the button's tag. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/views/View.h"

namespace ui {
class Button;
}

class SVMeFootView : public ui::View {
 public:
  static constexpr double kHeight = 180;
  enum Tag : long { kSend = 1, kAdd = 2, kDeleteFriend = 3, kDeleteFamily = 4 };

  std::string className() const override { return "SVMeFootView"; }
  void initWithFrame(const ui::Rect& frame) override;

  // Shows the buttons for the relation: own page, friend, family member.
  void setItems(bool ownPage, bool friendOf, bool familyOf);
  // After a delete: 1 the family member went (the friend stays: "发消息" and
  // "删除好友" show), 0 the friend went (the family member stays).
  void upData(int deleted, bool stillRelated);

  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
  const std::shared_ptr<ui::Button>& joinButton() const { return joinButton_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<ui::Button>& deleteJiaren() const { return deleteJiaren_; }

  std::function<void(long tag)> onTouch;

 private:
  std::shared_ptr<ui::Button> makeButton(long tag, const std::string& title, double y, bool filled);

  std::shared_ptr<ui::Button> sendButton_;
  std::shared_ptr<ui::Button> joinButton_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::shared_ptr<ui::Button> deleteJiaren_;
};
