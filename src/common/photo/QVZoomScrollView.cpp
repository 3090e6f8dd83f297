/*
 * Shows one picture in a scroll view that can zoom it. initWithFrame makes the image view and its
 * tap recognizer, setImage chooses how the picture is fitted and how far it may grow, and
 * viewForZoomingInScrollView names the image view as the one to scale. setImage needs
 * initWithFrame to have run and measures against the frame of that moment, so a later resize
 * leaves the zoom limit as it was.
 */
#include "common/photo/QVZoomScrollView.h"

#include <algorithm>

#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

void QVZoomScrollView::initWithFrame(const ui::Rect& frame) {
  ui::ScrollView::initWithFrame(frame);
  auto self = std::static_pointer_cast<QVZoomScrollView>(shared_from_this());
  setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  imageView_ = ui::ImageView::create(nullptr);
  imageView_->setFrame(bounds());
  imageView_->setContentMode(ui::ContentMode::Center);
  imageView_->setUserInteractionEnabled(true);
  // The handler holds the page weakly, so the recognizer under the page's own image view does not
  // keep the page alive.
  std::weak_ptr<QVZoomScrollView> weak = self;
  auto doubleTap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto page = weak.lock()) page->handleDoubleTap();
  });
  std::static_pointer_cast<ui::TapGestureRecognizer>(doubleTap)->setNumberOfTapsRequired(2);
  imageView_->addGestureRecognizer(doubleTap);
  addSubview(imageView_);
}

void QVZoomScrollView::setImage(const std::shared_ptr<ui::Image>& image) {
  const ui::Size size = image ? image->size() : ui::Size{0, 0};
  const ui::Rect page = frame();
  // A page without width or height gives ratio 0 instead of a division by zero, and the picture
  // then counts as fitting that way.
  const double rw = page.width() > 0 ? size.width / page.width() : 0;
  const double rh = page.height() > 0 ? size.height / page.height() : 0;
  imageView_->setImage(image);
  imageView_->setContentMode(ui::ContentMode::Center);
  double maximum = kZoomFactor;
  if (rw > 1 || rh > 1) {
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    // A 640 x 480 picture on a 320 x 480 page has ratios 2 and 1, so it may zoom to twice
    // kZoomFactor.
    maximum = kZoomFactor * std::max(rw, rh);
  }
  setMaximumZoomScale(maximum);
  setMinimumZoomScale(1);
  setZoomScale(1);
  defaultScale_ = 1;
}

void QVZoomScrollView::handleDoubleTap() {
  auto parent = superview();
  // Removes the view two levels up, and this page with it; with fewer than two ancestors the tap
  // does nothing.
  if (auto preview = parent ? parent->superview() : nullptr) preview->removeFromSuperview();
}

ui::Rect QVZoomScrollView::zoomRectForScale(double scale, ui::Point center) const {
  // The scale must not be 0. On a 320 x 480 page, scale 2 gives a 160 x 240 rectangle around the
  // centre.
  const double w = frame().width() / scale;
  const double h = frame().height() / scale;
  return ui::RectMake(center.x - w / 2, center.y - h / 2, w, h);
}

std::shared_ptr<ui::View> QVZoomScrollView::viewForZoomingInScrollView(ui::ScrollView&) { return imageView_; }
