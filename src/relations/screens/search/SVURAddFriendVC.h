#pragma once

// SVURAddFriendVC: "添加朋友", the add-friend screen. Its header looks an
// account up by its number (request 34 of the contact table, the typed text
// trimmed at both ends) and opens the found person's detail page by class
// name; its fixed menu leads to classmates (the class list, by class name),
// phone contacts (after the bound-mobile check, request 3: the phone book, or
// the bind-mobile screen by class name), public accounts and groups (the
// public-account search by class name) and the create-group type choice.
//
// Made with ui::ViewController::make<SVURAddFriendVC>() (or by its class name
// through rt::ClassRegistry); the opener sets the title and pushes it. Owned
// by the navigation controller; main thread only. Its data controller holds
// it weakly and is cancelled when it goes. Failures show as alerts; a failed
// bound-mobile check only closes the waiting panel.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/AddFriendScreenInputs.h"
#include "common/navigation/InformationScreenInputs.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURContactDatasController;

namespace ui {
class Button;
class Label;
}  // namespace ui

class SVURAddFriendVC : public SVUIViewController,
                        public AddFriendScreenInputs,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ui::TextFieldDelegate,
                        public ui::GestureRecognizerDelegate,
                        public SVRequestControllerDelegate {
 public:
  static constexpr const char* kClassName = "SVURAddFriendVC";
  static constexpr const char* kTitle = "添加朋友";
  static constexpr const char* kHeaderText = "      搜索号码添加朋友/家人";
  static constexpr const char* kPlaceholder = "请输入莱帕号";
  static constexpr const char* kAlertTitle = "温馨提示";
  static constexpr const char* kEmptyNumber = "请输入莱帕号";
  static constexpr const char* kNotFound = "找不到该好友";
  static constexpr const char* kLookupFailed = "请求失败，请稍后重试";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kCellId = "AddFriendCell";
  // The detail page's type for a person found by account search.
  static constexpr InformationScreenInputs::PageType kFoundByAccountSearch =
      InformationScreenInputs::kMemberPage;

  struct MenuRow {
    std::string icon;
    std::string title;
  };

  ~SVURAddFriendVC() override;
  std::string className() const override { return kClassName; }
  void init() override;
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void toSearch();
  void requestIfBindMobile();
  void handleTap();

  const std::vector<std::vector<MenuRow>>& titleArray() const { return titleArray_; }
  const std::shared_ptr<ui::TextField>& searchTextField() const { return searchTextField_; }
  const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
  const std::shared_ptr<ui::Button>& searchButton() const { return searchButton_; }
  const std::shared_ptr<ui::Label>& headerLabel() const { return headerLabel_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, int section) override;

  bool textFieldShouldReturn(ui::TextField& field) override;
  // Taps on a row go to the table and taps on the field or button to them;
  // only taps elsewhere close the keyboard.
  bool gestureRecognizer(ui::GestureRecognizer& recognizer, ui::Touch& touch) override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void pressLeftBtn();
  void layoutTableView();
  void showAlert(const std::string& message);
  // Makes the screen registered under `name`, lets `fill` set its inputs,
  // titles and pushes it; nothing when no such screen is registered.
  template <class Inputs>
  std::shared_ptr<ui::ViewController> pushScreen(const ui::ScreenName<Inputs>& name, const std::string& title,
                                                 const std::function<void(Inputs&)>& fill) {
    auto screen = ui::makeScreen(name, fill);
    push(screen, title);
    return screen;
  }
  void pushBindMobile();
  void push(const std::shared_ptr<ui::ViewController>& screen, const std::string& title);

  std::vector<std::vector<MenuRow>> titleArray_;
  std::shared_ptr<ui::TextField> searchTextField_;
  std::shared_ptr<ui::Button> searchButton_;
  std::shared_ptr<ui::Label> headerLabel_;
  std::shared_ptr<ui::TableView> mainTableView_;
  std::shared_ptr<SVURContactDatasController> dataController_;
};
