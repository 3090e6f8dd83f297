/*
 * Places the items of section 0 evenly on a circle in the middle of the collection view.
 * prepareLayout must run first, because it computes the count, center and radius that the other
 * methods read. Appearing and disappearing items move out of and into the center.
 */
#include "relations/screens/accounts/SVURCollectionLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/scroll/CollectionView.h"

void SVURCollectionLayout::prepareLayout() {
  auto view = collectionView();
  if (!view) return;
  cellCount = view->numberOfSections() > 0 ? view->numberOfItemsInSection(0) : 0;
  const ui::Size size = view->frame().size;
  center = {size.width / 2, size.height / 2};
  // A 320 x 480 view gives center (160, 240) and a radius of 320 / 3, about 106.7.
  radius = std::min(size.width, size.height) / 3;
}

ui::Size SVURCollectionLayout::collectionViewContentSize() {
  auto view = collectionView();
  return view ? view->frame().size : ui::Size{};
}

std::optional<SVURCollectionLayout::Attributes> SVURCollectionLayout::layoutAttributesForItemAtIndexPath(
    const ui::IndexPath& path) {
  auto attributes = Attributes::forCell(path);
  attributes.frame.size = {kItemWidth, kItemHeight};
  // The product is a double before the division, so no fraction is lost. Item 1 of 4 gets a
  // quarter turn and lands at (160, 346.7) in that view.
  const double angle = cellCount > 0 ? 2 * std::numbers::pi * path.item() / cellCount : 0;
  attributes.setCenter({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
  return attributes;
}

std::vector<SVURCollectionLayout::Attributes> SVURCollectionLayout::layoutAttributesForElementsInRect(
    const ui::Rect& rect) {
  (void)rect;
  // The content is no larger than the view, so the rectangle is ignored and the whole circle
  // returned.
  std::vector<Attributes> all;
  for (int i = 0; i < cellCount; ++i) {
    if (auto item = layoutAttributesForItemAtIndexPath(ui::IndexPath::indexPathForItem(i, 0))) all.push_back(*item);
  }
  return all;
}

std::optional<SVURCollectionLayout::Attributes> SVURCollectionLayout::initialLayoutAttributesForAppearingItemAtIndexPath(
    const ui::IndexPath& path) {
  auto attributes = layoutAttributesForItemAtIndexPath(path);
  // Dereferenced unchecked because layoutAttributesForItemAtIndexPath always returns a value.
  attributes->alpha = 0;
  attributes->setCenter(center);
  return attributes;
}

std::optional<SVURCollectionLayout::Attributes> SVURCollectionLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(
    const ui::IndexPath& path) {
  auto attributes = layoutAttributesForItemAtIndexPath(path);
  attributes->alpha = 0;
  attributes->setCenter(center);
  // Unlike an appearing item, a leaving one also shrinks to a tenth.
  attributes->transform = ui::AffineTransform::makeScale(0.1, 0.1);
  return attributes;
}
