#pragma once

// ViewController: manages one screen's view and its place among controllers.
//
// The view loads lazily: the first call of view() runs the virtual loadView()
// (by default a plain view over the whole main screen) and then viewDidLoad().
// The appearance calls (viewWillAppear, viewDidAppear, viewWillDisappear,
// viewDidDisappear) are made by whoever puts the view on screen or takes it
// off: a window's root controller hook, the containers (navigation, tab bar,
// page controllers) and modal presentation. They go through
// beginAppearanceTransition / endAppearanceTransition, which keep each
// controller's appearance state, never repeat a call for a state already
// reached, and forward the calls to the child controllers whose views lie in
// this controller's view (parents first).
//
// In a transition between two controllers the calls come in this order: the
// incoming viewWillAppear, the outgoing viewWillDisappear, then the outgoing
// viewDidDisappear and the incoming viewDidAppear. Animated transitions make
// the did-calls (and run completions) on the next turn of the main queue;
// presentation and dismissal always complete on the next turn.
//
// Modal presentation goes from the root of the receiver's parent chain (a
// screen inside a navigation controller presents from the navigation
// controller), as on the platform; a controller that is already presenting
// refuses another presentation with a warning in the log. The presented view
// covers the presenter's window (or the presenter's view when it has none).
//
// Creation: ViewController::make<T>() makes the object and calls the virtual
// init(), which calls initWithNibName("", ""); subclasses extend either.
// Ownership: a parent owns its children, a presenter its presented
// controller; the back links (parent, presenting) are weak. The interface
// orientation is fixed to portrait. Main thread only; refusals are logged.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/PendingTransition.h"
#include "platform/ui/views/View.h"

namespace ui {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

enum class ModalPresentationStyle {
  FullScreen = 0,
  PageSheet = 1,
  FormSheet = 2,
  CurrentContext = 3,
  Custom = 4,
  OverFullScreen = 5,
  OverCurrentContext = 6,
};

enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

using InterfaceOrientationMask = unsigned;
inline constexpr InterfaceOrientationMask InterfaceOrientationMaskPortrait = 1 << 1;

enum class StatusBarStyle { Default = 0, LightContent = 1 };

// Edges of a controller's view that may extend under the bars.
using RectEdge = unsigned;
inline constexpr RectEdge RectEdgeNone = 0;
inline constexpr RectEdge RectEdgeTop = 1 << 0;
inline constexpr RectEdge RectEdgeLeft = 1 << 1;
inline constexpr RectEdge RectEdgeBottom = 1 << 2;
inline constexpr RectEdge RectEdgeRight = 1 << 3;
inline constexpr RectEdge RectEdgeAll = RectEdgeTop | RectEdgeLeft | RectEdgeBottom | RectEdgeRight;

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public Responder {
 public:
  using Completion = std::function<void()>;

  ViewController();
  ~ViewController() override;

  template <typename T = ViewController>
  static std::shared_ptr<T> make() {
    auto controller = std::make_shared<T>();
    controller->init();
    return controller;
  }
  static std::shared_ptr<ViewController> create() { return make<ViewController>(); }
  virtual void init();
  virtual void initWithNibName(const std::string& nibName, const std::string& bundleName);

  std::string className() const override { return "ViewController"; }
  std::string description() const override;
  const std::string& nibName() const { return nibName_; }

  // --- View -------------------------------------------------------------------
  // Loads the view on first use.
  std::shared_ptr<View> view();
  void setView(const std::shared_ptr<View>& view);
  bool isViewLoaded() const { return view_ != nullptr; }
  // The view when loaded, else nothing (never loads it).
  const std::shared_ptr<View>& viewIfLoaded() const { return view_; }
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  // Called by containers around placing this controller's view.
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}

