#pragma once

// SVMSMeBlogViewController: "日志", one user's blog entries, newest first,
// with a pull at the top for the first page and at the bottom for the next
// older one; a row opens the entry's page by its typed name
// (BlogDetailInputs). The owner's cached list shows at once; otherwise the
// waiting panel shows until the first page comes. "nothing.png" shows while
// the list is empty. A failure ends the pull as failed and shows the alert
// "提示" with the error's text.
//
// Made by the personal space page (userID and userInfo set before the
// push). The manager (me::SpaceManager) makes the requests and merges the
// pages; a page that comes while the list is hidden still ends its loading.
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/views/SVFZEGOTableView.h"
#include "platform/ui/scroll/TableView.h"

class SVModelMeInfo;
class SVUserBlogs;
namespace ui {
class ImageView;
}

class SVMSMeBlogViewController : public SVUIViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public SVFZEGOTableViewDelegate {
 public:
  static constexpr const char* kTitle = "日志";
  static constexpr double kRowHeight = 53;

  std::string className() const override { return "SVMSMeBlogViewController"; }
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void doReuqestBlog();
  void doReuqestBlogMore();

  const std::shared_ptr<SVUserBlogs>& blogs() const { return blogs_; }
  const std::shared_ptr<SVFZEGOTableView>& tableView() const { return tableView_; }
  // The empty-list picture; null while there are rows.
  const std::shared_ptr<ui::ImageView>& nothingView() const { return nothingView_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // No row is deleted here: a swipe offers no delete button.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;

  std::string userID;
  std::shared_ptr<SVModelMeInfo> userInfo;

 private:
  void doBack();
  void request(bool firstPage);
  void showNothing(bool empty);

  std::shared_ptr<SVUserBlogs> blogs_;
  std::shared_ptr<SVFZEGOTableView> tableView_;
  std::shared_ptr<ui::ImageView> nothingView_;
};
