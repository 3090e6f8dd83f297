/*
 * Keeps a row of controllers and their tab bar in step, with one controller's view in the content
 * area. Choosing a tab, from code or by a tap, goes through select(), which moves the highlight,
 * swaps the views and sends the appearance calls by hand. setViewControllers() replaces the row
 * and keeps the old selection or picks the first, and layoutContent() sizes the bar and the
 * selected view. The list and the index work without a loaded view; loadView() picks up whatever
 * is selected by then.
 */
#include "platform/ui/controllers/TabBarController.h"

#include <algorithm>

#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/controllers/ContainerView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/views/Screen.h"

namespace ui {

// Built on first use, so items and highlight can be set before the view is loaded.
std::shared_ptr<TabBar> TabBarController::tabBar() {
  if (!tabBar_) {
    tabBar_ = View::make<TabBar>();
    tabBar_->setDelegate(self<TabBarController>());
  }
  return tabBar_;
}

void TabBarController::loadView() {
  // The callback holds the controller weakly: the controller owns this view, and a strong
  // reference back would keep both alive for good.
  auto view = ContainerView::create(
      Screen::mainScreen().bounds(),
      rt::weakCallback(std::weak_ptr<TabBarController>(self<TabBarController>()),
                       [](TabBarController& tabs) { tabs.layoutContent(); }));
  setView(view);
  contentView_ = View::create(view->bounds());
  view->addSubview(contentView_);
  view->addSubview(tabBar());
  if (auto selected = selectedViewController()) contentView_->addSubview(selected->view());
  layoutContent();
}

void TabBarController::layoutContent() {
  // contentView_ is still null between setView() and its creation in loadView(), so a layout call
  // in that gap must do nothing.
  if (!isViewLoaded() || !contentView_) return;
  const Rect b = viewIfLoaded()->bounds();
  contentView_->setFrame(b);
  auto selected = selectedViewController();
  const bool hideBar = selected && selected->wantsBottomBarHidden();
  auto bar = tabBar();
  bar->setFrame(RectMake(0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight));
  bar->setHidden(hideBar);
  // select() changes selectedIndex_ before the new view is in contentView_; until it is there,
  // just the bar is placed.
  if (!selected || !selected->isViewLoaded() || selected->viewIfLoaded()->superview() != contentView_) return;
  // With a content height of 480 and a 49-point bar, the bar sits at y 431 and the view gets 431
  // points; it gets all 480 when the bar is hidden or the controller extends under it.
  double height = b.height();
  if (!hideBar && !selected->layoutPreferences().extendsUnderBar(RectEdgeBottom, bar->isTranslucent()))
    height -= TabBar::kHeight;
  auto view = selected->viewIfLoaded();
  view->setFrame(RectMake(0, 0, b.width(), height));
  view->layoutIfNeeded();
}

void TabBarController::layoutSelectedViewController() { layoutContent(); }

std::vector<std::shared_ptr<ViewController>> TabBarController::childViewControllersForAppearance()
    const {
  auto selected = selectedViewController();
  if (selected && selected->isViewLoaded() && isViewLoaded() &&
      selected->viewIfLoaded()->isDescendantOfView(viewIfLoaded()))
    return {selected};
  return {};
}

// --- Controllers and selection -----------------------------------------------------------

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(controllers_.size())) return nullptr;
  return controllers_[selectedIndex_];
}

