#pragma once

// SVCZMainViewController: "班级圈", class-circle posts newest first: the
// class circle itself (type "class") or one user's posts (type "user" with
// userID). It shows the cached class circle at once, asks for the newest
// page, loads older ones at the bottom (merged by id), and puts a post
// published meanwhile at the top. Post cells report like, comment (the
// post's detail), forward, delete (after "是否删除这条消息") and the author;
// tapped topics open their posts, links the in-app web page.
//
// Opened by its typed name (ClassCircleInputs). The class circle's manager
// makes the requests, changes the posts after the server's success, keeps
// the cache and "svcz_max_time"; the screen keeps the list it shows. Every
// failure ends the loading (without network too). Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/ClassCircleInputs.h"
#include "common/views/SVFZEGOTableView.h"
#include "friendzone/classcircle/SVCZTalkModels.h"
#include "friendzone/screens/classcircle/SVCZMainCellDelegate.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class SVCZCommentViewController;

class SVCZMainViewController : public SVUIViewController,
                               public ClassCircleInputs,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public SVFZEGOTableViewDelegate,
                               public SVCZMainCellDelegate {
 public:
  static constexpr const char* kTitle = "班级圈";
  static constexpr const char* kDeleteQuestion = "是否删除这条消息";
  static constexpr const char* kLikeFailed = "操作失败";
  static constexpr const char* kDeleteFailed = "删除失败";
  static constexpr int kEmptyTag = 12530;

  ~SVCZMainViewController() override;
  std::string className() const override { return "SVCZMainViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void back();

  bool isEmpty() const { return isEmpty_; }
  void setIsEmpty(bool empty);
  const std::shared_ptr<SVFZEGOTableView>& table() const { return table_; }
  const std::shared_ptr<SVCZTalkModels>& list() const { return list_; }
  const std::shared_ptr<ui::Button>& avatarButton() const { return btnAvatar_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return labelName_; }
  bool showsWriteButton() const { return writeShown_; }
  void onAvatarTouch();

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;

  void onBtnTouch(const std::shared_ptr<SVCZTalkModel>& post, int type) override;
  void onLabelTouch(const std::string& text, int type) override;

 private:
  bool isClassCircle() const { return !userID; }
  void load(const std::optional<std::string>& olderThan);
  void onPage(const std::shared_ptr<SVCZTalkModels>& page, bool loadMore);
  void onPublished(const std::shared_ptr<SVCZTalkModel>& post);
  void onForwarded(long long id);
  void setWriteButton(bool shown);
  void openAuthor(long long userId);
  std::optional<int> rowOf(const SVCZTalkModel& post) const;

  std::shared_ptr<SVFZEGOTableView> table_;
  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ui::Label> labelName_;
  std::shared_ptr<ui::Button> btnAvatar_;
  std::shared_ptr<SVCZTalkModels> list_;
  std::shared_ptr<SVCZCommentViewController> openDetail_;
  int aRefreshPos_ = 0;
  bool isEmpty_ = false;
  bool writeShown_ = false;
};