  // --- Identity and bar contents -----------------------------------------------
  const std::string& title() const { return title_; }
  // Also the title of the navigation item and the tab bar item.
  virtual void setTitle(const std::string& title);
  // Made on first use, with the controller's title.
  std::shared_ptr<NavigationItem> navigationItem();
  std::shared_ptr<TabBarItem> tabBarItem();
  void setTabBarItem(const std::shared_ptr<TabBarItem>& item);
  const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
  void setToolbarItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, bool animated = false);
  // An "Edit" / "Done" item that toggles setEditing.
  std::shared_ptr<BarButtonItem> editButtonItem();
  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated = false);
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

  // --- Layout preferences (read by the containers) --------------------------------
  bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
  void setWantsFullScreenLayout(bool wants) { wantsFullScreenLayout_ = wants; }
  RectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
  void setEdgesForExtendedLayout(RectEdge edges) { edgesForExtendedLayout_ = edges; }
  bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
  void setExtendedLayoutIncludesOpaqueBars(bool includes) { extendedLayoutIncludesOpaqueBars_ = includes; }
  bool automaticallyAdjustsScrollViewInsets() const { return automaticallyAdjustsScrollViewInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { automaticallyAdjustsScrollViewInsets_ = adjusts; }
  // Whether this controller's view goes under a bar along `edge`: the edge is
  // among edgesForExtendedLayout and the bar is translucent (or opaque bars
  // are included).
  bool extendsUnderBar(RectEdge edge, bool translucentBar) const {
    return (edgesForExtendedLayout_ & edge) && (translucentBar || extendedLayoutIncludesOpaqueBars_);
  }
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
  virtual bool prefersStatusBarHidden() const { return false; }
  void setNeedsStatusBarAppearanceUpdate() {}

  // --- Orientation (portrait only) ---------------------------------------------------
  virtual bool shouldAutorotate() const { return false; }
  virtual InterfaceOrientationMask supportedInterfaceOrientations() const {
    return InterfaceOrientationMaskPortrait;
  }
  InterfaceOrientation interfaceOrientation() const { return InterfaceOrientation::Portrait; }

  // --- Relations -------------------------------------------------------------------
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  // The nearest navigation (tab bar) controller among this one's ancestors.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;
  std::shared_ptr<ViewController> presentingViewController() const;
  std::shared_ptr<ViewController> presentedViewController() const;
  std::shared_ptr<ViewController> modalViewController() const { return presentedViewController(); }

  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  // Calls willMoveToParentViewController(this) on the child; the caller adds
  // the child's view and then calls didMoveToParentViewController.
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  // Calls didMoveToParentViewController(nullptr); the caller calls
  // willMoveToParentViewController(nullptr) before.
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>& /*parent*/) {}
  virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>& /*parent*/) {}
  bool isMovingToParentViewController() const { return movingToParent_; }
  // Set by containers for the length of the transition that adds or removes a child.
  void setMovingToParent(bool moving) { movingToParent_ = moving; }
  void setMovingFromParent(bool moving) { movingFromParent_ = moving; }
  bool isMovingFromParentViewController() const { return movingFromParent_; }
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }

  // --- Appearance ------------------------------------------------------------------
  void beginAppearanceTransition(bool isAppearing, bool animated);
  void endAppearanceTransition();
  AppearanceState appearanceState() const { return appearanceState_; }
  // Appeared or appearing.
  bool isOnScreen() const;
  virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

  // --- Modal presentation ----------------------------------------------------------
  void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                             Completion completion = {});
  // Dismisses the controller presented by this one (or by its root), or,
  // when nothing is presented from here, this controller's own presentation.
  void dismissViewControllerAnimated(bool animated, Completion completion = {});
  void presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    presentViewController(controller, animated);
  }
  void dismissModalViewControllerAnimated(bool animated) { dismissViewControllerAnimated(animated); }
  ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
  ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle style) { modalTransitionStyle_ = style; }
  bool definesPresentationContext() const { return definesPresentationContext_; }
  void setDefinesPresentationContext(bool defines) { definesPresentationContext_ = defines; }

  // The view's superview, as on the platform.
  std::shared_ptr<Responder> nextResponder() const override;

 protected:
  // Children whose appearance follows this controller's: by default those
  // whose views lie in this controller's view.
  virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const;
  // Containers ask this: the bottom bar should be hidden while this
  // controller shows (a navigation controller answers for its stack).
  virtual bool wantsBottomBarHidden() const { return false; }
  // Whose layout preferences (extended edges) a container applies to this
  // controller's view: its own, or a navigation controller's top controller's.
  virtual const ViewController& layoutPreferences() const { return *this; }
  friend class TabBarController;

  template <typename T = ViewController>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  std::shared_ptr<ViewController> rootAncestor();

  // The did-half of this controller's running transition, if any.
  PendingTransition transition_;

 private:
  void dismissPresented(bool animated, Completion completion);

  std::string nibName_;
  std::string title_;
  std::shared_ptr<View> view_;
  bool loadingView_ = false;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
  std::shared_ptr<BarButtonItem> editButtonItem_;
  bool editing_ = false;
  bool hidesBottomBarWhenPushed_ = false;

  bool wantsFullScreenLayout_ = false;
  RectEdge edgesForExtendedLayout_ = RectEdgeAll;
  bool extendedLayoutIncludesOpaqueBars_ = false;
  bool automaticallyAdjustsScrollViewInsets_ = true;

  std::weak_ptr<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::weak_ptr<ViewController> presenting_;
  std::shared_ptr<ViewController> presented_;
  // The presenter was taken off screen by this controller's presentation.
  bool hidPresenter_ = false;
  ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::FullScreen;
  ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::CoverVertical;
  bool definesPresentationContext_ = false;
  bool movingToParent_ = false;
  bool movingFromParent_ = false;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;

  AppearanceState appearanceState_ = AppearanceState::Disappeared;
  bool appearanceAnimated_ = false;
  std::vector<std::shared_ptr<ViewController>> forwardedAppearance_;
};

}  // namespace ui
