#pragma once

// SVFZCommentViewController: "评论", one friend-zone post with everything
// said about it: the post row, a row of the praisers' avatars when there
// are praises, then the comments in order, inside a light bubble. Here the
// user praises and un-praises the post, comments on it, answers a comment
// (a tap on someone else's comment), deletes an own comment (a tap offers
// "删除评论"; the long-press menu deletes at once) and copies a comment. A
// name or avatar opens that user's post page.
//
// Opened by its typed name (PostDetailInputs) with the post and, from a
// notice, the comment to bring into view after the first full load. Each
// time the screen appears it asks for the post's comments and praises (50);
// a pull-down asks again and replaces them, a pull-up asks for those after
// the newest known one and adds the new ones.
//
// The screen renders and forwards: the friend zone's manager sends the
// requests, changes the post model and announces each change; the screen
// then brings its rows in line with the model. Row layouts are computed in
// the height pass and kept per row until the rows move. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/PostDetailInputs.h"
#include "common/views/SVFZEGOTableView.h"
#include "friendzone/screens/cell/SVFZTableViewBaseCellDelegate.h"
#include "friendzone/screens/comment/SVFZCommentInputView.h"
#include "friendzone/screens/rows/SVFZCommentCommentCell.h"
#include "platform/ui/scroll/TableView.h"

class SVFZResizableImageView;
class SVFZTableViewBaseCellParm;
struct SVFZCommentCommentCellParm;

class SVFZCommentViewController : public SVUIViewController,
                                  public PostDetailInputs,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public SVFZEGOTableViewDelegate,
                                  public SVFZTableViewBaseCellDelegate,
                                  public SVFZCommentInputViewDelegate,
                                  public SVFZCommentCommentCellDelegate {
 public:
  static constexpr const char* kTitle = "评论";
  static constexpr const char* kRootBackTitle = "详情";
  static constexpr const char* kPlaceholder = "说点什么...";
  static constexpr const char* kCommentPrompt = "回复:";
  static constexpr const char* kDeleteComment = "删除评论";
  static constexpr int kPageLength = 50;
  static constexpr double kPraiseRowHeight = 48;
  static constexpr double kBubbleMinimum = 44;

  ~SVFZCommentViewController() override;
  std::string className() const override { return "SVFZCommentViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  void back();

  const std::shared_ptr<SVFZEGOTableView>& svTableView() const { return svTableView_; }
  const std::shared_ptr<SVFZCommentInputView>& inputView() const { return inputView_; }
  const std::shared_ptr<SVFZResizableImageView>& bgView() const { return bgView_; }
  int aRefreshPos() const { return aRefreshPos_; }
  // 1 when the praise row shows, else 0: the first comment's row in section 1.
  int praiseRows() const;

  // Table.
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;

  // The post row.
  void PraiseBtnClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) override;
  void LeaveMessageBtnClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) override;
  void ForwardBtnClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) override;
  void expandClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) override;
  void hideOthersFuncViewWithCell(SVFZTableViewBaseCell* cell) override;
  void onAvatarTouch(long long userId) override;
  void onShareLinkTouch(const std::shared_ptr<SVFZResModel>& link) override;

  // Comment rows.
  void didTapUserId(long long userId) override;
  void didTapComment(const std::shared_ptr<SVFZContentModel>& model,
                     const std::shared_ptr<SVFZContentModel>& parentModel) override;
  void delComment(const std::shared_ptr<SVFZContentModel>& model) override;

  // The comment bar.
  void sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                   const std::shared_ptr<rt::Object>& secondUserInfo) override;
  void inputViewDidHidden() override;

  // Deletes one of the post's comments.
  void deleteComment(const std::shared_ptr<SVFZContentModel>& comment);

 private:
  void loadResponses(const std::optional<std::string>& lastMsgId);
  void mergeResponses(const std::shared_ptr<SVFZContentModel>& reply, int position);
  void scrollToSelectedComment();
  std::optional<std::string> lastResponseId() const;
  std::shared_ptr<SVFZContentModel> commentAtRow(int row) const;
  std::shared_ptr<SVFZContentModel> child(const std::string& id) const;
  bool isOwn(const SVFZContentModel& item) const;
  void answer(const std::shared_ptr<SVFZContentModel>& comment, bool isPost);
  void openUser(long long userId);
  // Brings the table's rows in line with the post after a change the
  // manager made, row by row where the change is known.
  void praiseChanged();
  void commentAdded();
  void commentRemoved(const std::string& id);
  void resetShownRows();
  void layoutBubble();
  void setAllScrolling(bool scrolling);

  std::shared_ptr<SVFZEGOTableView> svTableView_;
  std::shared_ptr<SVFZCommentInputView> inputView_;
  std::shared_ptr<SVFZResizableImageView> bgView_;
  double offsetBgView_ = 0;
  int aRefreshPos_ = 0;
  std::map<std::pair<int, int>, std::shared_ptr<SVFZTableViewBaseCellParm>> postParms_;
  std::map<std::pair<int, int>, std::shared_ptr<SVFZCommentCommentCellParm>> tableCellParmDic_;
  // What the table shows now: the praise row and the comments' ids.
  bool shownPraiseRow_ = false;
  std::vector<std::string> shownCommentIDs_;
};
