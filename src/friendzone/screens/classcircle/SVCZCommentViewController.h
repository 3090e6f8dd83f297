#pragma once

// SVCZCommentViewController: one class-circle post with its comments: the
// post on top (a cell whose buttons and texts do nothing here), then the
// comments ten to a page, oldest of a page first. A pull-down reloads the
// first page; a pull-up asks for the page after what is loaded and adds
// only comments not shown yet (merged by id, so a comment written
// meanwhile is never shown twice). The comment bar sends a comment; on the
// server's success it is appended, the post's comment count rises and
// isCommented() turns true, by which the feed knows to redraw. A link
// tapped in a comment opens the in-app web page; topics and faces do
// nothing. The comments lie on a stretchable bubble image that starts just
// above the post row's foot and reaches the end of the content; it is
// hidden while there is no comment under it.
//
// Made by its opener, which sets talkModel before pushing it. The class
// circle's manager makes the requests; every failure, without network too,
// ends the loading. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/views/SVFZEGOTableView.h"
#include "friendzone/classcircle/SVCZTalkModel.h"
#include "friendzone/screens/classcircle/SVCZCommentCellDelegate.h"
#include "friendzone/screens/comment/SVFZCommentInputView.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {
class ImageView;
}  // namespace ui

class SVCZCommentViewController : public SVUIViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public SVFZEGOTableViewDelegate,
                                  public SVFZCommentInputViewDelegate,
                                  public SVCZCommentCellDelegate {
 public:
  static constexpr const char* kPlaceholder = "说点什么...";
  static constexpr const char* kCommented = "评论成功";
  static constexpr const char* kCommentFailed = "评论失败";
  static constexpr int kPageLength = 10;
  static constexpr const char* kBackgroundImage = "SVFZTalk";
  // A background this high or lower covers no comment and stays hidden.
  static constexpr double kBackgroundMinimum = 44;

  ~SVCZCommentViewController() override;
  std::string className() const override { return "SVCZCommentViewController"; }
  void viewDidLoad() override;
  void back();

  std::shared_ptr<SVCZTalkModel> talkModel;
  bool isCommented() const { return isCommented_; }
  const std::vector<std::shared_ptr<SVCZTalkModel>>& comments() const { return comments_; }
  const std::shared_ptr<SVFZEGOTableView>& table() const { return table_; }
  const std::shared_ptr<SVFZCommentInputView>& commentBar() const { return inputView_; }
  const std::shared_ptr<ui::ImageView>& background() const { return background_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;
  void sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                   const std::shared_ptr<rt::Object>& secondUserInfo) override;
  void didTap(const SVFZCoreTextBase::RunArray& runs, int groupId, const std::vector<ui::Rect>& rects) override;

 private:
  void loadPage(bool loadMore);
  void onPage(const std::vector<std::shared_ptr<SVCZTalkModel>>& page, bool loadMore);
  // The table offers no content-size observer: every change of its rows
  // (reload, inserted comment) lays the background out again.
  void layoutBackground();

  std::shared_ptr<SVFZEGOTableView> table_;
  std::shared_ptr<SVFZCommentInputView> inputView_;
  std::shared_ptr<ui::ImageView> background_;
  // The post row's height minus 10: where the background starts.
  double backgroundOffset_ = 0;
  std::vector<std::shared_ptr<SVCZTalkModel>> comments_;
  bool isCommented_ = false;
};
