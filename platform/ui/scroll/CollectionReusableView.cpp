/*
 * Puts a layout's attributes on a view, resetting the transform first so the frame is set on an
 * untransformed view.
 */
#include "platform/ui/scroll/CollectionReusableView.h"

namespace ui {

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes) {
  setTransform(AffineTransform::identity());
  setFrame(attributes.frame);
  if (!attributes.transform.isIdentity()) setTransform(attributes.transform);
  setAlpha(attributes.alpha);
  setHidden(attributes.hidden);
}

}  // namespace ui
