#pragma once

// SVURCollectController: one page of followed accounts: up to twelve tiles
// in rows of three (90 x 90; insets 5 above the first row, 15 elsewhere)
// under a pull-to-refresh header. A pull puts the header in its loading
// state and posts "kCollectionViewDidTriggerNotification" (object: the
// page); the screen sets it back with setAState. Every live page hears every
// tile's "kNotificationCollectCellNotifacation": a long press starts the
// shared shaking, a tap while shaking stops it, otherwise a tap on one of
// this page's tiles opens the account's conversation (comeFrom 3: kind 6 for
// a service account, 7 for a subscription) or, when a name card is being
// chosen, posts "GetNameCard" with the account and returns to the
// conversation screen below. A delete badge of one of this page's tiles
// asks to stop following the account; the relations manager asks the server
// and forgets the account with its conversation, and then
// "NotificationRefreshPublic" is posted.
//
// Made by viewControllerAtIndex; owned by the page controller. Main thread
// only; the delegate is held weakly.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/CollectionView.h"
#include "platform/ui/scroll/CollectionViewDelegateFlowLayout.h"
#include "platform/ui/scroll/PullRefreshView.h"
#include "relations/model/SVModelPublic.h"
#include "relations/screens/accounts/SVURCollectViewCell.h"
#include "relations/screens/accounts/SVURServicePageControllerDelegate.h"

class SVURCollectionLayout;
namespace rt {
struct Notification;
}

class SVURCollectController : public SVUIViewController,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegateFlowLayout,
                              public ui::PullRefreshViewDelegate,
                              public SVURCollectViewCellDelegate {
 public:
  static constexpr const char* kTriggerNotification = "kCollectionViewDidTriggerNotification";
  static constexpr const char* kNameCardNotification = "GetNameCard";
  static constexpr const char* kConversationClass = "SVChatViewController";
  static constexpr const char* kUnfollowQuestion = "取消关注后将不再收到其下发的消息";
  static constexpr const char* kUnfollowFailed = "取消关注失败，请稍后重试";

  // A new page, or nullptr for an index without one.
  static std::shared_ptr<SVURCollectController> viewControllerAtIndex(int index);

  ~SVURCollectController() override;
  std::string className() const override { return "SVURCollectController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int pageIndex = 0;
  std::shared_ptr<SVModelPublics> models;
  bool shakeStatus = false;
  int comeFrom = 0;
  std::weak_ptr<SVURServicePageControllerDelegate> delegate;

  // 1 normal, 2 loading.
  void setAState(int state);
  void collectCellNotifacation(const rt::Notification& notification);

  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<SVURCollectionLayout>& layout() const { return layout_; }
  const std::shared_ptr<ui::PullRefreshView>& refreshHeader() const { return header_; }

  int numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                 const ui::IndexPath& indexPath) override;
  bool shouldSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                 const ui::IndexPath& indexPath) override;
  std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                       ui::CollectionViewLayout& layout, int section) override;
  std::optional<double> minimumLineSpacingForSectionAtIndex(ui::CollectionView& collectionView,
                                                            ui::CollectionViewLayout& layout, int section) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

  void refreshDidTrigger(ui::PullRefreshView& view, ui::PullRefreshDirection direction) override;
  bool refreshIsLoading(ui::PullRefreshView& view) override;

  // Asks (after the user agrees) to stop following the account.
  void unfollow(const std::shared_ptr<SVModelPublic>& account);

 private:
  int count() const;
  void openConversation(const std::shared_ptr<SVModelPublic>& account);
  void sendNameCard(const std::shared_ptr<SVModelPublic>& account);

  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<SVURCollectionLayout> layout_;
  std::shared_ptr<ui::PullRefreshView> header_;
};
