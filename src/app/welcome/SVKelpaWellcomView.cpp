/*
 * Builds a horizontal pager of pictures with a row of dots above it and a closing button on its
 * last page. Initialisation creates the whole tree; afterwards the end of a swipe updates the
 * dots, and a press on the button starts the fade that ends with the view's removal. Pages are
 * laid out by the main screen's width while the swipe handler divides by the view's own width, so
 * the view must be as wide as the screen for the two to agree.
 */
#include "app/welcome/SVKelpaWellcomView.h"

#include <cmath>

#include "platform/runtime/crypto/Random.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr std::array<const char*, SVKelpaWellcomView::kPageCount> kTallPictures = {
    "5wellcom01.png", "5wellcom02.png", "5wellcom03.png", "5wellcom04.png"};
constexpr std::array<const char*, SVKelpaWellcomView::kPageCount> kShortPictures = {
    "4wellcom01.png", "4wellcom02.png", "4wellcom03.png", "4wellcom04.png"};

// Dividing by 256 keeps the channel below 1: 255 gives about 0.996.
double randomChannel() { return rt::randomInt(0, 255) / 256.0; }

}  // namespace

void SVKelpaWellcomView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  const auto screen = ui::Screen::mainScreen().bounds();
  const double w = screen.size.width;
  const double h = screen.size.height;

  // The content is as high as the scroll view, h - 20, so there is nothing to scroll vertically.
  wellcomScrollVew_ = ui::View::make<ui::ScrollView>(ui::Rect{0, 20, w, h - 20});
  wellcomScrollVew_->setContentSize(ui::Size{kPageCount * w, h - 20});
  wellcomScrollVew_->setBounces(false);
  wellcomScrollVew_->setShowsHorizontalScrollIndicator(false);
  wellcomScrollVew_->setShowsVerticalScrollIndicator(false);
  wellcomScrollVew_->setPagingEnabled(true);
  // shared_from_this needs a shared owner, so this setup can't move into a constructor.
  wellcomScrollVew_->setDelegate(std::static_pointer_cast<SVKelpaWellcomView>(shared_from_this()));
  addSubview(wellcomScrollVew_);

  // A sibling of the scroll view, not its child, so the dots stay put while pages move. Their
  // centre is 150 + 10 = 160, the middle of a 320-point width.
  pageControl_ = ui::View::make<ui::PageControl>(ui::Rect{150, h - 25, 20, 20});
  pageControl_->setNumberOfPages(kPageCount);
  pageControl_->setCurrentPage(0);
  pageControl_->setUserInteractionEnabled(false);
  pageControl_->setAlpha(1);
  pageControl_->setPageIndicatorTintColor(ui::Color::rgb255(175, 187, 193));
  pageControl_->setCurrentPageIndicatorTintColor(ui::Color::rgb255(109, 116, 120));
  addSubview(pageControl_);

  // The set is chosen by the exact height of the given frame, not the screen's; any height other
  // than 568 takes the short pictures.
  const auto& names = frame.size.height == 568 ? kTallPictures : kShortPictures;
  for (int i = 0; i < kPageCount; ++i) {
    imageNameArray_[static_cast<std::size_t>(i)] = names[static_cast<std::size_t>(i)];
    auto page = ui::View::make<ui::ImageView>(ui::Rect{i * w, 0, w, h - 20});
    page->setImage(ui::Image::named(imageNameArray_[static_cast<std::size_t>(i)]));
    page->setUserInteractionEnabled(true);
    page->setBackgroundColor(ui::Color::rgb(randomChannel(), randomChannel(), randomChannel()));
    wellcomScrollVew_->addSubview(page);
  }

  button_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // Coordinates are those of the scrolled content: at w = 320 the button starts at 3 * 320 + 88 =
  // 1048, on the fourth page. It is added after the pictures so that it lies over them.
  button_->setFrame(ui::Rect{3 * w + 88, h - 91, 130, 38});
  button_->layer().setCornerRadius(6);
  button_->setImage(ui::Image::named("wellcom_bnt_normal"), ui::ControlStateNormal);
  button_->setImage(ui::Image::named("wellcom_bnt_push"), ui::ControlStateHighlighted);
  // The view owns the button, so a strong capture in its action would form a cycle and keep both
  // alive.
  std::weak_ptr<SVKelpaWellcomView> weak = std::static_pointer_cast<SVKelpaWellcomView>(shared_from_this());
  button_->addTarget(this, [weak](ui::Control&) {
    if (auto welcome = weak.lock()) welcome->pressWellComeBtn();
  }, ui::ControlEventTouchUpInside);
  wellcomScrollVew_->addSubview(button_);
}

void SVKelpaWellcomView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (&scrollView != wellcomScrollVew_.get()) return;
  const double width = frame().size.width;
  // Without this check a view of no width would divide by zero below.
  if (width <= 0) return;
  // At a width of 320, an offset of 640 gives page 2, the third dot; 700 gives 2 as well, and the
  // view then glides back to 640.
  const long page = static_cast<long>(std::floor(scrollView.contentOffset().x / width));
  pageControl_->setCurrentPage(page);
  scrollView.setContentOffset(ui::Point{width * page, scrollView.contentOffset().y}, true);
}

void SVKelpaWellcomView::pressWellComeBtn() {
  std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
  ui::View::animateWithDuration(
      kFadeSeconds, [weak] {
        if (auto view = weak.lock()) view->setAlpha(0);
      },
      [weak](bool) {
        // Removal may drop the last outside owner; the locked pointer keeps the view alive until
        // the call returns. It happens whether or not the animation ran to its end.
        if (auto view = weak.lock()) view->removeFromSuperview();
      });
}
