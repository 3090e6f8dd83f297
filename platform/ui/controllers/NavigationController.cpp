/*
 * Runs a stack of child controllers and keeps the bars, the child views and the appearance calls
 * in step with it. A push, pop or replacement first flushes the pending transition, then changes
 * parent links and stack_, refreshes the bars through syncBarItems and hands over to
 * showTransition. That puts the incoming view in place at once and schedules the rest: removing
 * the old view, the end calls and the final parent changes. layoutContent positions the bars and
 * then the top view, and also runs on each layout pass of the root view.
 */
#include "platform/ui/controllers/NavigationController.h"

#include <algorithm>

#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/controllers/ContainerView.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/views/Screen.h"

namespace ui {

namespace {

// Compares pointers, so it asks for the same controller object.
bool contains(const NavigationController::Controllers& list, const std::shared_ptr<ViewController>& c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

// Must run on an object already held by a shared_ptr, as make arranges, because pushing takes a
// shared pointer to this controller.
void NavigationController::initWithRootViewController(const std::shared_ptr<ViewController>& root) {
  init();
  if (root) pushViewController(root, false);
}

void NavigationController::initWithNavigationBarClass(BarFactory barFactory,
                                                      ToolbarFactory toolbarFactory) {
  // Stored before init so that a bar first requested from there on comes from the factories.
  barFactory_ = std::move(barFactory);
  toolbarFactory_ = std::move(toolbarFactory);
  init();
}

// --- Bars ----------------------------------------------------------------------------

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  // Made on first use, so it can be configured before the view loads. A factory that returns null
  // falls back to the plain bar.
  if (!navigationBar_) {
    if (barFactory_) navigationBar_ = barFactory_();
    if (!navigationBar_) navigationBar_ = View::make<NavigationBar>();
    // The controller owns the bar, so the handler refers back weakly to avoid a cycle. It pops the
    // controller stack, and syncBarItems then updates the bar's items.
    navigationBar_->setBackHandler(rt::weakCallback(
        std::weak_ptr<NavigationController>(self<NavigationController>()),
        [](NavigationController& nav) { nav.popViewControllerAnimated(true); }));
  }
  return navigationBar_;
}

std::shared_ptr<Toolbar> NavigationController::toolbar() {
  if (!toolbar_) {
    if (toolbarFactory_) toolbar_ = toolbarFactory_();
    if (!toolbar_) toolbar_ = View::make<Toolbar>();
    // A new toolbar takes the current flag, which starts as hidden.
    toolbar_->setHidden(toolbarHidden_);
  }
  return toolbar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  navigationBarHidden_ = hidden;
  navigationBar()->setHidden(hidden);
  // The content frame depends on which bars show. Before the view loads this does nothing, and
  // loadView applies the flag later.
  layoutContent();
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
  toolbarHidden_ = hidden;
  toolbar()->setHidden(hidden);
  layoutContent();
}

void NavigationController::toolbarItemsDidChange(ViewController& controller) {
  // Changes from controllers lower in the stack are ignored here; their items are read by
  // syncBarItems when they become the top.
  if (topViewController().get() == &controller) toolbar()->setItems(controller.toolbarItems());
}

// Call after stack_ changes. It passes one navigation item per controller, in stack order, so the
// bar's back item is that of the controller below the top. An empty stack clears both bars.
void NavigationController::syncBarItems() {
  std::vector<std::shared_ptr<NavigationItem>> items;
  for (const auto& c : stack_) items.push_back(c->navigationItem());
  navigationBar()->setItems(items);
  auto top = topViewController();
  toolbar()->setItems(top ? top->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{});
}

// --- View and layout ---------------------------------------------------------------------

void NavigationController::loadView() {
  auto view = ContainerView::create(
      Screen::mainScreen().bounds(),
      rt::weakCallback(std::weak_ptr<NavigationController>(self<NavigationController>()),
                       [](NavigationController& nav) { nav.layoutContent(); }));
  // Set before the layout below, which returns early while no view is loaded.
  setView(view);
  view->addSubview(navigationBar());
  view->addSubview(toolbar());
  // Index 0 puts the content beneath both bars, so a view that extends under them does not cover
  // them.
  if (auto top = topViewController()) view->insertSubview(top->view(), 0);
  layoutContent();
}

// Reads the bars' current frames, so layoutContent must place them first. With a 320 by 480 view,
// a bar from y = 20 to 64 and no toolbar, a controller that does not extend under the bar gets y =
// 64 and height 416; one that does gets the full 480. A view too short for both bars gets height
// 0, not a negative one.
Rect NavigationController::contentFrameFor(const ViewController& controller) const {
  const Rect b = viewIfLoaded() ? viewIfLoaded()->bounds() : Screen::mainScreen().bounds();
  double top = 0;
  double bottom = b.height();
  if (navigationBar_ && !navigationBarHidden_ &&
      !controller.extendsUnderBar(RectEdgeTop, navigationBar_->isTranslucent()))
    top = navigationBar_->frame().maxY();
  if (toolbar_ && !toolbarHidden_ && !controller.extendsUnderBar(RectEdgeBottom, toolbar_->isTranslucent()))
    bottom = toolbar_->frame().minY();
  return RectMake(0, top, b.width(), std::max(0.0, bottom - top));
}

void NavigationController::layoutContent() {
  if (!isViewLoaded()) return;
  auto view = this->view();
  const Rect b = view->bounds();
  const double statusBar = Screen::mainScreen().isStatusBarHidden() ? 0 : Screen::kStatusBarHeight;
  auto bar = navigationBar();
  // Hidden bars get frames too, so they are in position when shown again.
  bar->setFrame(RectMake(0, statusBar, b.width(), NavigationBar::kHeight));
  bar->setHidden(navigationBarHidden_);
  auto tools = toolbar();
  tools->setFrame(RectMake(0, b.height() - Toolbar::kHeight, b.width(), Toolbar::kHeight));
  tools->setHidden(toolbarHidden_);
  auto top = topViewController();
  // During a change of controllers the new top's view may not be in this view yet; it is then left
  // alone until showTransition inserts it.
  if (top && top->isViewLoaded() && top->view()->superview() == view) {
    top->viewWillLayoutSubviews();
    top->view()->setFrame(contentFrameFor(*top));
    top->viewDidLayoutSubviews();
  }
}

// Only the top controller qualifies, and only while its view is inside this one, so controllers
// covered by it are not passed appearance changes.
std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersForAppearance()
    const {
  auto top = topViewController();
  if (top && top->isViewLoaded() && isViewLoaded() &&
      top->viewIfLoaded()->isDescendantOfView(viewIfLoaded()))
    return {top};
  return {};
}

const ViewController& NavigationController::layoutPreferences() const {
  if (auto top = topViewController()) return *top;
  return *this;
}

bool NavigationController::wantsBottomBarHidden() const {
  // Looks at the whole stack: if B in A, B, C hides the bar, it stays hidden under C and returns
  // only once B is gone.
  return std::any_of(stack_.begin(), stack_.end(),
                     [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

// Does nothing outside a tab bar controller.
void NavigationController::bottomBarMayHaveChanged() {
  if (auto tabs = tabBarController()) tabs->layoutSelectedViewController();
}

// --- Stack ---------------------------------------------------------------------------------

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (!top) return nullptr;
  auto presented = top->presentedViewController();
  return presented ? presented : top;
}

// Shared last step of pushes, pops and replacements; call it once stack_ holds the new order.
// Either controller may be null: from for the first push, to when the stack has been emptied. The
// afterwards callback finishes the parent changes once the views have been swapped.
void NavigationController::showTransition(const std::shared_ptr<ViewController>& from,
                                          const std::shared_ptr<ViewController>& to, bool animated,
                                          std::function<void()> afterwards) {
  auto self = this->self<NavigationController>();
  auto d = delegate();
  if (d && to) d->willShowViewController(*this, to, animated);
  // Read once and reused at the end, so begin and end calls stay paired even if the navigation
  // controller goes on or off screen in between.
  const bool visible = isOnScreen();
  const bool swap = from != to;
  // The platform's order: the incoming view loads, then the outgoing controller hears first.
  if (visible && to) to->view();
  if (visible && from && swap) from->beginAppearanceTransition(false, animated);
  if (visible && to) to->beginAppearanceTransition(true, animated);
  if (isViewLoaded() && to) {
    auto toView = to->view();
    // Inserted below the navigation bar to keep the bar on top. The outgoing view stays until the
    // scheduled step removes it.
    if (toView->superview() != view()) view()->insertSubviewBelowSubview(toView, navigationBar());
    layoutContent();
  }
  bottomBarMayHaveChanged();
  // The captures keep this controller, both children and the delegate alive until the step runs,
  // so the delegate told of the start also hears of the end.
  transition_.schedule(
      [self, from, to, visible, swap, animated, d, afterwards = std::move(afterwards)] {
        // The outgoing view is removed only if it is still in this view; another parent may have
        // taken it meanwhile.
        if (from && swap && from->isViewLoaded() && self->isViewLoaded() &&
            from->view()->superview() == self->view())
          from->view()->removeFromSuperview();
        if (visible && from && swap) from->endAppearanceTransition();
        if (visible && to) to->endAppearanceTransition();
        // Runs before didShow, so the delegate sees the parent links already settled.
        if (afterwards) afterwards();
        if (d && to) d->didShowViewController(*self, to, animated);
      },
      animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
  if (!controller) return;
  // A second parent would leave two containers managing one view, and navigation controllers are
  // not nested, so both are refused and the stack is unchanged.
  if (controller->parentViewController() || std::dynamic_pointer_cast<NavigationController>(controller)) {
    rt::Log::warn("NavigationController: cannot push {}, which already has a place among controllers",
                  controller->description());
    return;
  }
  // Finishes a pending transition first, so its removals and end calls come before this push's
  // begin calls.
  transition_.flush();
  auto from = topViewController();
  addChildViewController(controller);
  controller->setMovingToParent(true);
  stack_.push_back(controller);
  syncBarItems();
  auto self = this->self<NavigationController>();
  showTransition(from, controller, animated, [self, controller] {
    controller->setMovingToParent(false);
    controller->didMoveToParentViewController(self);
  });
}

NavigationController::Controllers NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
  transition_.flush();
  auto it = std::find(stack_.begin(), stack_.end(), controller);
  if (!controller || it == stack_.end()) {
    rt::Log::warn("NavigationController: cannot pop to {}, which is not in the stack",
                  controller ? controller->description() : std::string("nothing"));
    return {};
  }
  // Copied before the erase, since the callback still needs these controllers after they leave the
  // stack. Popping A, B, C to A gives B, C.
  Controllers popped(it + 1, stack_.end());
  if (popped.empty()) return {};
  auto from = stack_.back();
  // The argument may refer to an element of stack_ itself, as in the two pop methods below.
  // Erasing the tail leaves that element valid.
  stack_.erase(it + 1, stack_.end());
  for (const auto& c : popped) {
    c->willMoveToParentViewController(nullptr);
    c->setMovingFromParent(true);
  }
  syncBarItems();
  // The parent link is cut only when the transition ends, so the outgoing controller can still
  // reach this one in its disappearance calls.
  showTransition(from, controller, animated, [popped] {
    for (const auto& c : popped) {
      c->removeFromParentViewController();
      c->setMovingFromParent(false);
    }
  });
  return popped;
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  // The root is never popped this way.
  if (stack_.size() < 2) return nullptr;
  // Everything above the second from the top is one controller, so the result holds at most that
  // one.
  auto popped = popToViewController(stack_[stack_.size() - 2], animated);
  return popped.empty() ? nullptr : popped.back();
}

NavigationController::Controllers NavigationController::popToRootViewControllerAnimated(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(const Controllers& controllers, bool animated) {
  transition_.flush();
  Controllers next;
  for (const auto& c : controllers) {
    // Nulls and repeats are skipped; the first occurrence keeps its place.
    if (!c || contains(next, c)) continue;
    auto parent = c->parentViewController();
    // Controllers already in this stack have this as parent and pass, which allows reordering.
    if ((parent && parent.get() != this) || std::dynamic_pointer_cast<NavigationController>(c)) {
      rt::Log::warn("NavigationController: {} already has a place among controllers", c->description());
      continue;
    }
    next.push_back(c);
  }
  auto from = topViewController();
  auto to = next.empty() ? nullptr : next.back();
  // For a stack A, B, C and a new list A, D: B and C leave, D arrives, A gets no parent calls, and
  // the transition runs from C to D.
  Controllers leaving, arriving;
  for (const auto& c : stack_)
    if (!contains(next, c)) leaving.push_back(c);
  for (const auto& c : next)
    if (!contains(stack_, c)) arriving.push_back(c);
  for (const auto& c : leaving) {
    c->willMoveToParentViewController(nullptr);
    c->setMovingFromParent(true);
  }
  for (const auto& c : arriving) {
    addChildViewController(c);
    c->setMovingToParent(true);
  }
  stack_ = next;
  syncBarItems();
  auto self = this->self<NavigationController>();
  auto afterwards = [self, leaving, arriving] {
    for (const auto& c : leaving) {
      c->removeFromParentViewController();
      c->setMovingFromParent(false);
    }
    for (const auto& c : arriving) {
      c->setMovingToParent(false);
      c->didMoveToParentViewController(self);
    }
  };
  // The same top controller means no view to swap: going from A, B, C to B, C only drops A. The
  // parent changes finish at once, and the tab bar is checked because A may have been the one
  // hiding it.
  if (from == to) {
    afterwards();
    bottomBarMayHaveChanged();
    return;
  }
  showTransition(from, to, animated, afterwards);
}

}  // namespace ui
