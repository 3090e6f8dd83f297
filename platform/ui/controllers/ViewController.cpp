/*
 * Runs a controller's life: its view is loaded on first request, children are kept in a
 * containment tree, and appearance calls come in begin and end pairs that pass down to the
 * children on show. Modal presentation links the roots of such trees through presented_ and
 * presenting_. Presenting and dismissing both send the begin calls at once and leave the end calls
 * and the completion to a block given to transition_. The bar items are made when first asked for,
 * and changes to them are passed up to the enclosing navigation or tab bar controller.
 */
#include "platform/ui/controllers/ViewController.h"

#include <algorithm>

#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/controllers/AppearanceObserver.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace ui {

namespace {

// A window's root controller fills the window and appears with it.
void installRootControllerHook() {
  // The static initializer runs once per process, so constructing further controllers does not set
  // the hook again.
  static const bool installed = [] {
    Window::setRootViewControllerHook([](Window& window,
                                         const std::shared_ptr<ViewController>& previous,
                                         const std::shared_ptr<ViewController>& current) {
      // Beginning the appearance loads the new view before the old one is taken down. A previous
      // controller that never loaded its view has nothing to remove and is skipped.
      if (current) current->beginAppearanceTransition(true, false);
      if (previous && previous->isViewLoaded()) {
        previous->beginAppearanceTransition(false, false);
        previous->view()->removeFromSuperview();
        previous->endAppearanceTransition();
      }
      if (current) {
        auto view = current->view();
        view->setFrame(window.bounds());
        window.addSubview(view);
        current->endAppearanceTransition();
      }
    });
    return true;
  }();
  static_cast<void>(installed);
}

// Under the two "over" styles the presenter stays visible, so it gets no disappearance calls.
bool coversPresenter(ModalPresentationStyle style) {
  return style != ModalPresentationStyle::OverFullScreen &&
         style != ModalPresentationStyle::OverCurrentContext;
}

}  // namespace

ViewController::ViewController() { installRootControllerHook(); }

ViewController::~ViewController() {
  // The view may outlive its controller, so its link back is cleared.
  if (view_) view_->setOwnerController({});
}

void ViewController::init() { initWithNibName("", ""); }

void ViewController::initWithNibName(const std::string& nibName, const std::string&) {
  nibName_ = nibName;
}

// Gives, for example, <TabBarController title='Home'>, or <TabBarController> when the title is
// empty.
std::string ViewController::description() const {
  return "<" + className() + (title_.empty() ? "" : " title='" + title_ + "'") + ">";
}

// --- View ------------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
  // loadingView_ stops a loadView() that calls view() from recursing; such a call gets view_ as it
  // stands, possibly null.
  if (!view_ && !loadingView_) {
    auto guard = shared_from_this();
    loadingView_ = true;
    loadView();
    // Covers an override of loadView() that sets no view.
    if (!view_) setView(View::create(Screen::mainScreen().bounds()));
    loadingView_ = false;
    // Runs with view_ set and the flag cleared, so viewDidLoad() can use view() freely.
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
  if (view_ == view) return;
  // The old view is released first, so two views do not name this controller as owner.
  if (view_) view_->setOwnerController({});
  view_ = view;
  if (view_) view_->setOwnerController(std::weak_ptr<Responder>(self<Responder>()));
}

void ViewController::loadView() {
  auto view = View::create(Screen::mainScreen().bounds());
  view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
  setView(view);
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
  return view_ ? view_->superview() : nullptr;
}

// --- Identity and bar contents -------------------------------------------------------

void ViewController::setTitle(const std::string& title) {
  title_ = title;
  // Items that exist are updated; those not made yet take title_ when first asked for.
  if (navigationItem_) navigationItem_->setTitle(title);
  if (tabBarItem_) tabBarItem_->setTitle(title);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = NavigationItem::create(title_);
  return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = TabBarItem::create(title_);
  return tabBarItem_;
}

void ViewController::setTabBarItem(const std::shared_ptr<TabBarItem>& item) {
  // A null item is allowed: the next tabBarItem() call makes a fresh one from the title.
  tabBarItem_ = item;
  if (auto tabs = tabBarController()) tabs->tabBarItemsDidChange();
}

void ViewController::setToolbarItems(const std::vector<std::shared_ptr<BarButtonItem>>& items,
                                     bool) {
  toolbarItems_ = items;
  if (auto nav = navigationController()) nav->toolbarItemsDidChange(*this);
}

