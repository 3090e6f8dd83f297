#pragma once

// SVFZMainViewController: "朋友圈", the signed-in user's friend zone, newest
// first, under a cover header with the user's avatar and name and a bar that
// counts unread notices ("%d条新消息", opening the notice list). It shows the
// cached feed at once with the user's posts still being sent (or failed) in
// front, asks for the newest page of 10, loads 10 older ones at the bottom,
// and completes the praises and comments of posts that came with fewer than
// they count (shown after the next scroll). Pending posts arrive, turn into
// sent ones or fail through the background sender's notifications.
//
// Post cells report their actions here: praise / withdraw, comment (the
// shared comment bar), delete (after "是否删除这条消息"), resend, expand,
// avatars, links. Changes made on the post detail reach the list through
// "SVFZRequestFinishNotification" and show when the timeline is back on top.
//
// Opened by its typed name (TimelineInputs). The friend zone's manager
// (FriendZoneManager) sends the requests and keeps the praise memory and
// "svfz_max_seq"; the screen keeps the rows (SVFZContentModelManager) and
// each row's measured layout. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/views/SVFZEGOTableView.h"
#include "friendzone/data/SVFZContentModelManager.h"
#include "friendzone/screens/cell/SVFZTableViewCell.h"
#include "friendzone/screens/comment/SVFZCommentInputView.h"
#include "friendzone/screens/timeline/TimelineInputs.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class SVFZMainViewController : public SVUIViewController,
                               public TimelineInputs,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public SVFZEGOTableViewDelegate,
                               public SVFZTableViewBaseCellDelegate,
                               public SVFZCommentInputViewDelegate {
 public:
  static constexpr const char* kTitle = "朋友圈";
  static constexpr const char* kDeleteQuestion = "是否删除这条消息";
  static constexpr const char* kMoreFailed = "加载更多失败";
  static constexpr const char* kCancelPraiseFailed = "取消赞失败";
  static constexpr const char* kDeletePostFailed = "删除说说失败";
  static constexpr const char* kDeleteCommentFailed = "删除评论失败";
  static constexpr const char* kClassCircleFailed = "班级圈发送失败";
  static constexpr const char* kRefreshViewNotification = "Refresh_view";
  static constexpr int kEmptyTag = 12530;
  static constexpr double kHeaderHeight = 275;
  static constexpr double kHeaderWithNoticeHeight = 325;
  static constexpr int kCachedPostsLimit = 50;

  ~SVFZMainViewController() override;
  std::string className() const override { return "SVFZMainViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void back();

  // The notice bar: [count, avatar of the latest notifier (optional)].
  void setNewMsgCount(const rt::Json& countAndAvatar);
  void onTouchMore();
  void refreshView();
  void showMessage(const std::string& text);
  bool isEmpty() const { return isEmpty_; }
  void setIsEmpty(bool empty);
  bool shouldTip() const { return shouldTip_; }
  void setShouldTip(bool tip) { shouldTip_ = tip; }

  const std::shared_ptr<SVFZEGOTableView>& table() const { return table_; }
  SVFZContentModelManager& contentModelManager() { return *contentModelManager_; }
  int aRefreshPos() const { return aRefreshPos_; }
  long long minSeq() const { return minSeq_; }
  int unReadCountNotify() const { return unReadCountNotify_; }
  bool needReload() const { return needReload_; }
  const std::vector<ui::IndexPath>& reloadIndexpaths() const { return reloadIndexpaths_; }
  const std::shared_ptr<ui::Button>& msgNoteView() const { return msgNoteView_; }
  const std::shared_ptr<ui::Label>& labelMsgCount() const { return labelMsgCount_; }
  // The cover header (made on first use).
  std::shared_ptr<ui::View> headerView();

  // Table.
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  // Posts are deleted through their cells' buttons, not by a swipe.
  bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  // Post cells.
  void hideOthersFuncViewWithCell(SVFZTableViewBaseCell* cell) override;
  void del(const std::shared_ptr<SVFZContentModel>& model, SVFZTableViewBaseCell& cell) override;
  void PraiseBtnClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) override;
  void LeaveMessageBtnClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) override;
  void didTap(const SVFZCoreTextBase::RunArray& runs, int groupId, const std::vector<ui::Rect>& rects) override;
  void resend(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) override;
  void expandClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) override;
  void onAvatarTouch(long long userId) override;
  void onShareLinkTouch(const std::shared_ptr<SVFZResModel>& link) override;
  void onTouchLink(const std::string& link) override;
  // The comment bar.
  void sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                   const std::shared_ptr<rt::Object>& secondUserInfo) override;

 private:
  void initNavi();
  void initView();
  void initData();
  void initNotify();
  void initNewMsgNotifyView();

  void onNewestPage(const std::shared_ptr<SVFZContentModels>& page);
  void onOlderPage(const std::shared_ptr<SVFZContentModels>& page);
  void getMoreComment(const SVFZContentModels& page);
  void mergeChildren(const std::shared_ptr<SVFZContentModel>& post, const SVFZContentModel& reply);
  void onRequestNotification(const rt::Json& userInfo);
  void onRequestFinishNotification(const rt::Json& userInfo);
  void onRequestFailedNotification(const rt::Json& userInfo);
  void onDetailChange(const rt::Json& userInfo);
  void deleteConfirmed(const std::shared_ptr<SVFZContentModel>& model, const std::shared_ptr<SVFZContentModel>& post);

  // The section-1 row of the post, if it is listed.
  std::optional<ui::IndexPath> rowOf(const std::shared_ptr<SVFZContentModel>& post) const;
  void reloadPost(const std::shared_ptr<SVFZContentModel>& post);
  // The row's measured layout, computed on first use and kept until the post changes.
  std::shared_ptr<SVFZTableViewBaseCellParm> parmFor(const std::shared_ptr<SVFZContentModel>& post);
  void forget(const std::shared_ptr<SVFZContentModel>& post) { cellPramCache_.erase(post.get()); }
  std::vector<std::shared_ptr<SVFZTableViewCell>> visiblePostCells();

  std::shared_ptr<SVFZEGOTableView> table_;
  std::unique_ptr<SVFZContentModelManager> contentModelManager_;
  std::shared_ptr<SVFZTableViewCell> measuringCell_;
  // Layouts by post; an entry keeps its post alive, so the address cannot be reused.
  std::map<const SVFZContentModel*, std::pair<std::shared_ptr<SVFZContentModel>, std::shared_ptr<SVFZTableViewBaseCellParm>>>
      cellPramCache_;
  std::vector<ui::IndexPath> reloadIndexpaths_;
  // Per post id, the latest fetch of its children: an older reply is dropped.
  std::map<std::string, int> childrenFetch_;
  int aRefreshPos_ = 2;
  long long minSeq_ = 0;
  bool needReload_ = false;
  int unReadCountNotify_ = 0;
  bool isEmpty_ = false;
  bool shouldTip_ = true;
  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ui::Button> msgNoteView_;
  std::shared_ptr<ui::Label> labelMsgCount_;
  std::shared_ptr<ui::Button> btnAvatar_;
};