void TabBarController::setViewControllers(const Controllers& controllers, bool) {
  transition_.flush();
  Controllers next;
  for (const auto& c : controllers) {
    // Nulls and repeats are dropped silently, and a controller with another parent is refused, so
    // a controller holds one tab here and has one parent.
    if (!c || std::find(next.begin(), next.end(), c) != next.end()) continue;
    auto parent = c->parentViewController();
    if (parent && parent.get() != this) {
      rt::Log::warn("TabBarController: {} already has a place among controllers", c->description());
      continue;
    }
    next.push_back(c);
  }
  auto old = selectedViewController();
  const bool oldStays = old && std::find(next.begin(), next.end(), old) != next.end();
  // The outgoing selection gets its disappearance calls while it is still a child, with its view
  // removed between the two.
  if (old && !oldStays) {
    const bool visible = isOnScreen();
    if (visible) old->beginAppearanceTransition(false, false);
    if (old->isViewLoaded() && old->viewIfLoaded()->superview() == contentView_)
      old->viewIfLoaded()->removeFromSuperview();
    if (visible) old->endAppearanceTransition();
  }
  Controllers arriving;
  for (const auto& c : controllers_)
    if (std::find(next.begin(), next.end(), c) == next.end()) {
      c->willMoveToParentViewController(nullptr);
      c->removeFromParentViewController();
    }
  for (const auto& c : next)
    if (c->parentViewController().get() != this) {
      addChildViewController(c);
      arriving.push_back(c);
    }
  controllers_ = next;
  // The old index would point into the new list here. Clearing it keeps tabBarItemsDidChange()
  // from highlighting the wrong tab and lets select(0) start with no previous controller.
  selectedIndex_ = kNoSelection;
  tabBarItemsDidChange();
  if (oldStays) {
    // A kept controller just gets its new index: going from {A, B} with B selected to {B, C} turns
    // 1 into 0, with no view swap and no appearance calls.
    selectedIndex_ = static_cast<int>(std::find(next.begin(), next.end(), old) - next.begin());
    tabBar()->setSelectedItem(old->tabBarItem());
  } else if (!next.empty()) {
    select(0);
  }
  auto self = this->self<TabBarController>();
  // Told last, so new children hear it once the list, the bar and the selection are settled.
  for (const auto& c : arriving) c->didMoveToParentViewController(self);
}

void TabBarController::tabBarItemsDidChange() {
  std::vector<std::shared_ptr<TabBarItem>> items;
  for (const auto& c : controllers_) items.push_back(c->tabBarItem());
  tabBar()->setItems(items);
  if (auto selected = selectedViewController()) tabBar()->setSelectedItem(selected->tabBarItem());
}

void TabBarController::setSelectedIndex(int index) { select(index); }

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
  auto it = std::find(controllers_.begin(), controllers_.end(), controller);
  if (it != controllers_.end()) select(static_cast<int>(it - controllers_.begin()));
}

void TabBarController::select(int index) {
  if (index < 0 || index >= static_cast<int>(controllers_.size())) return;
  transition_.flush();
  // Keeps this controller alive through the appearance callbacks below, which may drop the last
  // outside reference.
  auto guard = shared_from_this();
  auto from = selectedViewController();
  auto to = controllers_[index];
  selectedIndex_ = index;
  tabBar()->setSelectedItem(to->tabBarItem());
  // Without a loaded view the index and highlight are enough, since loadView() adds the selected
  // view itself.
  if (from == to || !isViewLoaded()) return;
  const bool visible = isOnScreen();
  // Loads the new view first, so its viewDidLoad() runs before the old controller hears that it
  // will disappear.
  if (visible) to->view();
  if (visible && from) from->beginAppearanceTransition(false, false);
  if (visible) to->beginAppearanceTransition(true, false);
  // Must come before layoutContent(), which skips a view that is not in contentView_.
  contentView_->addSubview(to->view());
  layoutContent();
  if (from && from->isViewLoaded() && from->viewIfLoaded()->superview() == contentView_)
    from->viewIfLoaded()->removeFromSuperview();
  if (visible && from) from->endAppearanceTransition();
  if (visible) to->endAppearanceTransition();
}

// --- Taps -------------------------------------------------------------------------------------

bool TabBarController::tapTab(int index) { return tabBar()->tapItemAtIndex(index); }

// Matches items by identity, not by title or tag.
int TabBarController::indexOfItem(const std::shared_ptr<TabBarItem>& item) const {
  for (std::size_t i = 0; i < controllers_.size(); ++i)
    if (controllers_[i]->tabBarItem() == item) return static_cast<int>(i);
  return kNoSelection;
}

bool TabBarController::shouldSelectItem(TabBar&, const std::shared_ptr<TabBarItem>& item) {
  const int index = indexOfItem(item);
  if (index == kNoSelection) return false;
  auto d = delegate();
  return !d || d->shouldSelectViewController(*this, controllers_[index]);
}

void TabBarController::didSelectItem(TabBar&, const std::shared_ptr<TabBarItem>& item) {
  const int index = indexOfItem(item);
  if (index == kNoSelection) return;
  auto guard = shared_from_this();
  // Held separately because callbacks during select() may replace controllers_; the delegate still
  // hears of the tapped controller.
  auto controller = controllers_[index];
  if (index == selectedIndex_) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(controller))
      nav->popToRootViewControllerAnimated(true);
  } else {
    select(index);
  }
  if (auto d = delegate()) d->didSelectViewController(*this, controller);
}

}  // namespace ui
