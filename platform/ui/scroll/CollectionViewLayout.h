#pragma once

// CollectionViewLayout: decides where a collection view's elements go. The
// collection view calls prepareLayout whenever the layout was invalidated
// (new data, updates, a new layout, invalidateLayout, or a bounds change the
// layout asks to follow), then reads the content size and the attributes of
// the elements in its visible bounds. Subclasses override what they need;
// the base places nothing. Held by std::shared_ptr by its collection view,
// which it knows weakly; main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Object.h"
#include "platform/ui/scroll/CollectionViewLayoutAttributes.h"

namespace ui {

class CollectionView;

class CollectionViewLayout : public rt::Object {
 public:
  using Attributes = CollectionViewLayoutAttributes;

  std::string className() const override { return "CollectionViewLayout"; }

  std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

  virtual void prepareLayout() {}
  virtual Size collectionViewContentSize() { return {}; }
  virtual std::vector<Attributes> layoutAttributesForElementsInRect(const Rect& /*rect*/) { return {}; }
  virtual std::optional<Attributes> layoutAttributesForItemAtIndexPath(const IndexPath& /*path*/) {
    return std::nullopt;
  }
  virtual std::optional<Attributes> layoutAttributesForSupplementaryViewOfKind(
      const std::string& /*kind*/, const IndexPath& /*path*/) {
    return std::nullopt;
  }
  virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& /*newBounds*/) { return false; }
  // Where an inserted item starts and a deleted one ends (recorded only, as
  // updates are not animated); by default its own place.
  virtual std::optional<Attributes> initialLayoutAttributesForAppearingItemAtIndexPath(const IndexPath& path) {
    return layoutAttributesForItemAtIndexPath(path);
  }
  virtual std::optional<Attributes> finalLayoutAttributesForDisappearingItemAtIndexPath(const IndexPath& path) {
    return layoutAttributesForItemAtIndexPath(path);
  }

  // Has the collection view prepare the layout again before its next use.
  void invalidateLayout();

  // Set by the collection view that uses the layout.
  void setCollectionView(const std::weak_ptr<CollectionView>& collectionView) {
    collectionView_ = collectionView;
  }

 private:
  std::weak_ptr<CollectionView> collectionView_;
};

}  // namespace ui
