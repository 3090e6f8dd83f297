#pragma once

// SVChangeKeyVC: the "修改密码" screen of the me pages. Its one table row
// opens the current-password dialog (SVMSModifyView type 5, tag 1000); the
// server verifies the password (contact request 1), then the new-password
// dialog (type 6, tag 1001, which refuses the verified password) takes the new
// one and the server sets it (request 2). Success shows "修改密码成功,请重新登
// 录" (tag 99999), whose button raises the app event "USER_LOGOUT". A failed
// verification says "旧密码错误", a failed change "修改密码失败"; the wait
// panel "加载中..." covers each request. While shown, the open dialog's panel
// is kept above the keyboard.
//
// Made with ui::ViewController::make<SVChangeKeyVC>() (also by its typed name,
// ChangePasswordInputs::kScreen); owned by the navigation controller. Main
// thread only; the data controller and the dialogs hold it weakly.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/ChangePasswordInputs.h"
#include "me/views/ModifyDelegate.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVMSModifyView;
class SVURContactDatasController;

namespace ui {
class TableView;
}

class SVChangeKeyVC : public SVUIViewController,
                      public ChangePasswordInputs,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public ModifyDelegate,
                      public SVRequestControllerDelegate,
                      public ui::AlertViewDelegate {
 public:
  static constexpr long kPasswordDialogTag = 1000;
  static constexpr long kNewPasswordDialogTag = 1001;
  static constexpr long kSuccessAlertTag = 99999;
  static constexpr const char* kTitle = "修改密码";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kAlertTitle = "温馨提示";
  static constexpr const char* kSuccessMessage = "修改密码成功,请重新登录";
  static constexpr const char* kVerifyFailedMessage = "旧密码错误";
  static constexpr const char* kChangeFailedMessage = "修改密码失败";
  static constexpr const char* kLogoutEvent = "USER_LOGOUT";

  ~SVChangeKeyVC() override;
  std::string className() const override { return "SVChangeKeyVC"; }
  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void commitToModify(const rt::Json& values, const std::shared_ptr<SVMSModifyView>& modifyView) override;
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
  // Keeps the open dialog's panel above the keyboard's new frame.
  void keyboardWillChangeFrame(const rt::Json& userInfo);

  const std::vector<std::string>& titleArray() const { return titleArray_; }
  const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
  const std::shared_ptr<SVURContactDatasController>& dataController() const { return dataController_; }
  const std::shared_ptr<SVMSModifyView>& modifyView() const { return modifyView_; }
  const std::optional<std::string>& oldPassword() const { return oldPassword_; }

 private:
  void showDialog(int type, long tag, const rt::Json& userInfo);
  void showAlert(const std::string& message, long tag);
  void pressLeftBtn();

  std::vector<std::string> titleArray_;
  std::shared_ptr<ui::TableView> mainTableView_;
  std::shared_ptr<SVURContactDatasController> dataController_;
  std::shared_ptr<SVMSModifyView> modifyView_;
  std::optional<std::string> oldPassword_;
};
