/*
 * Builds a paged welcome inside a view and ends it through a delegate. The frame's height picks
 * the picture set, while the screen's size places the pages. Once a swipe comes to rest, the
 * scroll callback brings the page control into line with the offset. The button on the last page
 * calls the delegate, and removing the view is left to it.
 */
#include "english/screens/standalone/SVKEHWellcomView.h"

#include <cmath>

#include "common/base/ControlActions.h"
#include "english/screens/shell/EnglishLayout.h"
#include "platform/runtime/crypto/Random.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"

namespace {

// Dividing by 256 keeps a colour component below 1: 128 gives 0.5.
double welcomeRandomComponent() { return rt::randomInt(0, 255) / 256.0; }

}  // namespace

std::vector<std::string> SVKEHWellcomView::imageNamesForHeight(double height) {
  // The match is exact: 568 gives "5wellcom01.png" to "5wellcom05.png", and any other height,
  // taller ones included, gives the names starting with "4".
  const std::string set = height == 568 ? "5" : "4";
  std::vector<std::string> names;
  for (int i = 1; i <= kPages; ++i) names.push_back(set + "wellcom0" + std::to_string(i) + ".png");
  return names;
}

void SVKEHWellcomView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  // Needs a shared pointer that already owns the view, so the view must come from make() and not
  // be built directly.
  auto self = std::static_pointer_cast<SVKEHWellcomView>(shared_from_this());
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  if (englishStatusShift() > 0) {
    auto strip = ui::View::create(ui::RectMake(0, 0, screen.width, 20));
    strip->setBackgroundColor(ui::Color::white(0.5));
    addSubview(strip);
  }
  const double height = screen.height - 20;
  wellcomScrollVew_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, 20, screen.width, height));
  wellcomScrollVew_->setPagingEnabled(true);
  wellcomScrollVew_->setBounces(false);
  wellcomScrollVew_->setShowsHorizontalScrollIndicator(false);
  wellcomScrollVew_->setShowsVerticalScrollIndicator(false);
  wellcomScrollVew_->setBackgroundColor(ui::Color::rgb(0, 1, 0, 1));
  wellcomScrollVew_->setContentSize(ui::SizeMake(kPages * screen.width, height));
  // The view is its scroll view's delegate; without this the page control would stay on the first
  // page.
  wellcomScrollVew_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));

  imageNameArray_ = imageNamesForHeight(frame.size.height);
  for (int i = 0; i < kPages; ++i) {
    auto page =
        ui::ImageView::create(ui::Image::named(imageNameArray_[static_cast<std::size_t>(i)]));
    page->setFrame(ui::RectMake(i * screen.width, 0, screen.width, height));
    // The random colour lies behind the picture and shows wherever the picture does not cover the
    // page.
    page->setBackgroundColor(ui::Color::rgb(welcomeRandomComponent(), welcomeRandomComponent(),
                                            welcomeRandomComponent(), 1));
    page->setUserInteractionEnabled(true);
    wellcomScrollVew_->addSubview(page);
  }
  // In content coordinates, so the button slides in with the last page: on a 320 screen x is 4 *
  // 320 + 60 = 1340, which centres its 200 points.
  startButton_ = ui::Button::create(
      ui::RectMake((kPages - 1) * screen.width + 60, screen.height - 140, 200, 45));
  startButton_->setBackgroundColor(ui::Color::rgb(0.5, 0, 0.5, 1));
  startButton_->layer().setCornerRadius(6);
  startButton_->setImage(ui::Image::named("wellcom_bnt_push.png"), ui::ControlStateNormal);
  startButton_->setImage(ui::Image::named("wellcom_bnt_normal.png"), ui::ControlStateSelected);
  onTouchUpInside(startButton_, self, &SVKEHWellcomView::skipWellcom);
  wellcomScrollVew_->addSubview(startButton_);
  addSubview(wellcomScrollVew_);

  // Added to this view rather than to the scroll view, and after it, so the dots stay still above
  // the moving pages. They take no touches: only swiping changes the page.
  pageControl_ = ui::PageControl::create(ui::RectMake(150, screen.height - 25, 20, 20));
  pageControl_->setNumberOfPages(kPages);
  pageControl_->setCurrentPage(0);
  pageControl_->setUserInteractionEnabled(false);
  pageControl_->setPageIndicatorTintColor(ui::Color::rgb255(175, 187, 193));
  pageControl_->setCurrentPageIndicatorTintColor(ui::Color::rgb255(109, 116, 120));
  addSubview(pageControl_);
}

void SVKEHWellcomView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double width = bounds().size.width;
  if (width <= 0) return;
  // The division is cut down to a whole page: with a width of 320, offset 640 gives page 2 and so
  // does 700. The clamp keeps the result within 0 to 4, the pages that exist.
  const long page =
      std::clamp(static_cast<long>(scrollView.contentOffset().x / width), 0L, long{kPages - 1});
  pageControl_->setCurrentPage(page);
  // Lines the content up with the page just computed. The page came from this view's width and the
  // offset uses the scroll view's, so the two widths need to agree.
  scrollView.setContentOffset(ui::PointMake(page * scrollView.bounds().size.width, 0), true);
}

void SVKEHWellcomView::skipWellcom() {
  // The delegate takes this view away: it lives until the call is over.
  auto keep = shared_from_this();
  // With no delegate set the tap has no effect and the welcome stays.
  if (delegate_) delegate_->wellconUnlockerView();
}
