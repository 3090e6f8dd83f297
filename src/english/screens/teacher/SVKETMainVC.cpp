/*
 * Stacks the side menu at the bottom of the view and keeps one content screen, currentVC_, above
 * it. Both delegate roles end here: the menu calls selectMenu to exchange the front screen, and
 * content screens call showMenu to move it sideways. All screens are made in viewDidLoad, so the
 * accessors and selectMenu rely on it having run.
 */
#include "english/screens/teacher/SVKETMainVC.h"

#include "english/manager/EnglishManager.h"
#include "english/screens/help/SVKEHelpAndSettingVC.h"
#include "english/screens/shell/EnglishContainerSupport.h"
#include "english/screens/teacher/SVKETCSChayue.h"
#include "english/screens/teacher/SVKETDisposeHomeWorkVC.h"
#include "english/screens/teacher/SVKETMenuVC.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"

void SVKETMainVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETMainVC>();
  view()->setBackgroundColor(ui::Color::patternImage(ui::Image::named("KEleftMenu-bg.jpg")));

  // The menu's view goes in first, so every content view added later lies over it.
  menuVC_ = ui::ViewController::make<SVKETMenuVC>();
  menuVC_->delegate = std::static_pointer_cast<MenuDelegate>(self);
  menuVC_->view()->setFrame(view()->frame());
  view()->addSubview(menuVC_->view());

  disposeHomeWorkVC_ = ui::ViewController::make<SVKETDisposeHomeWorkVC>();
  disposeHomeWorkVC_->setMenuDelegate(std::static_pointer_cast<ShowMenuDelegate>(self));
  disposeHomeWorkVC_->view()->setFrame(view()->frame());
  disposeHomeWorkVC_->setFlag(true);
  view()->addSubview(disposeHomeWorkVC_->view());
  addChildViewController(disposeHomeWorkVC_);
  currentVC_ = disposeHomeWorkVC_;

  // These two screens are only made and wired here; their views join the hierarchy when selectMenu
  // first picks them.
  helAndSettingVC_ = ui::ViewController::make<SVKEHelpAndSettingVC>();
  helAndSettingVC_->setMenuDelegate(std::static_pointer_cast<ShowMenuDelegate>(self));
  chayue_ = ui::ViewController::make<SVKETCSChayue>();
  chayue_->setMenuDelegate(std::static_pointer_cast<ShowMenuDelegate>(self));
  chayue_->menu = menuVC_;
  requestTheStatusOfSchool();
}

void SVKETMainVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

// These three read through menuVC_, which is null until viewDidLoad has made it.
const std::shared_ptr<ui::Label>& SVKETMainVC::nameLabel() const { return menuVC_->username(); }
const std::shared_ptr<ui::Label>& SVKETMainVC::score() const { return menuVC_->score(); }
const std::shared_ptr<ui::ImageView>& SVKETMainVC::headImageView() const { return menuVC_->headImageView(); }

void SVKETMainVC::requestTheStatusOfSchool() {
  if (!needGetUserSchool) return;
  auto manager = english::EnglishManager::current();
  if (!manager) return;
  // The check may answer after the container is gone, so the callback holds it weakly and then
  // does nothing.
  std::weak_ptr<SVKETMainVC> weak = this->self<SVKETMainVC>();
  manager->checkEntry([weak](const english::EntryResult& result) {
    if (auto container = weak.lock()) englishHandleRepeatedCheck(container, result, true);
  });
}

void SVKETMainVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  if (alert.tag() == kWrongSideAlertTag && buttonIndex == 0) englishPushGuide(*this, 0);
}

void SVKETMainVC::showMenu(bool show) {
  if (!currentVC_) return;
  auto front = currentVC_->view();
  // Only x changes: 250 uncovers exactly the menu's width, 0 covers it again.
  ui::View::animateWithDuration(0.5, [&] { englishPlaceX(*front, show ? kAsideX : 0); });
}

void SVKETMainVC::selectMenu(int row) {
  if (row < 0 || row > 2) return;
  // The menu stays deaf from here until the slide's completion, so a second row cannot be picked
  // in mid-switch.
  menuVC_->view()->setUserInteractionEnabled(false);
  // The old screen leaves even when it is the one being picked; tapping its row again simply
  // slides it back in.
  if (currentVC_) {
    currentVC_->view()->removeFromSuperview();
    currentVC_->removeFromParentViewController();
  }
  std::shared_ptr<ui::ViewController> screen;
  EnglishContentScreen* content = nullptr;
  switch (row) {
    case 0: screen = disposeHomeWorkVC_; content = disposeHomeWorkVC_.get(); break;
    case 1: screen = chayue_; content = chayue_.get(); break;
    default: screen = helAndSettingVC_; content = helAndSettingVC_.get(); break;
  }
  // viewDidLoad gave this screen no frame, so it takes the container's here.
  if (row == 2) screen->view()->setFrame(view()->frame());
  view()->addSubview(screen->view());
  addChildViewController(screen);
  // The start position is set outside the animation, so the slide runs from 250 to 0.
  englishPlaceX(*screen->view(), kAsideX);
  // The screen may have been left aside with its flag false and its touches off; both are restored
  // because it comes back in place.
  content->setFlag(true);
  switch (row) {
    case 0: disposeHomeWorkVC_->collectionView()->setUserInteractionEnabled(true); break;
    case 1: chayue_->mainTable()->setUserInteractionEnabled(true); break;
    default:
      helAndSettingVC_->tableView()->setUserInteractionEnabled(true);
      helAndSettingVC_->logoutBtn()->setUserInteractionEnabled(true);
      break;
  }
  currentVC_ = screen;
  if (row == 1) chayue_->updateTheCount();
  // Held weakly, so a slide still running does not keep the menu's view alive.
  std::weak_ptr<ui::View> menuView = menuVC_->view();
  ui::View::animateWithDuration(0.5, [&] { englishPlaceX(*screen->view(), 0); }, [menuView](bool) {
    if (auto alive = menuView.lock()) alive->setUserInteractionEnabled(true);
  });
}