std::shared_ptr<BarButtonItem> ViewController::editButtonItem() {
  if (!editButtonItem_) {
    editButtonItem_ = BarButtonItem::create(
        BarButtonSystemItem::Edit,
        rt::weakCallback(std::weak_ptr<ViewController>(self()), [](ViewController& controller, BarButtonItem&) {
          controller.setEditing(!controller.isEditing(), true);
        }));
    editButtonItem_->setTitle(editing_ ? "Done" : "Edit");
  }
  return editButtonItem_;
}

void ViewController::setEditing(bool editing, bool) {
  editing_ = editing;
  if (editButtonItem_) {
    editButtonItem_->setTitle(editing ? "Done" : "Edit");
    editButtonItem_->setStyle(editing ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered);
  }
}

// --- Relations -------------------------------------------------------------------------

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // The search starts at the parent, so a navigation controller does not find itself, and the
  // nearest one wins.
  for (auto p = parentViewController(); p; p = p->parentViewController())
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto p = parentViewController(); p; p = p->parentViewController())
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p)) return tabs;
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  // Presentation links sit on the root of a containment tree, so a child has to climb to find
  // them. For a page inside a navigation controller that was presented, the link is found on the
  // navigation controller.
  for (const ViewController* c = this; c; c = c->parent_.lock().get())
    if (auto presenting = c->presenting_.lock()) return presenting;
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  for (const ViewController* c = this; c; c = c->parent_.lock().get())
    if (c->presented_) return c->presented_;
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
  auto root = self();
  while (auto parent = root->parentViewController()) root = parent;
  return root;
}

// Null, the controller itself and an existing child are ignored. The caller sends
// didMoveToParentViewController() once its own setup is done, whereas
// removeFromParentViewController() sends it itself but leaves the willMove call to its caller.
void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this || child->parentViewController().get() == this) return;
  if (child->parentViewController()) {
    child->willMoveToParentViewController(nullptr);
    child->removeFromParentViewController();
  }
  child->willMoveToParentViewController(self());
  children_.push_back(child);
  child->parent_ = self();
}

void ViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  // Erasing from the parent's list may drop the last reference, and members are still used
  // afterwards.
  auto guard = shared_from_this();
  auto& siblings = parent->children_;
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                [this](const auto& c) { return c.get() == this; }),
                 siblings.end());
  // Cleared before the callback, so parent lookups made inside it already find nothing.
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

// --- Appearance -----------------------------------------------------------------------

bool ViewController::isOnScreen() const {
  // Counts from the start of appearing but ends as soon as disappearing begins.
  return appearanceState_ == AppearanceState::Appeared ||
         appearanceState_ == AppearanceState::Appearing;
}

