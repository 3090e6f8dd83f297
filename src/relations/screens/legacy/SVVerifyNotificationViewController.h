#pragma once

// SVVerifyNotificationViewController: the older notice list over the other
// store's t_notification rows, in collapsible sections by kind (homework,
// system, family, friend, class and group requests, campus notices, safety
// contest), each header with its row count and unread badge. A row opens
// its notice (the in-app browser, the system notice page or the request
// detail); a row's accept button answers through SVVerifyRequest; a swipe
// deletes one notice and "全部清空" all of them after asking.
//
// Made with ui::ViewController::make<SVVerifyNotificationViewController>()
// (every section) or createWithCategory(1 homework, 20 campus notices: one
// section without header, no clear-all button). Its observers are
// registered when it is made and removed when it goes. Owned by the
// navigation controller; main thread only. Notices whose JSON does not
// parse open nothing and send nothing.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "foundation/store/rows/SVNotification.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "relations/manager/RelationsManager.h"

class SVBadgeView;
class SVVerifyNotificationCell;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

class SVVerifyNotificationViewController : public SVUIViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public ui::AlertViewDelegate {
 public:
  static constexpr const char* kReadCountChange = relations::RelationsManager::kOlderNoticesChanged;
  static constexpr const char* kMessageNotification = "Notification_message";
  static constexpr double kRowHeight = 64;
  static constexpr double kHeaderHeight = 48;

  static std::shared_ptr<SVVerifyNotificationViewController> createWithCategory(int category);
  ~SVVerifyNotificationViewController() override;
  std::string className() const override { return "SVVerifyNotificationViewController"; }
  void init() override;
  void initWithCategory(int category);
  void viewDidLoad() override;

  const std::vector<std::string>& keyArr() const { return keyArr_; }
  const std::string& topTitle() const { return topTitle_; }
  bool isHiddenRightButton() const { return isHiddenRightButton_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::ImageView>& notDataImageView() const { return notDataImageView_; }
  const std::shared_ptr<ui::Button>& clearButton() const { return clearButton_; }
  // The rows of a section key, newest first.
  const std::vector<std::shared_ptr<SVNotification>>& rowsOf(const std::string& key) const;
  bool isExpanded(int section) const { return isShowList_.at(section); }
  // The badge of a section whose header was built, else null.
  std::shared_ptr<SVBadgeView> badgeOf(const std::string& key) const;

  void loadMydata();
  void headerClick(int section);
  void agreeClick(const std::shared_ptr<SVVerifyNotificationCell>& cell);
  void clearAll();
  void refreshAllBadges();

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

 private:
  void setUpSections(const std::vector<std::string>& keys);
  void observe();
  void reloadTable();
  void forgetBadge(const std::string& key);
  std::vector<int> typesOf(const std::string& key) const;
  void markRead(const std::shared_ptr<SVNotification>& row, const std::shared_ptr<ui::TableViewCell>& cell);
  void openSystemNotice(const std::shared_ptr<SVNotification>& row);
  void openCampusNotice(const std::shared_ptr<SVNotification>& row);
  void openHomework(const std::shared_ptr<SVNotification>& row);
  void openBrowser(const std::string& title, const std::string& url, bool hideSafari);
  void back();

  std::vector<std::string> keyArr_;
  std::map<std::string, std::vector<std::shared_ptr<SVNotification>>> dicOfDatasource_;
  std::map<std::string, std::shared_ptr<SVBadgeView>> dicOfNotReadLabel_;
  std::vector<bool> isShowList_;
  bool showSingleGroup_ = false;
  std::string topTitle_;
  bool isHiddenRightButton_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> notDataImageView_;
  std::shared_ptr<ui::Button> clearButton_;
};
