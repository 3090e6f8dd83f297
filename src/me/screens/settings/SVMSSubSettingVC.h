#pragma once

// SVMSSubSettingVC: the settings list of the me tab: account security (the
// password change), message reminders, the about page, the review page of
// the application's store, the feedback form, deleting all chat history (after "确定" in the
// prompt) and logging out (after "是" in the sheet). The deletion and the
// logout are the me manager's; a deletion reports "记录已清除" or what
// failed.
//
// Made anew with ui::ViewController::make<SVMSSubSettingVC>() for each tap
// of the me tab's "设置"; owned by the tab's navigation controller. Main
// thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"

class SVMSSubSettingVC : public SVUIViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::ActionSheetDelegate {
 public:
  static constexpr const char* kHistoryCleared = "记录已清除";
  static constexpr const char* kClearPrompt = "确定要清除所有聊天记录吗？";
  static constexpr const char* kLogoutPrompt = "确认注销当前用户?";
  // The application's number in the store, for its review page.
  static constexpr int kAppStoreId = 881000001;

  ~SVMSSubSettingVC() override;
  std::string className() const override { return "SVMSSubSettingVC"; }
  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;

  const std::vector<std::vector<std::string>>& titleArray() const { return titleArray_; }
  const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
  // The review page's address handed to the URL opener.
  static std::string reviewURL();

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // No row is deleted here: a swipe offers no delete button.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;

 private:
  void popBack();
  void push(const std::shared_ptr<ui::ViewController>& screen);
  void askToClearHistory();
  void clearHistory();
  void askToLogout();

  std::vector<std::vector<std::string>> titleArray_;
  std::shared_ptr<ui::TableView> mainTableView_;
  std::shared_ptr<ui::ActionSheet> logoutSheet_;
};
