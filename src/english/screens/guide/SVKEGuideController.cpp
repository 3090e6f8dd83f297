/*
 * Lays a paged set of pictures and a row of dots over the page built by the base class. Both are
 * built once, from the images present at that time, and are kept for reuse, so a caller's own
 * images must be set before the view loads. currentIndex_ follows swipes through the scroll
 * delegate and taps on the dots through their handler.
 */
#include "english/screens/guide/SVKEGuideController.h"

#include "common/base/ControlActions.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

void SVKEGuideController::viewDidLoad() {
  // The base page must be built first, so that the guide's views, added later, lie above it.
  SVKECSRisgn::viewDidLoad();
  // Images set by the opener are kept, and imageNames_ then stays empty. By default a 568-point
  // screen loads "KE1.jpg" onwards and a 480-point one "KEs1.jpg" onwards.
  if (images.empty()) {
    const bool tall = ui::Screen::mainScreen().bounds().size.height > 550;
    for (int i = 1; i <= 4; ++i) {
      imageNames_.push_back((tall ? "KE" : "KEs") + std::to_string(i) + ".jpg");
      images.push_back(ui::Image::named(imageNames_.back()));
    }
  }
  showDetailFace();
}

// The first call builds the pages; a later one puts the kept scroll view back at its first
// picture, so this also works after removeGuide. The dots are added after the scroll view each
// time, or it would cover them.
void SVKEGuideController::showDetailFace() {
  if (scroll_) {
    view()->addSubview(scroll_);
    scroll_->setContentOffset({0, 0});
    setShowPageCtl(true);
    return;
  }
  auto self = this->self<SVKEGuideController>();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  scroll_ = ui::View::make<ui::ScrollView>(view()->bounds());
  scroll_->setBackgroundColor(ui::Color::rgb(0.5, 0.5, 0.5));
  scroll_->setPagingEnabled(true);
  scroll_->setShowsHorizontalScrollIndicator(false);
  scroll_->setBounces(false);
  scroll_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
  scroll_->setContentSize({static_cast<double>(images.size()) * screen.width, screen.height});
  // Scales with the screen: on a 320-point width, x is 284.8 and the side 22.4. The position is
  // relative to the last page, so the button scrolls with it.
  Iknow_ = ui::Button::create(ui::RectMake(0.89 * screen.width, 25, 0.07 * screen.width, 0.07 * screen.width));
  Iknow_->setImage(ui::Image::named("KEclose"), ui::ControlStateNormal);
  onTouchUpInside(Iknow_, self, &SVKEGuideController::backTo);
  for (size_t i = 0; i < images.size(); ++i) {
    auto page = buildWellcomImageVieworginX(static_cast<double>(i) * screen.width);
    page->setImage(images[i]);
    if (i + 1 == images.size()) page->addSubview(Iknow_);
    scroll_->addSubview(page);
  }
  view()->addSubview(scroll_);
  setShowPageCtl(true);
}

std::shared_ptr<ui::ImageView> SVKEGuideController::buildWellcomImageVieworginX(double x) {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  auto page = ui::ImageView::create(nullptr);
  page->setFrame(ui::RectMake(x, 0, screen.width, screen.height));
  // Image views ignore touches by default, and the close button inside the last page would then
  // get none.
  page->setUserInteractionEnabled(true);
  page->setBackgroundColor(ui::Color::rgb(x / (2 * screen.width), 1, 1));
  return page;
}

void SVKEGuideController::setShowPageCtl(bool show) {
  showPageCtl_ = show;
  if (!pageCtl_) {
    const long pages = static_cast<long>(images.size());
    // Each dot gets 16 points, plus 20 for the margins: four pages give 84, centred at x 118 on a
    // 320-point width.
    const double width = 16.0 * static_cast<double>(pages) + 20;
    const double height = 36;
    const ui::Rect bounds = view()->bounds();
    pageCtl_ = ui::PageControl::create(
        ui::RectMake((bounds.size.width - width) / 2, bounds.size.height - height, width, height));
    pageCtl_->setNumberOfPages(pages);
    pageCtl_->setHidden(pages == 1);
    pageCtl_->setPageIndicatorTintColor(ui::Color::rgb255(212, 212, 212));
    pageCtl_->setCurrentPageIndicatorTintColor(ui::Color::rgb255(255, 189, 1));
    // A tap beside the dots turns the pictures with them.
    std::weak_ptr<SVKEGuideController> weak = self<SVKEGuideController>();
    // The handler holds the controller weakly; the controller owns the dots, so a strong capture
    // would keep both alive in a cycle.
    pageCtl_->addTarget(this, [weak](ui::Control& control) {
      auto guide = weak.lock();
      if (!guide || !guide->scroll_) return;
      const long page = static_cast<ui::PageControl&>(control).currentPage();
      guide->currentIndex_ = static_cast<int>(page);
      guide->scroll_->setContentOffset({static_cast<double>(page) * ui::Screen::mainScreen().bounds().size.width, 0},
                                       true);
    }, ui::ControlEventValueChanged);
  }
  view()->addSubview(pageCtl_);
}

void SVKEGuideController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double width = ui::Screen::mainScreen().bounds().size.width;
  // At rest the offset is a whole number of widths: 640 on a 320-point screen gives page 2,
  // counted from 0.
  currentIndex_ = static_cast<int>(scrollView.contentOffset().x / width);
  if (pageCtl_) pageCtl_->setCurrentPage(currentIndex_);
}

// Replaces the base's single pop: it goes back over the screens in between to the study desk,
// found by class name, so that name must match kStudyDeskClass. The navigation bar, hidden when
// this page appeared, is shown again before the pop.
void SVKEGuideController::backTo() {
  auto navigation = navigationController();
  if (!navigation) return;
  for (const auto& screen : navigation->viewControllers()) {
    if (screen->className() != kStudyDeskClass) continue;
    navigation->setNavigationBarHidden(false, false);
    navigation->popToViewController(screen, true);
    return;
  }
}

// Uncovers the apply-to-open page. The members keep their views, which lets showDetailFace put
// them back without building them again.
void SVKEGuideController::removeGuide() {
  if (pageCtl_) pageCtl_->removeFromSuperview();
  if (scroll_) scroll_->removeFromSuperview();
}
