#pragma once

// SVSelectUserScrollView: the chosen-members strip in the bottom bar of a
// picker: one avatar per chosen person, in the order chosen, at x = 10 + 50 i.
// Lists never call it: a tapped row posts "RefreshSelectScrollView" (object:
// the person, user info "type" = picker mode, "membersCount" = people already
// in the discussion) and every strip alive handles it synchronously, then
// posts "ChangeMemberCount". A person already chosen is removed; a new one is
// added unless the mode's limit is reached, in which case an alert tells the
// user and `flag` stays YES until the next removal, so the poster can read
// right after posting whether its tap was refused.
//
// Made with ui::View::make<SVSelectUserScrollView>(frame); main thread only;
// the delegate is held weakly.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/scroll/ScrollView.h"
#include "relations/model/SVFriendModel.h"
#include "relations/screens/contacts/SVURUserInfoButton.h"

class SelectScrollViewDelegate {
 public:
  virtual ~SelectScrollViewDelegate() = default;
  virtual void showUserInformationWithUserId(const std::string& userId) = 0;
};

class SVSelectUserScrollView : public ui::ScrollView {
 public:
  static constexpr const char* kRefreshNotification = "RefreshSelectScrollView";
  static constexpr const char* kCountNotification = "ChangeMemberCount";
  static constexpr const char* kDiscussionFull = "讨论组人数已达上限!";
  static constexpr const char* kForwardFull = "转发人数上限为20人";
  static constexpr const char* kBroadcastFull = "广播人数已达上限";

  ~SVSelectUserScrollView() override;
  std::string className() const override { return "SVSelectUserScrollView"; }
  void initWithFrame(const ui::Rect& frame) override;

  void refreshSelectScrollView(const rt::Notification& notification);
  void selectUserWithModelUser(const std::shared_ptr<SVFriendModel>& person, const rt::Json& userInfo);
  // A chosen avatar: tells the delegate the person's user id.
  void pressUserBtn(const ui::Button& button);

  // The refusal message of a mode when `chosen` people are chosen and the
  // discussion has `members` already; nothing when one more may be added.
  static std::optional<std::string> refusalFor(int mode, int chosen, int members);

  const std::shared_ptr<SVFriendModels>& friends() const { return friends_; }
  const std::vector<std::shared_ptr<SVURUserInfoButton>>& buttonArray() const { return buttonArray_; }
  int count() const { return count_; }
  bool flag() const { return flag_; }
  std::shared_ptr<SelectScrollViewDelegate> sDelegate() const { return sDelegate_.lock(); }
  void setSDelegate(std::weak_ptr<SelectScrollViewDelegate> delegate) { sDelegate_ = std::move(delegate); }

 private:
  void removeAt(std::size_t index);
  void add(const std::shared_ptr<SVFriendModel>& person);

  std::shared_ptr<SVFriendModels> friends_;
  std::vector<std::shared_ptr<SVURUserInfoButton>> buttonArray_;
  int count_ = 0;
  bool flag_ = false;
  std::weak_ptr<SelectScrollViewDelegate> sDelegate_;
};
