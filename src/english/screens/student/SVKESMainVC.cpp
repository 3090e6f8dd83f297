/*
 * Keeps a side menu with one of three content screens laid over it. viewDidLoad() builds the menu
 * first and puts the reading list above it. After that a tapped row arrives in selectMenu(), which
 * swaps the front screen, and a content screen's menu button arrives in showMenu(), which only
 * moves it. Both work through currentVC_, so it must name the screen whose view is on top.
 */
#include "english/screens/student/SVKESMainVC.h"

#include "english/manager/EnglishManager.h"
#include "english/screens/help/SVKEHelpAndSettingVC.h"
#include "english/screens/lists/SVKESCSListeningVC.h"
#include "english/screens/lists/SVKESCSReadingVC.h"
#include "english/screens/shell/EnglishContainerSupport.h"
#include "english/screens/student/SVKESMenuVC.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"

void SVKESMainVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKESMainVC>();
  view()->setBackgroundColor(ui::Color::patternImage(ui::Image::named("KEleftMenu-bg.jpg")));

  menuVC_ = ui::ViewController::make<SVKESMenuVC>();
  menuVC_->needGetUserSchool = needGetUserSchool;
  menuVC_->delegate = std::static_pointer_cast<MenuDelegate>(self);
  menuVC_->view()->setFrame(view()->frame());
  view()->addSubview(menuVC_->view());

  helAndSettingVC_ = ui::ViewController::make<SVKEHelpAndSettingVC>();
  helAndSettingVC_->setMenuDelegate(std::static_pointer_cast<ShowMenuDelegate>(self));

  readingVC_ = ui::ViewController::make<SVKESCSReadingVC>();
  readingVC_->setMenuDelegate(std::static_pointer_cast<ShowMenuDelegate>(self));
  readingVC_->view()->setFrame(view()->frame());
  readingVC_->loading();
  readingVC_->setFlag(true);
  view()->addSubview(readingVC_->view());
  addChildViewController(readingVC_);
  currentVC_ = readingVC_;

  listeningVC_ = ui::ViewController::make<SVKESCSListeningVC>();
  listeningVC_->setMenuDelegate(std::static_pointer_cast<ShowMenuDelegate>(self));
  requestTheStatusOfSchool();
}

void SVKESMainVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void SVKESMainVC::requestTheStatusOfSchool() {
  if (!needGetUserSchool) return;
  auto manager = english::EnglishManager::current();
  if (!manager) return;
  std::weak_ptr<SVKESMainVC> weak = this->self<SVKESMainVC>();
  manager->checkEntry([weak](const english::EntryResult& result) {
    if (auto container = weak.lock()) englishHandleRepeatedCheck(container, result, false);
  });
}

void SVKESMainVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  if (alert.tag() == kWrongSideAlertTag && buttonIndex == 0) englishPushGuide(*this, 0);
}

void SVKESMainVC::selectMenu(int row) {
  if (row < 0 || row > 2) return;
  // Menu touches stay off until the slide below ends, so a second tap cannot swap screens in the
  // middle of it; the completion block turns them on again.
  menuVC_->view()->setUserInteractionEnabled(false);
  // The old screen leaves first. Tapping the row already in front takes the same path and slides
  // that screen in again.
  if (currentVC_) {
    currentVC_->view()->removeFromSuperview();
    currentVC_->removeFromParentViewController();
  }
  std::shared_ptr<ui::ViewController> screen;
  EnglishContentScreen* content = nullptr;
  switch (row) {
    case 0: screen = readingVC_; content = readingVC_.get(); break;
    case 1: screen = listeningVC_; content = listeningVC_.get(); break;
    default: screen = helAndSettingVC_; content = helAndSettingVC_.get(); break;
  }
  // The reading list got its frame in viewDidLoad(); the other two are sized here, when they come
  // up.
  if (row != 0) screen->view()->setFrame(view()->frame());
  view()->addSubview(screen->view());
  addChildViewController(screen);
  // Starts at x 250 so that the block below has a distance to cover, 250 to 0 in half a second.
  englishPlaceX(*screen->view(), kAsideX);
  content->setFlag(true);
  if (row == 2) {
    helAndSettingVC_->tableView()->setUserInteractionEnabled(true);
    helAndSettingVC_->logoutBtn()->setUserInteractionEnabled(true);
  } else {
    auto table = row == 0 ? readingVC_->tableView() : listeningVC_->tableView();
    table->setUserInteractionEnabled(true);
  }
  currentVC_ = screen;
  // Row 0 or 2 stops the listening screen's video explicitly; taking its view away is not relied
  // on for that.
  if (row != 1) listeningVC_->stopTheVideo();
  std::weak_ptr<ui::View> menuView = menuVC_->view();
  // The changes block captures locals by reference, so it relies on being run before this method
  // returns. The completion block runs later and holds the menu view weakly instead.
  ui::View::animateWithDuration(0.5, [&] { englishPlaceX(*screen->view(), 0); }, [menuView](bool) {
    if (auto alive = menuView.lock()) alive->setUserInteractionEnabled(true);
  });
}

void SVKESMainVC::showMenu(bool show) {
  if (!currentVC_) return;
  auto front = currentVC_->view();
  // Aside is x 250, where a drag opens it too, so the menu underneath shows.
  ui::View::animateWithDuration(0.5, [&] { englishPlaceX(*front, show ? kAsideX : 0); });
}
