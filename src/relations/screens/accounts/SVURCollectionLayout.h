#pragma once

// SVURCollectionLayout: places the items of section 0 on a circle around the
// middle of the collection view (radius a third of its smaller side), each
// 36 x 52, item i at angle 2πi/n. The content is the view's own size; every
// item is in every rectangle. Inserted items grow out of the centre from
// alpha 0; deleted ones shrink into it (scale 0.1) and fade. itemSize,
// scrollDirection, sectionInset and minimumLineSpacing are kept as set but
// do not change the places.
//
// Made with create(); main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/scroll/CollectionViewLayout.h"

class SVURCollectionLayout : public ui::CollectionViewLayout {
 public:
  static constexpr double kItemWidth = 36;
  static constexpr double kItemHeight = 52;

  static std::shared_ptr<SVURCollectionLayout> create() { return std::make_shared<SVURCollectionLayout>(); }
  std::string className() const override { return "SVURCollectionLayout"; }

  void prepareLayout() override;
  ui::Size collectionViewContentSize() override;
  std::optional<Attributes> layoutAttributesForItemAtIndexPath(const ui::IndexPath& path) override;
  std::vector<Attributes> layoutAttributesForElementsInRect(const ui::Rect& rect) override;
  std::optional<Attributes> initialLayoutAttributesForAppearingItemAtIndexPath(const ui::IndexPath& path) override;
  std::optional<Attributes> finalLayoutAttributesForDisappearingItemAtIndexPath(const ui::IndexPath& path) override;

  ui::Size itemSize{kItemWidth, kItemHeight};
  int scrollDirection = 1;
  ui::EdgeInsets sectionInset{200, 0, 200, 0};
  int minimumLineSpacing = 50;
  int cellCount = 0;
  ui::Point center;
  double radius = 0;
};
