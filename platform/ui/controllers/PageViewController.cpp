/*
 * Swaps one child controller for another in two halves. Both setViewControllers() and swipe()
 * check the candidate page and then call show(), which makes the parent, view and will-appear
 * changes at once and hands the did-appear, removal and completion steps to transition_. pages_
 * names the new page from the first half on, so layout and later calls work with it while the old
 * page is still attached. Each entry into show() or swipe() first flushes the unfinished half of
 * the previous transition.
 */
#include "platform/ui/controllers/PageViewController.h"

#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/controllers/ContainerView.h"
#include "platform/ui/views/Screen.h"

namespace ui {

void PageViewController::initWithTransitionStyle(PageViewControllerTransitionStyle style,
                                                 PageViewControllerNavigationOrientation orientation,
                                                 Options options) {
  transitionStyle_ = style;
  orientation_ = orientation;
  options_ = options;
  // The three settings are stored before init(), so code that runs from there already reads them.
  init();
}

void PageViewController::loadView() {
  // The view's callback holds the pager weakly, because the pager owns the view and a strong
  // reference back would keep both alive for good.
  auto view = ContainerView::create(
      Screen::mainScreen().bounds(),
      rt::weakCallback(std::weak_ptr<PageViewController>(self<PageViewController>()),
                       [](PageViewController& pager) { pager.layoutPages(); }));
  setView(view);
  // show() attaches a page only when the view is loaded; a page set earlier is attached here.
  if (!pages_.empty()) view->addSubview(pages_.front()->view());
  layoutPages();
}

void PageViewController::layoutPages() {
  // Does nothing until there is a view and a page. A page whose view is not loaded, or sits under
  // another superview, keeps its frame.
  if (!isViewLoaded() || pages_.empty()) return;
  auto page = pages_.front();
  if (page->isViewLoaded() && page->viewIfLoaded()->superview() == viewIfLoaded())
    page->viewIfLoaded()->setFrame(viewIfLoaded()->bounds());
}

void PageViewController::setViewControllers(const Controllers& controllers,
                                            PageViewControllerNavigationDirection direction,
                                            bool animated, Completion completion) {
  if (controllers.empty() || !controllers.front()) {
    rt::Log::warn("PageViewController: setViewControllers needs a page");
    return;
  }
  // A page that is already a child of this controller passes, so the current page may be set
  // again; a child of another controller is refused, and the completion is then not called.
  auto parent = controllers.front()->parentViewController();
  if (parent && parent.get() != this) {
    rt::Log::warn("PageViewController: {} already has a place among controllers",
                  controllers.front()->description());
    return;
  }
  show(controllers.front(), direction, animated, [completion = std::move(completion)] {
    if (completion) completion(true);
  });
}

void PageViewController::show(const std::shared_ptr<ViewController>& page,
                              PageViewControllerNavigationDirection direction, bool animated,
                              std::function<void()> afterwards) {
  // Must come before pages_ and the parent are read. Going from A to B and straight back to A, the
  // flush first detaches A, so A is then added as a fresh child; otherwise the late finish would
  // remove the page just shown.
  transition_.flush();
  auto self = this->self<PageViewController>();
  auto from = pages_.empty() ? nullptr : pages_.front();
  // Showing the current page again makes no appearance calls and removes nothing, but still runs
  // the completion.
  const bool swap = from != page;
  const bool added = page->parentViewController().get() != this;
  if (added) addChildViewController(page);
  pages_ = {page};
  lastDirection_ = direction;
  const bool visible = isOnScreen();
  // Asks for the view ahead of the appearance calls, so that it is loaded before the page is told
  // it will appear.
  if (visible && swap) page->view();
  if (visible && from && swap) from->beginAppearanceTransition(false, animated);
  if (visible && swap) page->beginAppearanceTransition(true, animated);
  if (isViewLoaded()) {
    viewIfLoaded()->addSubview(page->view());
    layoutPages();
  }
  if (from && swap) from->willMoveToParentViewController(nullptr);
  // The captured flags fix what was begun, so each begin call gets its matching end even if the
  // pager leaves the screen in between. The captured pointers keep the pager and both pages alive
  // until the work has run.
  transition_.schedule(
      [self, from, page, swap, added, visible, afterwards = std::move(afterwards)] {
        if (from && swap) {
          if (from->isViewLoaded() && from->viewIfLoaded()->superview() == self->viewIfLoaded())
            from->viewIfLoaded()->removeFromSuperview();
          if (visible) from->endAppearanceTransition();
        }
        if (visible && swap) page->endAppearanceTransition();
        if (from && swap) from->removeFromParentViewController();
        if (added) page->didMoveToParentViewController(self);
        // Runs last, when parents and views are settled, so the callback may start another
        // transition.
        if (afterwards) afterwards();
      },
      animated);
}

bool PageViewController::swipeForward() { return swipe(PageViewControllerNavigationDirection::Forward); }
bool PageViewController::swipeBack() { return swipe(PageViewControllerNavigationDirection::Reverse); }

bool PageViewController::swipe(PageViewControllerNavigationDirection direction) {
  // Finishing work can run a completion that sets another page, so the current page is read only
  // after this.
  transition_.flush();
  auto ds = dataSource();
  if (!ds || pages_.empty()) return false;
  // Holds the pager alive through the data source and delegate calls, which might release its last
  // other reference.
  auto guard = shared_from_this();
  auto current = pages_.front();
  auto next = direction == PageViewControllerNavigationDirection::Forward
                  ? ds->viewControllerAfterViewController(*this, current)
                  : ds->viewControllerBeforeViewController(*this, current);
  // Leaves before the delegate is told, so a will-transition call is not made for a swipe that
  // goes nowhere.
  if (!next || next == current) return false;
  auto parent = next->parentViewController();
  if (parent && parent.get() != this) {
    rt::Log::warn("PageViewController: {} already has a place among controllers", next->description());
    return false;
  }
  auto d = delegate();
  if (d) d->willTransitionToViewControllers(*this, {next});
  auto self = this->self<PageViewController>();
  // A copy, since show() overwrites pages_: moving from A to B, the delegate later gets {A} while
  // viewControllers() gives {B}.
  const Controllers previous = pages_;
  show(next, direction, true, [self, d, previous] {
    if (d) d->didFinishAnimating(*self, true, previous, true);
  });
  return true;
}

}  // namespace ui
