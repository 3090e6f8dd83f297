/*
 * Builds the background and routes taps from wired controls to the delegate; the tag is read at
 * the tap.
 */
#include "common/toolbar/SVToolbar.h"

void SVToolbar::initWithFrame(const ui::Rect& frame) {
  SVUIView::initWithFrame(frame);
  imageView_ = ui::View::make<ui::ImageView>({{0, 0}, frame.size});
  imageView_->setBackgroundColor(ui::Color::rgb255(28, 33, 45, 1));
  // Index 0 keeps the background behind any other subview.
  insertSubview(imageView_, 0);
}

void SVToolbar::clickedButton(ui::Control& button) {
  if (auto owner = delegate()) owner->SVToolbar(*this, button, static_cast<int>(button.tag()));
}

void SVToolbar::wireButton(const std::shared_ptr<ui::Control>& control) {
  // Weak, so bar and control do not own each other; shared_from_this needs a bar already held by a
  // shared_ptr.
  auto self = std::weak_ptr<SVToolbar>(std::static_pointer_cast<SVToolbar>(shared_from_this()));
  control->addTarget(this, [self](ui::Control& sender) {
    if (auto bar = self.lock()) bar->clickedButton(sender);
  }, ui::ControlEventTouchUpInside);
}
