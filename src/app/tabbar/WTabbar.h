#pragma once

// WTabbar: the application's five-item tab bar, drawn over the platform tab
// bar of the root screen: RGB(247, 247, 247) under a 0.5-point line of
// RGB(178, 178, 178), items 64 points wide ("学习书桌", "莱帕", "通讯录",
// "发现", "我", tagged 0 to 4). A tap asks the delegate; exactly one item is
// selected after every setSeletedIndex.
//
// Badges follow four notifications, each carrying its count in the user info
// or as a boxed number object (a number or numeric text):
//   "FILE_MESSAGE"                   item 1, count, tag 5000, on the main queue
//   "EVENT_NEW_RELATION_MSG_CHANGE"  item 2, count, tag 5000, on the main queue
//   "newcomment_msg_notify"          item 3, count, tag 6000, on the main queue
//   "EVENT_NEW_FZMSG_NOTIFY"         item 3, red dot, tag 5000, on the posting thread
// A count badge is an 18-point red round label at x = 54 - width (right edge
// at 54), "99+" from 100 on; below 1 it is removed. The dot stays away while
// the comment count shows.
//
// Made with make<WTabbar>(frame); owned by the root screen's tab bar; the
// delegate is held weakly. Observes from creation to destruction. Main thread
// only, apart from the notifications above.

#include <memory>
#include <string>
#include <vector>

#include "app/tabbar/WTabItem.h"
#include "app/tabbar/WTabbarDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/views/View.h"

class WTabbar : public ui::View, public WTabItemDelegate {
 public:
  static constexpr int kItemCount = 5;
  static constexpr double kItemWidth = 64;
  static constexpr long kCountBadgeTag = 5000;
  static constexpr long kCommentBadgeTag = 6000;
  static constexpr long kDotBadgeTag = 5000;
  static constexpr const char* kChatCountNotification = "FILE_MESSAGE";
  static constexpr const char* kRelationCountNotification = "EVENT_NEW_RELATION_MSG_CHANGE";
  static constexpr const char* kCommentCountNotification = "newcomment_msg_notify";
  static constexpr const char* kFriendZoneDotNotification = "EVENT_NEW_FZMSG_NOTIFY";

  ~WTabbar() override;
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "WTabbar"; }

  std::shared_ptr<WTabbarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<WTabbarDelegate>& delegate) { delegate_ = delegate; }

  int seletedIndex() const { return seletedIndex_; }
  // Clamped to 0 .. 4.
  void setSeletedIndex(int index);
  const std::vector<std::shared_ptr<WTabItem>>& menuItems() const { return menuItems_; }

  bool WTabItem_willSelecteIndex(WTabItem& item, int index) override;

  // The badge text of a count: the count below 100, else "99+".
  static std::string badgeText(long count);
  // A badge's width from its text's fitting width: 18 below 18, else 6 more,
  // at most 54.
  static double badgeWidthForFittingWidth(double fittingWidth);
  // The badge handlers (the notifications' work on the main queue).
  void showCountBadge(int itemIndex, long tag, long count);
  void showDot(long value);

  // Do nothing: the bar observes from its creation.
  void addNotification() {}
  void removeNotificatioin() {}

 private:
  void observeBadges();

  std::weak_ptr<WTabbarDelegate> delegate_;
  int seletedIndex_ = 0;
  std::vector<std::shared_ptr<WTabItem>> menuItems_;
};
