/*
 * Keeps three things in step: the shared photo list, the row of page views and `index`.
 * viewDidLoad builds the bar and the scroll view, then hands over to layoutPages, which rebuilds
 * all pages from the list and scrolls to `index`. From then on scrollViewDidScroll moves `index`
 * with the finger, and deleteCurrent shortens the list at `index` and lays out again. The title is
 * derived from `index` and the list size, so whatever changes either ends in showTitle.
 */
#include "friendzone/screens/album/SVFZPickImageBrowserViewController.h"

#include <algorithm>

#include "common/base/ControlActions.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Screen.h"

void SVFZPickImageBrowserViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto me = std::static_pointer_cast<SVFZPickImageBrowserViewController>(shared_from_this());
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setBackgroundColor(ui::Color::black());
  setBarLeftTarget([weak = std::weak_ptr<SVFZPickImageBrowserViewController>(me)] {
    if (auto browser = weak.lock())
      if (auto navigation = browser->navigationController()) navigation->popViewControllerAnimated(true);
  });
  auto remove = ui::Button::buttonWithType(ui::ButtonType::Custom);
  remove->setFrame({0, 0, 30, 30});
  remove->setImage(ui::Image::named("SVFZaudiodelete"), ui::ControlStateNormal);
  onTouchUpInside<SVFZPickImageBrowserViewController>(remove, me, &SVFZPickImageBrowserViewController::deleteCurrent);
  navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(remove));

  pages_ = ui::View::make<ui::ScrollView>({0, 64, screen.width, screen.height - 64});
  pages_->setPagingEnabled(true);
  pages_->setShowsHorizontalScrollIndicator(false);
  pages_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
  view()->addSubview(pages_);
  // Without a list from the caller an empty one stands in, since layoutPages and showTitle
  // dereference arrayImage unchecked.
  if (!arrayImage) arrayImage = std::make_shared<Photos>();
  layoutPages();
}

void SVFZPickImageBrowserViewController::layoutPages() {
  for (const auto& page : pageViews_) page->removeFromSuperview();
  pageViews_.clear();
  const ui::Size size = pages_->frame().size;
  for (std::size_t i = 0; i < arrayImage->size(); ++i) {
    auto page = ui::View::make<ui::ImageView>({size.width * static_cast<double>(i), 0, size.width, size.height});
    page->setContentMode(ui::ContentMode::ScaleAspectFit);
    page->setImage((*arrayImage)[i]);
    pages_->addSubview(page);
    pageViews_.push_back(page);
  }
  pages_->setContentSize({size.width * static_cast<double>(arrayImage->size()), size.height});
  // After the last photo is deleted `index` points past the end: with 3 photos and index 2, the
  // list shrinks to 2 and index becomes 1. An empty list is skipped because size() - 1 would wrap
  // around.
  if (!arrayImage->empty()) index = std::min(index, arrayImage->size() - 1);
  pages_->setContentOffset({size.width * static_cast<double>(index), 0});
  showTitle();
}

void SVFZPickImageBrowserViewController::showTitle() {
  setBarTitle(arrayImage->empty() ? std::string("0/0")
                                  : std::to_string(index + 1) + "/" + std::to_string(arrayImage->size()));
}

void SVFZPickImageBrowserViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // The page more than half in view counts, so the title changes mid-swipe.
  const double width = scrollView.frame().size.width;
  if (width <= 0 || arrayImage->empty()) return;
  // Half a width is added so that truncation rounds to the nearest page: at width 320 an offset of
  // 150 gives 0.97, page 0, and 170 gives 1.03, page 1. The lower bound matters when the pager is
  // pulled left of its first page, as a negative value must not reach the unsigned cast.
  const double page = std::max(0.0, (scrollView.contentOffset().x + width / 2) / width);
  const std::size_t shown = std::min(static_cast<std::size_t>(page), arrayImage->size() - 1);
  if (shown == index) return;
  index = shown;
  showTitle();
}

void SVFZPickImageBrowserViewController::deleteCurrent() {
  if (!arrayImage || index >= arrayImage->size()) return;
  const std::size_t removed = index;
  arrayImage->erase(arrayImage->begin() + static_cast<long>(removed));
  // The caller may drop this browser from its report; keep it alive until done.
  auto keep = shared_from_this();
  // Called through a copy, so the handler may replace or clear onDelete while it runs. The photo
  // is already gone from the list by then; `removed` is its former position.
  auto report = onDelete;
  if (report) report(removed);
  if (arrayImage->empty()) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return;
  }
  // `index` is left as it was, so the photo that followed the deleted one takes its place.
  layoutPages();
}
