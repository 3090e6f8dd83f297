#pragma once

// SVKESMainVC: the pupil's home in the English module: the side menu
// underneath and one content screen in front (the read-aloud list first, the
// mock-exam list, help and settings). A menu row brings its screen to the
// front, sliding in from x 250; a content screen's menu button slides it
// aside (x 250, as a drag does) or back. With `needGetUserSchool` it has the English
// manager repeat the entry check: a school that has not opened the module
// opens the guide 1 s later, a role of another side alerts "您进入端口错误，
// 返回重新进入" and its button opens the guide.
//
// Made by the entry screen, or by name (EnglishContainerInputs::kStudent) by
// the study desk. Main thread only.

#include <memory>
#include <string>

#include "english/navigation/EnglishScreenInputs.h"
#include "english/screens/shell/MenuDelegates.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/AlertView.h"

class SVKESMenuVC;
class SVKEHelpAndSettingVC;
class SVKESCSReadingVC;
class SVKESCSListeningVC;

class SVKESMainVC : public ui::ViewController,
                    public EnglishContainerInputs,
                    public MenuDelegate,
                    public ShowMenuDelegate,
                    public ui::AlertViewDelegate {
 public:
  static constexpr long kWrongSideAlertTag = 111;
  static constexpr const char* kWrongSideMessage = "您进入端口错误，返回重新进入";
  static constexpr double kAsideX = 250;

  std::string className() const override { return "SVKESMainVC"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void selectMenu(int row) override;
  void showMenu(bool show) override;
  void requestTheStatusOfSchool();
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  const std::shared_ptr<SVKESMenuVC>& menuVC() const { return menuVC_; }
  const std::shared_ptr<SVKEHelpAndSettingVC>& helAndSettingVC() const { return helAndSettingVC_; }
  const std::shared_ptr<SVKESCSReadingVC>& readingVC() const { return readingVC_; }
  const std::shared_ptr<SVKESCSListeningVC>& listeningVC() const { return listeningVC_; }
  const std::shared_ptr<ui::ViewController>& currentVC() const { return currentVC_; }

 private:
  std::shared_ptr<SVKESMenuVC> menuVC_;
  std::shared_ptr<SVKEHelpAndSettingVC> helAndSettingVC_;
  std::shared_ptr<SVKESCSReadingVC> readingVC_;
  std::shared_ptr<SVKESCSListeningVC> listeningVC_;
  std::shared_ptr<ui::ViewController> currentVC_;
};
