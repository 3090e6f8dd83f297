#pragma once

// SVMSMeBlogDetailViewController: one blog entry of a personal space with
// its comments. Row 0 is the entry (author, "发表了说说", time, the article
// through the blog label, "评论"); each further row a comment with its
// replies and "回复". "评论" or "回复" raises an input bar over the keyboard
// whose "发送" publishes a comment on the entry or a reply to that comment
// (the text as typed, kept after sending), then fetches the comments again.
// A pull at the top fetches the entry and the comments again. A failure
// shows the alert "提示" (tag 100) with the error's text and keeps the rows
// and the typed text.
//
// Made by the blog list by its typed name (BlogDetailInputs: the list's
// entry, the owner's id and profile). The manager (me::SpaceManager) makes
// the requests; the page holds itself weakly in their completions. Main
// thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/BlogDetailInputs.h"
#include "common/views/SVFZEGOTableView.h"
#include "me/screens/space/SVApplicationDelegate.h"
#include "me/space/SpaceManager.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/scroll/TableView.h"

class SVBlogCommet;
class SVBlogCommets;
class SVModelMeInfo;
class SVUserBlog;
namespace ui {
class Button;
}

class SVMSMeBlogDetailViewController : public SVUIViewController,
                                       public BlogDetailInputs,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public SVFZEGOTableViewDelegate,
                                       public SVApplicationDelegate,
                                       public ui::TextViewDelegate {
 public:
  static constexpr double kBarHeight = 47;
  static constexpr int kMaxLines = 4;
  // What "发送" sends.
  enum RequestType { kNothing = 0, kReply = 1, kComment = 2 };

  ~SVMSMeBlogDetailViewController() override;
  std::string className() const override { return "SVMSMeBlogDetailViewController"; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void doRequestBlogDetail();
  void doUserBlogComment();
  void clickSendCommentButton();

  int requestType() const { return requestType_; }
  const std::shared_ptr<SVBlogCommet>& blogCommet() const { return blogCommet_; }
  const std::shared_ptr<SVUserBlog>& modelBlog() const { return modelBlog_; }
  const std::shared_ptr<SVBlogCommets>& comments() const { return comments_; }
  const std::shared_ptr<SVFZEGOTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& backGroundView() const { return backGroundView_; }
  const std::shared_ptr<ui::TextView>& growingTextView() const { return growingTextView_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }

  // Cells
  void SVViewController(ui::View& caller, const std::any& datum) override;
  // Table
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // No row is deleted here: a swipe offers no delete button.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;
  // Text view: the bar grows with the text, up to kMaxLines lines.
  void textViewDidChange(ui::TextView& textView) override;

 private:
  void doBack();
  void buildInputBar();
  void moveBar(double top);
  // Ends a request's loading; on failure shows the alert and answers false.
  bool ended(const me::SpaceManager::Result& result);
  std::string blogId() const;

  std::shared_ptr<SVUserBlog> listBlog_;
  std::shared_ptr<SVModelMeInfo> author_;
  std::shared_ptr<SVUserBlog> modelBlog_;
  std::shared_ptr<SVBlogCommets> comments_;
  int requestType_ = kNothing;
  std::shared_ptr<SVBlogCommet> blogCommet_;
  std::shared_ptr<SVFZEGOTableView> tableView_;
  std::shared_ptr<ui::View> backGroundView_;
  std::shared_ptr<ui::TextView> growingTextView_;
  std::shared_ptr<ui::Button> sendButton_;
};
