/*
 * A container's root view that ends each layout pass by calling the handler given at creation.
 */
#include "platform/ui/controllers/ContainerView.h"

namespace ui {

std::shared_ptr<ContainerView> ContainerView::create(const Rect& frame,
                                                     std::function<void()> layoutHandler) {
  auto view = make<ContainerView>(frame);
  view->layoutHandler_ = std::move(layoutHandler);
  view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
  return view;
}

void ContainerView::layoutSubviews() {
  View::layoutSubviews();
  // The copy keeps the handler alive while it runs, even if layoutHandler_ changes.
  if (auto handler = layoutHandler_) handler();
}

}  // namespace ui
