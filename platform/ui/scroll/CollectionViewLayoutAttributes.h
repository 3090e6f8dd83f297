#pragma once

// CollectionViewLayoutAttributes: where a layout puts one element of a
// collection view (a cell, or a supplementary view such as a section header)
// and how it shows: frame, alpha, transform, z-order, hidden. A plain value
// made by layouts and applied by the collection view to the element's view.

#include <string>

#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/scroll/IndexPath.h"

namespace ui {

enum class CollectionElementCategory { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

inline constexpr const char* CollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* CollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

struct CollectionViewLayoutAttributes {
  CollectionElementCategory category = CollectionElementCategory::Cell;
  std::string elementKind;  // supplementary views only
  IndexPath indexPath;
  Rect frame;
  double alpha = 1;
  AffineTransform transform;
  long zIndex = 0;
  bool hidden = false;

  static CollectionViewLayoutAttributes forCell(const IndexPath& path) {
    CollectionViewLayoutAttributes a;
    a.indexPath = path;
    return a;
  }
  static CollectionViewLayoutAttributes forSupplementaryView(const std::string& kind,
                                                             const IndexPath& path) {
    CollectionViewLayoutAttributes a;
    a.category = CollectionElementCategory::SupplementaryView;
    a.elementKind = kind;
    a.indexPath = path;
    return a;
  }

  Point center() const { return {frame.midX(), frame.midY()}; }
  void setCenter(Point c) { frame.origin = {c.x - frame.width() / 2, c.y - frame.height() / 2}; }
  Size size() const { return frame.size; }
  void setSize(Size s) {
    const Point c = center();
    frame.size = s;
    setCenter(c);
  }

  bool operator==(const CollectionViewLayoutAttributes&) const = default;
};

}  // namespace ui
