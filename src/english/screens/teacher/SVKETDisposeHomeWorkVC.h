#pragma once

// SVKETDisposeHomeWorkVC: the first step of assigning homework, in front of
// the teacher container's side menu under "布置作业": its own title bar,
// whose menu button slides the screen aside over the menu and back, and the
// grid of books (`collectionView`, touchable only while the screen is in
// place). Main thread only.

#include <memory>
#include <string>

#include "english/screens/shell/MenuDelegates.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/CollectionView.h"
#include "platform/ui/views/Button.h"

class SVKETDisposeHomeWorkVC : public ui::ViewController, public EnglishContentScreen {
 public:
  std::string className() const override { return "SVKETDisposeHomeWorkVC"; }
  void viewDidLoad() override;

  void setMenuDelegate(std::weak_ptr<ShowMenuDelegate> delegate) override { delegate_ = std::move(delegate); }
  bool flag() const override { return flag_; }
  void setFlag(bool inPlace) override { flag_ = inPlace; }
  // The menu button: aside when in place, back otherwise.
  void pressMenuBtn();

  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<ui::Button>& menuButton() const { return menuButton_; }

 private:
  std::weak_ptr<ShowMenuDelegate> delegate_;
  bool flag_ = true;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> menuButton_;
};
