/*
 * Supplies account pages to a horizontally scrolling page controller. First display, swiping and
 * reloading all get their pages through pageAtIndex, which gives each one the delegate and
 * comeFrom. Both should therefore be set before the view loads.
 */
#include "relations/screens/accounts/SVURServicePageController.h"

#include "platform/ui/views/Screen.h"
#include "relations/screens/accounts/SVURCollectController.h"

std::shared_ptr<SVURServicePageController> SVURServicePageController::make() {
  return ui::PageViewController::make<SVURServicePageController>(ui::PageViewControllerTransitionStyle::Scroll,
                                                                 ui::PageViewControllerNavigationOrientation::Horizontal,
                                                                 ui::PageViewControllerOptions{0});
}

void SVURServicePageController::viewDidLoad() {
  ui::PageViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::RectEdgeNone);
  setExtendedLayoutIncludesOpaqueBars(false);
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->setFrame(ui::RectMake(0, 0, 320, ui::Screen::mainScreen().bounds().height()));
  view()->setBackgroundColor(ui::Color::clear());
  setDataSource(std::static_pointer_cast<ui::PageViewControllerDataSource>(self<SVURServicePageController>()));
  if (auto first = pageAtIndex(startingIndex)) {
    setViewControllers({first}, ui::PageViewControllerNavigationDirection::Forward, false);
  }
}

// The values are copied into the page, so a later change to comeFrom or pagedelegate does not
// reach pages already handed out.
std::shared_ptr<SVURCollectController> SVURServicePageController::pageAtIndex(int index) const {
  auto page = SVURCollectController::viewControllerAtIndex(index);
  if (!page) return nullptr;
  page->delegate = pagedelegate;
  page->comeFrom = comeFrom;
  return page;
}

// The page is chosen before the blank one replaces what is shown, because the last fallback is the
// page now in view.
void SVURServicePageController::reloadData() {
  std::shared_ptr<ui::ViewController> page = pageAtIndex(startingIndex);
  if (!page) page = pageAtIndex(0);
  if (!page && !viewControllers().empty()) page = viewControllers().front();
  if (!page) return;
  setDataSource(std::static_pointer_cast<ui::PageViewControllerDataSource>(self<SVURServicePageController>()));
  // Pages from pageAtIndex already have these values; this matters for the fallback page, which
  // may carry older ones.
  if (auto collect = std::dynamic_pointer_cast<SVURCollectController>(page)) {
    collect->delegate = pagedelegate;
    collect->comeFrom = comeFrom;
  }
  // A blank page first, so nothing of the old list stays next to the new one.
  setViewControllers({ui::ViewController::create()}, ui::PageViewControllerNavigationDirection::Forward, false);
  setViewControllers({page}, ui::PageViewControllerNavigationDirection::Forward, false);
}

// The index is not checked here: from page 0 this asks for -1 and relies on pageAtIndex finding no
// page, which ends the swipe.
std::shared_ptr<ui::ViewController> SVURServicePageController::viewControllerBeforeViewController(
    ui::PageViewController& pageViewController, const std::shared_ptr<ui::ViewController>& viewController) {
  (void)pageViewController;
  auto current = std::dynamic_pointer_cast<SVURCollectController>(viewController);
  if (!current) return nullptr;
  return pageAtIndex(current->pageIndex - 1);
}

std::shared_ptr<ui::ViewController> SVURServicePageController::viewControllerAfterViewController(
    ui::PageViewController& pageViewController, const std::shared_ptr<ui::ViewController>& viewController) {
  (void)pageViewController;
  // The blank page used by reloadData fails this cast, so it has no neighbours to swipe to.
  auto current = std::dynamic_pointer_cast<SVURCollectController>(viewController);
  if (!current) return nullptr;
  return pageAtIndex(current->pageIndex + 1);
}
