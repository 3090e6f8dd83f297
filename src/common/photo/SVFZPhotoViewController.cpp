/*
 * Builds one pager page: the factory checks the position and stores it, viewDidLoad then creates
 * the zoom view for that position, and viewWillAppear reports the position to the delegate.
 */
#include "common/photo/SVFZPhotoViewController.h"

#include "common/photo/SVFZPageViewControllerData.h"
#include "platform/ui/views/Screen.h"

std::shared_ptr<SVFZPhotoViewController> SVFZPhotoViewController::photoViewControllerForPageIndex(
    unsigned pageIndex) {
  if (pageIndex >= SVFZPageViewControllerData::sharedInstance()->photoCount()) return nullptr;
  auto page = ui::ViewController::make<SVFZPhotoViewController>();
  page->initWithPageIndex(pageIndex);
  return page;
}

void SVFZPhotoViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const double width = view()->bounds().size.width;
  const double height = ui::Screen::mainScreen().bounds().size.height;
  scrollView_ = ui::View::make<SVFZImageScrollView>({{0, 0}, {width, height}});
  // The delegate is read once here, so it must be set before the view loads. The cast yields null
  // when it does not also adopt the scroll view's interface.
  scrollView_->setSvDelegate(std::dynamic_pointer_cast<SVFZImageScrollViewDelegate>(delegate()));
  scrollView_->setIndex(pageIndex_);
  scrollView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(scrollView_);
  view()->setAutoresizingMask(ui::ViewAutoresizingNone);
  view()->setFrame({{0, 0}, {width, height}});
  view()->setBackgroundColor(ui::Color::black());
}

void SVFZPhotoViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto owner = delegate()) owner->viewControlerWillAppearAtIndex(static_cast<int>(pageIndex_));
}
