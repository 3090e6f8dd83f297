#pragma once

// CollectionViewFlowLayout: the platform's line-based layout. Per section: a
// header of the header reference size, the section inset, the items in lines,
// the inset again, a footer. Items fill a line in order while they fit in the
// width left by the insets with at least the minimum inter-item spacing
// between them (the first item of a line always goes in). A line of several
// items spreads them to both edges (the room left over is shared equally
// between the gaps); a line of one item centres it. Items smaller than their
// line are centred across it; lines are minimumLineSpacing apart. Sizes,
// insets and spacings come from the delegate
// (CollectionViewDelegateFlowLayout) where it answers, else from the
// layout's properties. The horizontal direction is the same with the axes
// exchanged (lines are columns, filling the height). The width (height) is
// the collection view's bounds less its content insets; the content size
// spans it.
//
// Held by std::shared_ptr by its collection view; main thread only.

#include <map>
#include <optional>
#include <vector>

#include "platform/ui/scroll/CollectionViewLayout.h"

namespace ui {

enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

class CollectionViewFlowLayout : public CollectionViewLayout {
 public:
  std::string className() const override { return "CollectionViewFlowLayout"; }

  Size itemSize() const { return itemSize_; }
  void setItemSize(Size size);
  double minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(double spacing);
  double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(double spacing);
  const EdgeInsets& sectionInset() const { return sectionInset_; }
  void setSectionInset(const EdgeInsets& insets);
  CollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
  void setScrollDirection(CollectionViewScrollDirection direction);
  Size headerReferenceSize() const { return headerReferenceSize_; }
  void setHeaderReferenceSize(Size size);
  Size footerReferenceSize() const { return footerReferenceSize_; }
  void setFooterReferenceSize(Size size);

  void prepareLayout() override;
  Size collectionViewContentSize() override { return contentSize_; }
  std::vector<Attributes> layoutAttributesForElementsInRect(const Rect& rect) override;
  std::optional<Attributes> layoutAttributesForItemAtIndexPath(const IndexPath& path) override;
  std::optional<Attributes> layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                       const IndexPath& path) override;
  // When the extent across the lines changes.
  bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) override;

 private:
  void layoutSection(CollectionView& view, int section, double& along, double across);

  Size itemSize_{50, 50};
  double minimumLineSpacing_ = 10;
  double minimumInteritemSpacing_ = 10;
  EdgeInsets sectionInset_;
  CollectionViewScrollDirection scrollDirection_ = CollectionViewScrollDirection::Vertical;
  Size headerReferenceSize_;
  Size footerReferenceSize_;

  std::vector<Attributes> attributes_;
  std::map<IndexPath, std::size_t> items_;                                  // -> attributes_
  std::map<std::pair<std::string, IndexPath>, std::size_t> supplementary_;  // -> attributes_
  Size contentSize_;
  Size preparedSize_;
};

}  // namespace ui