std::vector<std::shared_ptr<ViewController>> ViewController::childViewControllersForAppearance()
    const {
  std::vector<std::shared_ptr<ViewController>> shown;
  if (!view_) return shown;
  // Reads view_ directly, so asking which children are shown does not load their views.
  for (const auto& child : children_)
    if (child->view_ && child->view_->isDescendantOfView(view_.get())) shown.push_back(child);
  return shown;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  auto guard = shared_from_this();
  if (isAppearing) {
    // Repeated begins are ignored, but appearing again while disappearing is accepted and turns
    // the transition round.
    if (isOnScreen()) return;
    view();
    // Set before the callback, so isOnScreen() is already true inside viewWillAppear().
    appearanceState_ = AppearanceState::Appearing;
    appearanceAnimated_ = animated;
    viewWillAppear(animated);
    announceAppearing(*this);
  } else {
    if (!isOnScreen()) return;
    appearanceState_ = AppearanceState::Disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  forwardedAppearance_.clear();
  if (shouldAutomaticallyForwardAppearanceMethods())
    forwardedAppearance_ = childViewControllersForAppearance();
  for (const auto& child : forwardedAppearance_) child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
  auto guard = shared_from_this();
  if (appearanceState_ == AppearanceState::Appearing) {
    appearanceState_ = AppearanceState::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearanceState_ == AppearanceState::Disappearing) {
    appearanceState_ = AppearanceState::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    // An end without a begin does nothing, which lets callers pair the calls without checking the
    // state.
    return;
  }
  // Moved out first, because a child's callback may start a new transition here and refill the
  // member.
  auto children = std::move(forwardedAppearance_);
  forwardedAppearance_.clear();
  for (const auto& child : children) child->endAppearanceTransition();
}

// --- Modal presentation -----------------------------------------------------------------

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller,
                                           bool animated, Completion completion) {
  if (!controller) return;
  // The whole containment tree presents as one, so the link goes on its root. A refusal below
  // returns without running the completion.
  auto presenter = rootAncestor();
  if (presenter->presented_) {
    rt::Log::warn("Attempt to present {} on {} which is already presenting {}",
                  controller->description(), presenter->description(),
                  presenter->presented_->description());
    return;
  }
  if (controller == presenter || controller->parentViewController() ||
      controller->presenting_.lock()) {
    rt::Log::warn("Attempt to present {}, which already has a place among controllers",
                  controller->description());
    return;
  }
  presenter->transition_.flush();
  presenter->presented_ = controller;
  controller->presenting_ = presenter;
  controller->beingPresented_ = true;

  auto view = controller->view();
  std::shared_ptr<View> host;
  Rect frame = Screen::mainScreen().bounds();
  // The window is preferred, so the new view covers all of it. Without one, the presenter's
  // superview and frame are used; with neither, the view is sized but not added to a parent.
  if (presenter->view_) {
    if (auto window = presenter->view_->window()) {
      host = window;
      frame = window->bounds();
    } else if (auto superview = presenter->view_->superview()) {
      host = superview;
      frame = presenter->view_->frame();
    }
  }
  const bool visible = presenter->isOnScreen();
  // Remembered on the presented controller, so that dismissPresented() knows whether the presenter
  // must appear again. The presenter's view stays in place either way.
  controller->hidPresenter_ = visible && coversPresenter(controller->modalPresentationStyle_);
  if (controller->hidPresenter_) presenter->beginAppearanceTransition(false, animated);
  if (visible) controller->beginAppearanceTransition(true, animated);
  view->setFrame(frame);
  if (host) host->addSubview(view);

  presenter->transition_.schedule(
      [presenter, controller, visible, completion = std::move(completion)] {
        if (controller->hidPresenter_) presenter->endAppearanceTransition();
        if (visible) controller->endAppearanceTransition();
        controller->beingPresented_ = false;
        if (completion) completion();
      },
      true);
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
  // If A presents B and B presents C, a call on A dismisses both B and C, while a call on B or on
  // C dismisses just C. With nothing to dismiss, the completion is not run.
  auto root = rootAncestor();
  if (root->presented_) {
    root->dismissPresented(animated, std::move(completion));
  } else if (auto presenter = root->presenting_.lock()) {
    presenter->dismissPresented(animated, std::move(completion));
  }
}

void ViewController::dismissPresented(bool animated, Completion completion) {
  transition_.flush();
  // Read after the flush, since finishing an earlier dismissal clears presented_.
  auto presented = presented_;
  if (!presented) return;
  // Whatever the presented controller presents goes with it; only the one on
  // screen hears that it disappears.
  std::vector<std::shared_ptr<ViewController>> chain;
  for (auto c = presented; c; c = c->presented_) {
    // Flushed before c->presented_ is followed, so the walk sees settled links and states.
    c->transition_.flush();
    chain.push_back(c);
  }
  auto top = chain.back();
  const bool visible = top->isOnScreen();
  const bool restore = presented->hidPresenter_;
  presented->beingDismissed_ = true;
  if (visible) top->beginAppearanceTransition(false, animated);
  if (restore) beginAppearanceTransition(true, animated);

  transition_.schedule(
      [self = self(), chain, top, visible, restore, completion = std::move(completion)] {
        // Views come off from the top down, in reverse order of presentation.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
          if ((*it)->view_) (*it)->view_->removeFromSuperview();
        if (visible) top->endAppearanceTransition();
        if (restore) self->endAppearanceTransition();
        // chain holds the controllers while their links to one another are cut.
        for (const auto& c : chain) {
          c->presenting_.reset();
          c->presented_.reset();
          c->hidPresenter_ = false;
          c->beingDismissed_ = false;
        }
        self->presented_.reset();
        // Runs last, when presented_ is clear, so a completion can present another controller
        // right away.
        if (completion) completion();
      },
      true);
}

}  // namespace ui
