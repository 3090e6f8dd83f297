/*
 * Computes the frames of all elements in one pass, then answers queries from the stored result.
 * prepareLayout clears the tables and walks the sections in order, handing one running position
 * along the scrolling direction from each section to the next. layoutSection appends attributes to
 * a single list and records their indices in two maps, which the lookups by path use. The property
 * setters store a value and invalidate, so the old frames stay until prepareLayout runs again.
 */
#include "platform/ui/scroll/CollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/ui/scroll/CollectionView.h"
#include "platform/ui/scroll/CollectionViewDelegateFlowLayout.h"

namespace ui {

namespace {

// An item's extent across the lines and along the scrolling direction.
struct Extent {
  double across = 0;
  double along = 0;
};

// Absorbs floating-point rounding, so a line filled exactly does not lose its last item to a sum a
// hair above the room.
constexpr double kFitTolerance = 1e-9;

}  // namespace

void CollectionViewFlowLayout::setItemSize(Size size) {
  itemSize_ = size;
  invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
  minimumLineSpacing_ = spacing;
  invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing) {
  minimumInteritemSpacing_ = spacing;
  invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& insets) {
  sectionInset_ = insets;
  invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction) {
  scrollDirection_ = direction;
  invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(Size size) {
  headerReferenceSize_ = size;
  invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(Size size) {
  footerReferenceSize_ = size;
  invalidateLayout();
}

void CollectionViewFlowLayout::prepareLayout() {
  attributes_.clear();
  items_.clear();
  supplementary_.clear();
  contentSize_ = {};
  auto view = collectionView();
  if (!view) return;
  const bool vertical = scrollDirection_ == CollectionViewScrollDirection::Vertical;
  const Rect b = view->bounds();
  const EdgeInsets ci = view->contentInset();
  // The full bounds size, content insets not taken off, since
  // shouldInvalidateLayoutForBoundsChange compares it with plain bounds.
  preparedSize_ = b.size;
  const double across = std::max(0.0, vertical ? b.width() - ci.left - ci.right
                                                : b.height() - ci.top - ci.bottom);
  double along = 0;
  const int sections = view->numberOfSections();
  for (int s = 0; s < sections; ++s) layoutSection(*view, s, along, across);
  contentSize_ = vertical ? Size{across, along} : Size{along, across};
}

// On entry along is where the section starts; on return it is where the next one starts. A section
// without items still takes up its header, insets and footer.
void CollectionViewFlowLayout::layoutSection(CollectionView& view, int section, double& along,
                                             double across) {
  const bool vertical = scrollDirection_ == CollectionViewScrollDirection::Vertical;
  auto flow = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(view.delegate());
  const EdgeInsets inset =
      flow ? flow->insetForSectionAtIndex(view, *this, section).value_or(sectionInset_) : sectionInset_;
  const double lineSpacing =
      flow ? flow->minimumLineSpacingForSectionAtIndex(view, *this, section).value_or(minimumLineSpacing_)
           : minimumLineSpacing_;
  const double interSpacing = flow ? flow->minimumInteritemSpacingForSectionAtIndex(view, *this, section)
                                         .value_or(minimumInteritemSpacing_)
                                   : minimumInteritemSpacing_;
  // Swaps the axes in one place, so the code below works only in along and across terms for both
  // directions.
  auto rect = [vertical](double a, double c, double alongLength, double acrossLength) {
    return vertical ? RectMake(c, a, acrossLength, alongLength) : RectMake(a, c, alongLength, acrossLength);
  };
  auto addSupplementary = [&](const char* kind, Size reference) {
    const double length = vertical ? reference.height : reference.width;
    // A zero length leaves no entry, so a lookup of that header or footer gives nothing.
    if (length <= 0) return;
    auto a = Attributes::forSupplementaryView(kind, {section, 0});
    a.frame = rect(along, 0, length, across);
    // The index is taken before the append, so it is that of the element about to be added.
    supplementary_[{kind, a.indexPath}] = attributes_.size();
    attributes_.push_back(a);
    along += length;
  };

  addSupplementary(CollectionElementKindSectionHeader,
                   flow ? flow->referenceSizeForHeaderInSection(view, *this, section).value_or(headerReferenceSize_)
                        : headerReferenceSize_);
  const double acrossBefore = vertical ? inset.left : inset.top;
  const double acrossAfter = vertical ? inset.right : inset.bottom;
  along += vertical ? inset.top : inset.left;
  const double room = std::max(0.0, across - acrossBefore - acrossAfter);

  const int count = view.numberOfItemsInSection(section);
  std::vector<Extent> extents(count);
  for (int i = 0; i < count; ++i) {
    const Size size =
        flow ? flow->sizeForItemAtIndexPath(view, *this, {section, i}).value_or(itemSize_) : itemSize_;
    extents[i] = vertical ? Extent{size.width, size.height} : Extent{size.height, size.width};
  }
  // Each turn places one line, items first to end - 1. With room 350, items 100 wide and spacing
  // 10, used grows 100, 210, 320; a fourth item would need 430, so the line takes three. Starting
  // end at first + 1 guarantees progress even when an item is wider than the room.
  for (int first = 0; first < count;) {
    int end = first + 1;
    double used = extents[first].across;
    while (end < count && used + interSpacing + extents[end].across <= room + kFitTolerance)
      used += interSpacing + extents[end++].across;
    if (first > 0) along += lineSpacing;
    double thickness = 0, sum = 0;
    for (int k = first; k < end; ++k) {
      thickness = std::max(thickness, extents[k].along);
      sum += extents[k].across;
    }
    const int inLine = end - first;
    // Three items of 100 in a room of 350 get gaps of (350 - 300) / 2 = 25. A last line of two
    // such items is spread as well, with a gap of 150.
    const double gap = inLine > 1 ? (room - sum) / (inLine - 1) : 0;
    // A lone item wider than the room gives a negative offset and overhangs both sides equally:
    // 340 in 300 starts 20 before the inset.
    double c = acrossBefore + (inLine == 1 ? (room - sum) / 2 : 0);
    for (int k = first; k < end; ++k) {
      auto a = Attributes::forCell({section, k});
      // Centres the item in the line's thickness: 40 in a line of 60 starts 10 further along.
      a.frame = rect(along + (thickness - extents[k].along) / 2, c, extents[k].along, extents[k].across);
      c += extents[k].across + gap;
      items_[a.indexPath] = attributes_.size();
      attributes_.push_back(a);
    }
    along += thickness;
    first = end;
  }
  along += vertical ? inset.bottom : inset.right;
  addSupplementary(CollectionElementKindSectionFooter,
                   flow ? flow->referenceSizeForFooterInSection(view, *this, section).value_or(footerReferenceSize_)
                        : footerReferenceSize_);
}

std::vector<CollectionViewLayout::Attributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) {
  std::vector<Attributes> found;
  // Tests every element, so the cost grows with the whole content; results come in layout order.
  for (const auto& a : attributes_)
    if (a.frame.intersects(rect)) found.push_back(a);
  return found;
}

std::optional<CollectionViewLayout::Attributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& path) {
  auto it = items_.find(path);
  if (it == items_.end()) return std::nullopt;
  return attributes_[it->second];
}

std::optional<CollectionViewLayout::Attributes>
CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                     const IndexPath& path) {
  auto it = supplementary_.find({kind, path});
  if (it == supplementary_.end()) return std::nullopt;
  return attributes_[it->second];
}

// Scrolling moves only the origin, so it keeps the prepared frames, as does a size change along
// the scrolling direction.
bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) {
  return scrollDirection_ == CollectionViewScrollDirection::Vertical
             ? newBounds.width() != preparedSize_.width
             : newBounds.height() != preparedSize_.height;
}

}  // namespace ui
