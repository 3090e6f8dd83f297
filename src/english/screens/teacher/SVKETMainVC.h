#pragma once

// SVKETMainVC: the teacher's home in the English module, as far as the
// teacher homework area has not built it: a side menu with the teacher's
// name and one row, "帮助和设置", under help and settings, which is in front
// and slides aside over the menu. With `needGetUserSchool` it has the
// English manager repeat the entry check (teacher roles 2, 3, 6, 7 accepted).
//
// Made by the entry screen, or by name (EnglishContainerInputs::kTeacher) by
// the study desk. Main thread only.

#include <memory>
#include <string>

#include "english/navigation/EnglishScreenInputs.h"
#include "english/screens/shell/MenuDelegates.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVKEHelpAndSettingVC;

class SVKETMainVC : public ui::ViewController,
                    public EnglishContainerInputs,
                    public ShowMenuDelegate,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public ui::AlertViewDelegate {
 public:
  static constexpr long kWrongSideAlertTag = 111;
  static constexpr double kAsideX = 250;

  std::string className() const override { return "SVKETMainVC"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void showMenu(bool show) override;
  // Brings help and settings back in front.
  void selectMenu(int row);
  void requestTheStatusOfSchool();
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  const std::shared_ptr<SVKEHelpAndSettingVC>& helAndSettingVC() const { return helAndSettingVC_; }
  const std::shared_ptr<ui::View>& menuView() const { return menuView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& score() const { return score_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<ui::View> menuView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> score_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::TableView> menuTable_;
  std::shared_ptr<SVKEHelpAndSettingVC> helAndSettingVC_;
};
