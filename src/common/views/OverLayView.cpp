/*
 * Lets the delegate's answer replace the platform's own search through the subviews.
 */
#include "common/views/OverLayView.h"

std::shared_ptr<ui::View> OverLayView::hitTest(ui::Point point, const std::shared_ptr<ui::Event>& event) {
  auto owner = delegate();
  return owner ? owner->overLayView(*this, point, event) : nullptr;
}
