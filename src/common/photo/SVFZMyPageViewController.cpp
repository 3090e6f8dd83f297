/*
 * Pages through the pictures of the shared page list. setModels fills that list and takes the
 * starting position from it, viewDidLoad opens the page there, and the two data source methods
 * then step one position back or forward through pageAt. Since viewDidLoad reads startingIndex_
 * once, setModels has to run before it.
 */
#include "common/photo/SVFZMyPageViewController.h"

#include "common/photo/SVFZPageViewControllerData.h"
#include "platform/ui/views/Screen.h"

std::shared_ptr<SVFZMyPageViewController> SVFZMyPageViewController::create() {
  ui::PageViewController::Options options;
  options.interPageSpacing = kInterPageSpacing;
  return ui::PageViewController::make<SVFZMyPageViewController>(ui::PageViewControllerTransitionStyle::Scroll,
                                                               ui::PageViewControllerNavigationOrientation::Horizontal,
                                                               options);
}

void SVFZMyPageViewController::setModels(const std::shared_ptr<SVFZContentModels>& models,
                                         const std::shared_ptr<SVFZContentModel>& current) {
  models_ = models;
  talkModel_ = current;
  auto pages = SVFZPageViewControllerData::sharedInstance();
  pages->setModels(models, current);
  startingIndex_ = pages->startIndex;
}

void SVFZMyPageViewController::viewDidLoad() {
  ui::PageViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::RectEdgeNone);
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->setFrame({{0, 0}, {view()->bounds().size.width, ui::Screen::mainScreen().bounds().size.height}});
  view()->setBackgroundColor(ui::Color::black());
  auto first = SVFZPhotoViewController::photoViewControllerForPageIndex(static_cast<unsigned>(startingIndex_));
  // An empty list ends here, before the data source is set, so the pager has no page to swipe to.
  if (!first) return;
  setDataSource(std::static_pointer_cast<ui::PageViewControllerDataSource>(
      std::static_pointer_cast<SVFZMyPageViewController>(shared_from_this())));
  first->setDelegate(photoDelegate());
  setViewControllers({first}, ui::PageViewControllerNavigationDirection::Forward, false);
}

std::shared_ptr<ui::ViewController> SVFZMyPageViewController::pageAt(long position) const {
  // Positions are unsigned: the one before the first wraps past every page.
  auto page = SVFZPhotoViewController::photoViewControllerForPageIndex(static_cast<unsigned>(position));
  // Each page gets the delegate held at this moment; one set later reaches only the pages made
  // after it.
  if (page) page->setDelegate(photoDelegate());
  return page;
}

std::shared_ptr<ui::ViewController> SVFZMyPageViewController::viewControllerBeforeViewController(
    ui::PageViewController& /*pageViewController*/, const std::shared_ptr<ui::ViewController>& viewController) {
  auto page = std::dynamic_pointer_cast<SVFZPhotoViewController>(viewController);
  // The step is taken in a signed type, so page 0 asks for -1, which pageAt turns into 4294967295
  // with a 32-bit unsigned. A controller of another class has no neighbours.
  return page ? pageAt(static_cast<long>(page->pageIndex()) - 1) : nullptr;
}

std::shared_ptr<ui::ViewController> SVFZMyPageViewController::viewControllerAfterViewController(
    ui::PageViewController& /*pageViewController*/, const std::shared_ptr<ui::ViewController>& viewController) {
  auto page = std::dynamic_pointer_cast<SVFZPhotoViewController>(viewController);
  return page ? pageAt(static_cast<long>(page->pageIndex()) + 1) : nullptr;
}
