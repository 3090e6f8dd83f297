#pragma once

// SVKETMainVC: the teacher's home in the English module: the side menu
// underneath (SVKETMenuVC) and one content screen in front: the book shelf
// first, the review list, help and settings. A menu row brings its screen to
// the front, sliding in from x 250, while the menu takes no touches; a
// content screen's menu button slides it aside (x 250) or back. Each content
// screen is made once and keeps its state across switches. With
// `needGetUserSchool` it has the English manager repeat the entry check
// (teacher roles 2, 3, 6, 7 accepted).
//
// Made by the entry screen, or by name (EnglishContainerInputs::kTeacher) by
// the study desk. Main thread only.

#include <memory>
#include <string>

#include "english/navigation/EnglishScreenInputs.h"
#include "english/screens/shell/MenuDelegates.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVKEHelpAndSettingVC;
class SVKETMenuVC;
class SVKETDisposeHomeWorkVC;
class SVKETCSChayue;

class SVKETMainVC : public ui::ViewController,
                    public EnglishContainerInputs,
                    public MenuDelegate,
                    public ShowMenuDelegate,
                    public ui::AlertViewDelegate {
 public:
  static constexpr long kWrongSideAlertTag = 111;
  static constexpr double kAsideX = 250;

  std::string className() const override { return "SVKETMainVC"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void showMenu(bool show) override;
  // Row 0 the book shelf, 1 the review list, 2 help and settings.
  void selectMenu(int row) override;
  void requestTheStatusOfSchool();
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  const std::shared_ptr<SVKETMenuVC>& menuVC() const { return menuVC_; }
  const std::shared_ptr<SVKETDisposeHomeWorkVC>& disposeHomeWorkVC() const { return disposeHomeWorkVC_; }
  const std::shared_ptr<SVKETCSChayue>& chayue() const { return chayue_; }
  const std::shared_ptr<SVKEHelpAndSettingVC>& helAndSettingVC() const { return helAndSettingVC_; }
  const std::shared_ptr<ui::ViewController>& currentVC() const { return currentVC_; }
  // The menu's pieces.
  const std::shared_ptr<ui::Label>& nameLabel() const;
  const std::shared_ptr<ui::Label>& score() const;
  const std::shared_ptr<ui::ImageView>& headImageView() const;

 private:
  std::shared_ptr<SVKETMenuVC> menuVC_;
  std::shared_ptr<SVKETDisposeHomeWorkVC> disposeHomeWorkVC_;
  std::shared_ptr<SVKETCSChayue> chayue_;
  std::shared_ptr<SVKEHelpAndSettingVC> helAndSettingVC_;
  std::shared_ptr<ui::ViewController> currentVC_;
};
