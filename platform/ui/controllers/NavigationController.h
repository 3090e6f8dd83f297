#pragma once

// NavigationController: a stack of controllers, the top one's view shown
// under a navigation bar (and above an optional toolbar).
//
// Pushing and popping make the appearance calls of a transition (incoming
// viewWillAppear, outgoing viewWillDisappear, outgoing viewDidDisappear,
// incoming viewDidAppear; the did-calls on the next main-queue turn when
// animated) while the navigation controller itself is on screen, keep the
// bar's items in step with the stack, and tell the delegate willShow / didShow.
// The stack (viewControllers) changes at once; a popped controller stays
// this controller's child, and so keeps its navigationController(), until
// its transition ends. A push while an animated transition is pending first
// finishes that transition.
//
// Layout, as on the platform from version 7: the view fills its container,
// the bar sits below the 20-point status bar (at the top when the status bar
// is hidden), the toolbar along the bottom. The top controller's view fills
// the view, except that it starts below the bar unless its
// edgesForExtendedLayout include the top edge and the bar is translucent (or
// extendedLayoutIncludesOpaqueBars), and likewise ends above a shown toolbar.
// The tab bar is hidden while any controller of the stack has
// hidesBottomBarWhenPushed.
//
// Creation: NavigationController::create(root) or make<T>(root)
// (initWithRootViewController), or make<T>(barFactory, toolbarFactory)
// (initWithNavigationBarClass) to use bar subclasses. Misuse (pushing a
// controller that already has a parent, popping to a controller not in the
// stack) is refused with a warning in the log. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/Toolbar.h"
#include "platform/ui/controllers/ViewController.h"

namespace ui {

class NavigationController;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void willShowViewController(NavigationController& /*navigationController*/,
                                      const std::shared_ptr<ViewController>& /*viewController*/,
                                      bool /*animated*/) {}
  virtual void didShowViewController(NavigationController& /*navigationController*/,
                                     const std::shared_ptr<ViewController>& /*viewController*/,
                                     bool /*animated*/) {}
};

class NavigationController : public ViewController {
 public:
  using BarFactory = std::function<std::shared_ptr<NavigationBar>()>;
  using ToolbarFactory = std::function<std::shared_ptr<Toolbar>()>;
  using Controllers = std::vector<std::shared_ptr<ViewController>>;

  using ViewController::make;
  template <typename T = NavigationController>
  static std::shared_ptr<T> make(const std::shared_ptr<ViewController>& root) {
    auto controller = std::make_shared<T>();
    controller->initWithRootViewController(root);
    return controller;
  }
  template <typename T = NavigationController>
  static std::shared_ptr<T> make(BarFactory barFactory, ToolbarFactory toolbarFactory) {
    auto controller = std::make_shared<T>();
    controller->initWithNavigationBarClass(std::move(barFactory), std::move(toolbarFactory));
    return controller;
  }
  static std::shared_ptr<NavigationController> create(const std::shared_ptr<ViewController>& root) {
    return make<NavigationController>(root);
  }
  virtual void initWithRootViewController(const std::shared_ptr<ViewController>& root);
  // Empty factories make the plain bars.
  virtual void initWithNavigationBarClass(BarFactory barFactory, ToolbarFactory toolbarFactory);

  std::string className() const override { return "NavigationController"; }

  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& delegate) { delegate_ = delegate; }

  // --- Stack ----------------------------------------------------------------------
  const Controllers& viewControllers() const { return stack_; }
  void setViewControllers(const Controllers& controllers, bool animated = false);
  std::shared_ptr<ViewController> topViewController() const;
  // The controller presented over the top one, if any, else the top one.
  std::shared_ptr<ViewController> visibleViewController() const;

  void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  // The popped controller; nothing when only the root is left.
  std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  // The popped controllers, bottom first; nothing when `controller` is the
  // top one or not in the stack.
  Controllers popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  Controllers popToRootViewControllerAnimated(bool animated);

  // --- Bars -----------------------------------------------------------------------
  std::shared_ptr<NavigationBar> navigationBar();
  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  std::shared_ptr<Toolbar> toolbar();
  bool isToolbarHidden() const { return toolbarHidden_; }
  void setToolbarHidden(bool hidden, bool animated = false);

  // A controller of the stack changed its toolbar items.
  void toolbarItemsDidChange(ViewController& controller);

 protected:
  void loadView() override;
  std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
  bool wantsBottomBarHidden() const override;
  const ViewController& layoutPreferences() const override;

 private:
  void showTransition(const std::shared_ptr<ViewController>& from,
                      const std::shared_ptr<ViewController>& to, bool animated,
                      std::function<void()> afterwards);
  void layoutContent();
  Rect contentFrameFor(const ViewController& controller) const;
  void syncBarItems();
  void bottomBarMayHaveChanged();

  std::weak_ptr<NavigationControllerDelegate> delegate_;
  BarFactory barFactory_;
  ToolbarFactory toolbarFactory_;
  std::shared_ptr<NavigationBar> navigationBar_;
  std::shared_ptr<Toolbar> toolbar_;
  bool navigationBarHidden_ = false;
  bool toolbarHidden_ = true;
  Controllers stack_;
};

}  // namespace ui
