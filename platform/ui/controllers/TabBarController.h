#pragma once

// TabBarController: shows one of its controllers at a time above a tab bar
// of their tab bar items. Selecting another tab (setSelectedIndex, or a tap
// through tapTab, which asks the delegate first and tells it after) swaps the
// views at once, with the appearance calls of a transition while the tab bar
// controller is on screen. Tapping the selected tab again pops a navigation
// controller there to its root. More than five controllers all get a tab
// (there is no "More" list).
//
// The view holds a content view (its first subview) with the selected
// controller's view, and the tab bar (its second subview) along the bottom.
// The selected view fills the content, less the tab bar's 49 points unless
// it extends under the bottom bar (see ViewController::extendsUnderBar); the
// tab bar hides, and the view takes its room, while the selected controller
// wants the bottom bar hidden (a pushed controller's hidesBottomBarWhenPushed).
//
// Created with make<TabBarController>(); the delegate is held weakly; main
// thread only.

#include <memory>
#include <vector>

#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelectViewController(TabBarController& /*tabBarController*/,
                                          const std::shared_ptr<ViewController>& /*viewController*/) {
    return true;
  }
  virtual void didSelectViewController(TabBarController& /*tabBarController*/,
                                       const std::shared_ptr<ViewController>& /*viewController*/) {}
};

class TabBarController : public ViewController, public TabBarDelegate {
 public:
  using Controllers = std::vector<std::shared_ptr<ViewController>>;
  static constexpr int kNoSelection = -1;

  std::string className() const override { return "TabBarController"; }

  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& delegate) { delegate_ = delegate; }

  const Controllers& viewControllers() const { return controllers_; }
  // Keeps the selected controller when it stays, else selects the first.
  void setViewControllers(const Controllers& controllers, bool animated = false);
  int selectedIndex() const { return selectedIndex_; }
  // An index out of range changes nothing.
  void setSelectedIndex(int index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

  std::shared_ptr<TabBar> tabBar();
  // A user's tap on tab `index` (through the tab bar). False when refused.
  bool tapTab(int index);

  // Tab bar delegate.
  bool shouldSelectItem(TabBar& tabBar, const std::shared_ptr<TabBarItem>& item) override;
  void didSelectItem(TabBar& tabBar, const std::shared_ptr<TabBarItem>& item) override;

  // A child replaced its tab bar item.
  void tabBarItemsDidChange();
  // The selected child's wish for the bottom bar may have changed.
  void layoutSelectedViewController();

 protected:
  void loadView() override;
  std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

 private:
  int indexOfItem(const std::shared_ptr<TabBarItem>& item) const;
  void select(int index);
  void layoutContent();

  std::weak_ptr<TabBarControllerDelegate> delegate_;
  std::shared_ptr<TabBar> tabBar_;
  std::shared_ptr<View> contentView_;
  Controllers controllers_;
  int selectedIndex_ = kNoSelection;
};

}  // namespace ui
