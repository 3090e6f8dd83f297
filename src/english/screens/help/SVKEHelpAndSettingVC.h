#pragma once

// SVKEHelpAndSettingVC: the third content screen of the module's containers:
// two settings rows (the usage guide, the feedback form), three help rows
// (service telephone, support QQ, service hours) and the logout that leaves
// the module for the study desk. Its menu button and a horizontal drag of
// the whole screen slide it aside over the container's side menu; `flag` is
// true while it is in place.
//
// Made with ui::ViewController::make<SVKEHelpAndSettingVC>() by a container,
// which it tells through ShowMenuDelegate (held weakly). Main thread only;
// it has no failure of its own (a stack without the study desk keeps the
// user where they are on logout).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/screens/shell/EnglishService.h"
#include "english/screens/shell/MenuDelegates.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "english/screens/shell/EnglishMenuDrag.h"

namespace ui {
class PanGestureRecognizer;
}

class SVKEHelpAndSettingVC : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::AlertViewDelegate,
                             public ui::ActionSheetDelegate,
                             public EnglishContentScreen,
                             public EnglishRowOwner {
 public:
  static constexpr long kCallAlertTag = 10002;
  static constexpr long kLogoutSheetTag = 10001;
  static constexpr const char* kStudyDeskClass = "SVMDHonmeViewController";

  struct Row {
    std::string icon;
    std::string title;
    std::string value;
  };

  std::string className() const override { return "SVKEHelpAndSettingVC"; }
  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void pressBtn();
  void logout();
  void handlePan(ui::PanGestureRecognizer& pan);
  // Where a drag ends: true open (x 250), false closed (x 0).
  static bool dragEndsOpen(double startX, double lastX, double velocityX, double x, double screenWidth);

  // EnglishContentScreen
  void setMenuDelegate(std::weak_ptr<ShowMenuDelegate> delegate) override { delegate_ = std::move(delegate); }
  bool flag() const override { return flag_; }
  void setFlag(bool inPlace) override { flag_ = inPlace; }

  std::shared_ptr<ui::TableView> tableView() const override { return tableView_; }
  const std::shared_ptr<ui::View>& titleView() const { return titleView_; }
  const std::shared_ptr<ui::Button>& logoutBtn() const { return logoutBtn_; }
  const std::shared_ptr<ui::Button>& menuButton() const { return menuButton_; }
  const std::vector<Row>& settingArray() const { return settingArray_; }
  const std::vector<Row>& helppingArray() const { return helppingArray_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;

 private:
  void setTouchesEnabled(bool enabled);
  void push(const std::shared_ptr<ui::ViewController>& screen);

  std::vector<Row> settingArray_;
  std::vector<Row> helppingArray_;
  EnglishMenuDrag menuDrag_;
  bool flag_ = false;
  std::shared_ptr<ui::View> titleView_;
  std::shared_ptr<ui::Button> menuButton_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> logoutBtn_;
  std::shared_ptr<ui::PanGestureRecognizer> pan_;
  std::weak_ptr<ShowMenuDelegate> delegate_;
};
