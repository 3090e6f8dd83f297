#pragma once

// SVMSMesageViewController: "留言", one user's message board, newest first,
// with pulls for the first and the next older page, "nothing.png" while the
// board is empty, and an input bar below the screen's edge that rises over
// the keyboard when the bar button opens it. "发送" with a text publishes it
// on the board, then asks for the first page again; an empty text sends
// nothing. A failure ends the pull as failed and shows the alert "请求失败"
// with the error's text; a failed publish keeps the typed text.
//
// Made by the personal space page (userId set before the push). The manager
// (me::SpaceManager) makes the requests, merges the pages and announces a
// published message. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/views/SVFZEGOTableView.h"
#include "platform/ui/scroll/TableView.h"

class SVModelMessages;
namespace ui {
class Button;
class ImageView;
class TextView;
}  // namespace ui

class SVMSMesageViewController : public SVUIViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public SVFZEGOTableViewDelegate {
 public:
  static constexpr const char* kTitle = "留言";
  static constexpr double kBarHeight = 47;

  ~SVMSMesageViewController() override;
  std::string className() const override { return "SVMSMesageViewController"; }
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void setUserId(std::string userId) { userId_ = std::move(userId); }
  const std::string& userId() const { return userId_; }

  void doRequsetMessage();
  void doRequsetMoreMessage();
  // Empties the text view and gives it the keyboard.
  void doNavItemMess();
  void clickSendMessage();

  const std::shared_ptr<SVModelMessages>& messages() const { return messages_; }
  const std::shared_ptr<SVFZEGOTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& inputBar() const { return inputBar_; }
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
  const std::shared_ptr<ui::ImageView>& nothingView() const { return nothingView_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // No row is deleted here: a swipe offers no delete button.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;

 private:
  void doBack();
  void request(bool firstPage);
  void showNothing(bool empty);
  void moveBar(double top);
  void buildInputBar();

  std::string userId_;
  std::shared_ptr<SVModelMessages> messages_;
  std::shared_ptr<SVFZEGOTableView> tableView_;
  std::shared_ptr<ui::View> inputBar_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Button> sendButton_;
  std::shared_ptr<ui::ImageView> nothingView_;
};
