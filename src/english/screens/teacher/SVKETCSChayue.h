#pragma once

// SVKETCSChayue: the teacher's review list, in front of the teacher
// container's side menu under "查阅作业": its own title bar, whose menu
// button slides the screen aside over the menu and back, and the list
// (`mainTable`, touchable only while the screen is in place). It is told the
// not-marked counts by the menu (UpdateCountDelegate). Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "english/screens/shell/MenuDelegates.h"
#include "english/screens/teacher/SVKETMenuVC.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"

class SVKETCSChayue : public ui::ViewController, public EnglishContentScreen, public UpdateCountDelegate {
 public:
  std::string className() const override { return "SVKETCSChayue"; }
  void viewDidLoad() override;

  void setMenuDelegate(std::weak_ptr<ShowMenuDelegate> delegate) override { delegate_ = std::move(delegate); }
  bool flag() const override { return flag_; }
  void setFlag(bool inPlace) override { flag_ = inPlace; }
  void pressMenuBtn();

  // Asks the menu for fresh counts; the container sets the menu.
  void updateTheCount();
  void updateTheCount(int reading, int mockExam) override;
  std::weak_ptr<SVKETMenuVC> menu;

  int readingNotMarked() const { return reading_; }
  int mockExamNotMarked() const { return mockExam_; }
  const std::shared_ptr<ui::TableView>& mainTable() const { return mainTable_; }
  const std::shared_ptr<ui::Button>& menuButton() const { return menuButton_; }

 private:
  std::weak_ptr<ShowMenuDelegate> delegate_;
  bool flag_ = true;
  int reading_ = 0;
  int mockExam_ = 0;
  std::shared_ptr<ui::TableView> mainTable_;
  std::shared_ptr<ui::Button> menuButton_;
};
