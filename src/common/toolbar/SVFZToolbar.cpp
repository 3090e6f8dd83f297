/*
 * Builds the bar's background and passes button taps to the delegate, if one is still alive.
 */
#include "common/toolbar/SVFZToolbar.h"

void SVFZToolbar::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  imageView_ = ui::View::make<ui::ImageView>({{0, 0}, frame.size});
  imageView_->setBackgroundColor(ui::Color::clear());
  addSubview(imageView_);
  setBackgroundColor(ui::Color::gray());
}

void SVFZToolbar::clickedButton(ui::Button& button) {
  if (auto owner = delegate()) owner->GToolBar(*this, button, static_cast<int>(button.tag()));
}

void SVFZToolbar::wireButton(const std::shared_ptr<ui::Button>& button) {
  // The callback holds the bar weakly, so a button does not keep it alive. The bar must already be
  // owned by a shared_ptr here.
  auto self = std::weak_ptr<SVFZToolbar>(std::static_pointer_cast<SVFZToolbar>(shared_from_this()));
  button->addTarget(this, [self](ui::Control& sender) {
    if (auto bar = self.lock()) bar->clickedButton(static_cast<ui::Button&>(sender));
  }, ui::ControlEventTouchUpInside);
}
