#pragma once

// SVURNewGroupViewController: the "创建群" form: name, description (edited on
// the text editor), period, area, size and joining rule of a new group of the
// type the group-type grid chose. "完成创建" validates the name and the
// description and asks the relations manager to create the group (it
// stores the group and, once the group's information has come, the user as
// its owner); "创建群成功" closes the form back to the add-friend screen.
//
// A creation reply that already carries the group's avatar goes on to the
// group's information like any other, so the owner row and the success
// alert always follow a successful creation.
//
// Made with ui::ViewController::make<SVURNewGroupViewController>(); the
// opener sets groupTypeIndex before the view loads. Owned by the navigation
// controller; main thread only. Its data controller holds it weakly.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/area/SVSelectAreaVIew.h"
#include "common/base/SVUIViewController.h"
#include "common/popup/SVSelectOneView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"


namespace ui {
class Button;
class Label;
class TableView;
class TextField;
}  // namespace ui

class SVURNewGroupViewController : public SVUIViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public SVSelectOneViewDelegate,
                                   public SVSelectAreaViewDelegate {
 public:
  static constexpr const char* kTitle = "创建群";
  static constexpr const char* kCreateTitle = "完成创建";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kValidationTitle = "温情提示";
  static constexpr const char* kEmptyName = "群名称不能为空";
  static constexpr const char* kBadName = "群名称含有非法字符";
  static constexpr const char* kBadDescription = "群描述含有非法字符";
  static constexpr const char* kSuccessTitle = "温馨提示";
  static constexpr const char* kSuccess = "创建群成功";
  static constexpr const char* kFailedTitle = "请求失败";
  static constexpr const char* kAddFriendScreen = "SVURAddFriendVC";
  static constexpr int kPeriodPicker = 0;
  static constexpr int kSizePicker = 1;

  std::string className() const override { return "SVURNewGroupViewController"; }
  void viewDidLoad() override;

  int groupTypeIndex() const { return groupTypeIndex_; }
  void setGroupTypeIndex(int index) { groupTypeIndex_ = index; }

  // True when `text` holds a character of the forbidden set.
  static bool isIncludeSpecialCharact(const std::string& text);
  void clickCreateSuccess();
  void clickIsNeedTesting(ui::Button& button);
  void getSelectIndex(int index, int withType) override;
  // The area picker's choice; the picker then keeps it for its next opening.
  void getAreaStringWithString(const std::string& text, const std::string& areaCode) override;
  // The area picker while it is open.
  std::shared_ptr<SVSelectAreaVIew> areaPicker() const { return areaPicker_.lock(); }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& typeLabel() const { return typeLabel_; }
  const std::shared_ptr<ui::TextField>& groupName() const { return groupName_; }
  const std::shared_ptr<ui::Label>& explain() const { return explain_; }
  const std::vector<std::string>& showTextData() const { return showTextData_; }
  const std::string& check() const { return check_; }
  const std::shared_ptr<ui::Button>& identityLeftButton() const { return identityLeftButton_; }
  const std::shared_ptr<ui::Button>& identityRightButton() const { return identityRightButton_; }
  const std::shared_ptr<ui::Button>& createButton() const { return createButton_; }

 private:
  void pressLeftBtn();
  void showValidation(const std::string& message);
  void finishCreation();

  int groupTypeIndex_ = 0;
  std::vector<std::string> showTextData_{"学段", "选择地区", "200人"};
  std::optional<std::string> gradeCode_;
  std::optional<std::string> areaCode_;
  std::weak_ptr<SVSelectAreaVIew> areaPicker_;
  std::string largeCode_ = "0";
  std::string check_ = "2";
  std::shared_ptr<ui::Label> typeLabel_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::TextField> groupName_;
  std::shared_ptr<ui::Label> explain_;
  std::shared_ptr<ui::Button> identityLeftButton_;
  std::shared_ptr<ui::Button> identityRightButton_;
  std::shared_ptr<ui::Button> createButton_;
};
