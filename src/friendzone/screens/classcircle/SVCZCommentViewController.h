#pragma once

// SVCZCommentViewController: one class-circle post with its comments: the
// post on top (a cell whose buttons and texts do nothing here), then the
// comments ten to a page, oldest of a page first. A pull-down reloads the
// first page; a pull-up asks for the page after what is loaded and adds
// only comments not shown yet (merged by id, so a comment written
// meanwhile is never shown twice). The comment bar sends a comment; on the
// server's success it is appended, the post's comment count rises and
// isCommented() turns true, by which the feed knows to redraw.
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
#include "friendzone/screens/comment/SVFZCommentInputView.h"
#include "platform/ui/scroll/TableView.h"

class SVCZCommentViewController : public SVUIViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public SVFZEGOTableViewDelegate,
                                  public SVFZCommentInputViewDelegate {
 public:
  static constexpr const char* kPlaceholder = "说点什么...";
  static constexpr const char* kCommented = "评论成功";
  static constexpr const char* kCommentFailed = "评论失败";
  static constexpr int kPageLength = 10;

  ~SVCZCommentViewController() override;
  std::string className() const override { return "SVCZCommentViewController"; }
  void viewDidLoad() override;
  void back();

  std::shared_ptr<SVCZTalkModel> talkModel;
  bool isCommented() const { return isCommented_; }
  const std::vector<std::shared_ptr<SVCZTalkModel>>& comments() const { return comments_; }
  const std::shared_ptr<SVFZEGOTableView>& table() const { return table_; }
  const std::shared_ptr<SVFZCommentInputView>& commentBar() const { return inputView_; }
  // The comment row's height: its text at 250 points, style 0, plus 32.
  static double commentHeight(const SVCZTalkModel& comment);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;
  void sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                   const std::shared_ptr<rt::Object>& secondUserInfo) override;

 private:
  void loadPage(bool loadMore);
  void onPage(const std::vector<std::shared_ptr<SVCZTalkModel>>& page, bool loadMore);

  std::shared_ptr<SVFZEGOTableView> table_;
  std::shared_ptr<SVFZCommentInputView> inputView_;
  std::vector<std::shared_ptr<SVCZTalkModel>> comments_;
  bool isCommented_ = false;
};
