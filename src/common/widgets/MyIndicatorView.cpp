/*
 * Keeps the state of a loading animation as a plain value: whether spin_ is set is what
 * isAnimating reports, and starting or stopping changes it together with the view's visibility.
 */
#include "common/widgets/MyIndicatorView.h"

#include <numbers>

std::shared_ptr<MyIndicatorView> MyIndicatorView::create(const ui::Rect& frame,
                                                         const std::shared_ptr<ui::Image>& image) {
  auto view = std::make_shared<MyIndicatorView>();
  view->initWithFrame(frame, image);
  return view;
}

void MyIndicatorView::initWithFrame(const ui::Rect& frame) { initWithFrame(frame, ui::Image::named("KEloading")); }

void MyIndicatorView::initWithFrame(const ui::Rect& frame, const std::shared_ptr<ui::Image>& image) {
  ui::View::initWithFrame(frame);
  imageLayer_ = ui::View::make<ui::ImageView>({{0, 0}, frame.size});
  imageLayer_->setImage(image);
  imageLayer_->setUserInteractionEnabled(false);
  addSubview(imageLayer_);
  layer().setMasksToBounds(true);
}

void MyIndicatorView::startAnimating() {
  setHidden(false);
  // Assigning replaces a spin already there, so a second start leaves one spin, and one
  // stopAnimating is enough to end it.
  spin_ = Spin{"rotation", "transform.rotation.z", 0, 2 * std::numbers::pi, 1, true};
}

void MyIndicatorView::stopAnimating() {
  setHidden(true);
  spin_.reset();
}
