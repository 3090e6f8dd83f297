/*
 * Passes an invalidation on to the collection view, if there is one.
 */
#include "platform/ui/scroll/CollectionViewLayout.h"

#include "platform/ui/scroll/CollectionView.h"

namespace ui {

void CollectionViewLayout::invalidateLayout() {
  if (auto view = collectionView()) view->layoutWasInvalidated();
}

}  // namespace ui
