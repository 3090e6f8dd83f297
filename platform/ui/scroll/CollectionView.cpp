/*
 * Shows the part of a data source's items that falls in the visible bounds, placed by a layout
 * object and drawn with recycled views. Changes mark state as stale (needsReload_, layoutValid_);
 * layout passes, scrolling and the public queries bring it up to date through ensureLoaded, and
 * tile then compares what the layout wants on screen with what is there. The counts cached in
 * counts_ decide which index paths exist, so they are replaced only by a reload or a finished
 * batch of updates. Data source and delegate callbacks may call back in, which the tiling_ flag
 * and the self-references held during long operations allow for.
 */
#include "platform/ui/scroll/CollectionView.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/scroll/CollectionViewFlowLayout.h"

namespace ui {

namespace {

// Lets one queue serve all kinds: the same identifier registered for two kinds gives two keys. The
// line break keeps the parts apart, so "ab" with "c" does not collide with "a" with "bc".
std::string supplementaryQueueKey(const std::string& kind, const std::string& identifier) {
  return kind + "\n" + identifier;
}

}  // namespace

void CollectionView::initWithFrame(const Rect& frame) {
  initWithFrame(frame, std::make_shared<CollectionViewFlowLayout>());
}

// A null layout is replaced by a flow layout, and setCollectionViewLayout ignores null, so the
// dequeue methods can use layout_ without a check.
void CollectionView::initWithFrame(const Rect& frame, const Layout& layout) {
  ScrollView::initWithFrame(frame);
  setBackgroundColor(Color::black());
  setCollectionViewLayout(layout ? layout : std::make_shared<CollectionViewFlowLayout>());
}

// Needs the view to be owned by a shared_ptr already, so nothing that reaches it, initWithFrame
// included, can run from a constructor.
std::shared_ptr<CollectionView> CollectionView::selfPtr() {
  return std::static_pointer_cast<CollectionView>(shared_from_this());
}

// Asks the new source nothing yet: the reload waits for the next layout pass or the first query
// that goes through ensureLoaded.
void CollectionView::setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  needsReload_ = true;
  setNeedsLayout();
}

// The base class stores the delegate; the cast gives null when the stored object is not a
// CollectionViewDelegate.
std::shared_ptr<CollectionViewDelegate> CollectionView::delegate() const {
  return std::dynamic_pointer_cast<CollectionViewDelegate>(ScrollView::delegate());
}

// The layout is invalidated so that it is prepared again with the new delegate in place.
void CollectionView::setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate) {
  ScrollView::setDelegate(delegate);
  layoutWasInvalidated();
}

// The old layout is detached before the new one is attached, so two layouts do not point at this
// view at once. The animation flag is ignored. Before the first load there is nothing to tile, and
// the new layout is simply used when loading happens.
void CollectionView::setCollectionViewLayout(const Layout& layout, bool) {
  if (!layout || layout == layout_) return;
  if (layout_) layout_->setCollectionView({});
  layout_ = layout;
  layout_->setCollectionView(selfPtr());
  layoutWasInvalidated();
  if (loaded_) tile();
}

void CollectionView::setBackgroundView(const std::shared_ptr<View>& view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = view;
  if (view) {
    view->setFrame(bounds());
    // Index 0 puts the background beneath any cells already shown; tile later inserts new cells
    // just above it.
    insertSubview(view, 0);
  }
}

void CollectionView::layoutWasInvalidated() {
  layoutValid_ = false;
  setNeedsLayout();
}

// --- Registration and reuse --------------------------------------------------------------

void CollectionView::registerClass(CellFactory factory, const std::string& identifier) {
  // The wrapper drops the identifier the queue passes and turns an empty factory into a null view,
  // where calling it directly would throw.
  cellQueue_.registerFactory(identifier, [factory = std::move(factory)](const std::string&) {
    return factory ? factory() : nullptr;
  });
}

void CollectionView::registerClass(SupplementaryFactory factory, const std::string& kind,
                                   const std::string& identifier) {
  supplementaryQueue_.registerFactory(supplementaryQueueKey(kind, identifier),
                                      [factory = std::move(factory)](const std::string&) {
                                        return factory ? factory() : nullptr;
                                      });
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const IndexPath& path) {
  if (!cellQueue_.isRegistered(identifier)) {
    rt::Log::error("CollectionView: no cell class registered for the identifier \"{}\"", identifier);
    return nullptr;
  }
  bool reused = false;
  auto cell = cellQueue_.dequeue(identifier, &reused);
  if (!cell) return nullptr;
  cell->setReuseIdentifier(identifier);
  // Only a view that comes from the queue is reset; a freshly made one has no earlier content to
  // clear.
  if (reused) cell->prepareForReuse();
  // Gives the cell its final frame before the data source fills it in, so content can be sized to
  // it. tile applies the attributes again once it receives the cell.
  if (auto attributes = layout_->layoutAttributesForItemAtIndexPath(path))
    cell->applyLayoutAttributes(*attributes);
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const IndexPath& path) {
  const std::string key = supplementaryQueueKey(kind, identifier);
  if (!supplementaryQueue_.isRegistered(key)) {
    rt::Log::error("CollectionView: no {} view class registered for the identifier \"{}\"", kind,
                   identifier);
    return nullptr;
  }
  bool reused = false;
  auto view = supplementaryQueue_.dequeue(key, &reused);
  if (!view) return nullptr;
  view->setReuseIdentifier(identifier);
  if (reused) view->prepareForReuse();
  if (auto attributes = layout_->layoutAttributesForSupplementaryViewOfKind(kind, path))
    view->applyLayoutAttributes(*attributes);
  return view;
}

// --- Loading and tiling ----------------------------------------------------------------------

void CollectionView::ensureLoaded() {
  // During tiling the callbacks see the state as it stands; loading here would recycle views that
  // tile is working with.
  if (tiling_) return;
  if (needsReload_) {
    reloadData();
  } else if (loaded_ && !layoutValid_) {
    // Only the layout is stale here: the counts, the selection and the shown cells are kept,
    // unlike in a reload.
    prepareLayoutIfNeeded();
    tile();
  }
}

// Negative answers count as zero, so a section count of -1 gives an empty list and not a huge
// vector size.
std::vector<int> CollectionView::queryCounts(CollectionViewDataSource& ds) {
  std::vector<int> counts(std::max(0, ds.numberOfSectionsInCollectionView(*this)));
  for (std::size_t s = 0; s < counts.size(); ++s)
    counts[s] = std::max(0, ds.numberOfItemsInSection(*this, static_cast<int>(s)));
  return counts;
}

void CollectionView::reloadData() {
  if (tiling_) {
    // A reload asked for by a callback during tiling is put off to the next layout pass, where
    // ensureLoaded finds the flag.
    needsReload_ = true;
    setNeedsLayout();
    return;
  }
  // Recycling tells the delegate, which may release the last outside reference to this view; the
  // guard keeps it alive to the end.
  auto guard = shared_from_this();
  visibleCells_.recycleAll(cellRecycler());
  visibleSupplementary_.recycleAll(supplementaryRecycler());
  // Index paths may mean other items after a reload, so the selection and any changes collected so
  // far in a batch are dropped.
  selected_.clear();
  batch_.changes.clear();
  auto ds = dataSource();
  counts_ = ds ? queryCounts(*ds) : std::vector<int>{};
  loaded_ = true;
  needsReload_ = false;
  layoutValid_ = false;
  tile();
}

void CollectionView::prepareLayoutIfNeeded() {
  if (layoutValid_ || !layout_) return;
  // Set before the layout runs, because a layout that asks this view for its counts comes back
  // through ensureLoaded, which would otherwise start preparing again.
  layoutValid_ = true;
  layout_->prepareLayout();
  setContentSize(layout_->collectionViewContentSize());
}

int CollectionView::numberOfSections() {
  ensureLoaded();
  return static_cast<int>(counts_.size());
}

int CollectionView::numberOfItemsInSection(int section) {
  ensureLoaded();
  // An unknown section has no items; callers need not check the range first.
  if (section < 0 || section >= static_cast<int>(counts_.size())) return 0;
  return counts_[section];
}

bool CollectionView::contains(const IndexPath& path) const {
  return path.section >= 0 && path.section < static_cast<int>(counts_.size()) && path.row >= 0 &&
         path.row < counts_[path.section];
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Picks up reloads and invalidations left by setNeedsLayout. The tile call after it also covers
  // the case where nothing was stale but the visible area must be checked again.
  ensureLoaded();
  tile();
}

void CollectionView::contentOffsetDidChange() {
  if (!loaded_) return;
  // The layout decides whether a scroll makes its attributes stale. If not, tile reuses the
  // prepared layout and only swaps the views that enter or leave.
  if (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(bounds())) layoutValid_ = false;
  tile();
}

void CollectionView::boundsSizeDidChange(Size oldSize) {
  ScrollView::boundsSizeDidChange(oldSize);
  if (!loaded_) return;
  if (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(bounds())) layoutValid_ = false;
  tile();
}

void CollectionView::tile() {
  if (!loaded_ || tiling_ || !layout_) return;
  auto guard = shared_from_this();
  prepareLayoutIfNeeded();
  // Set after the layout is prepared and until the end: a nested tile or ensureLoaded then returns
  // at once and reloadData only leaves a mark, so the loops below do not have the visible elements
  // changed under them by those calls.
  tiling_ = true;
  // The bounds move with the content offset, so this is the visible part in content coordinates.
  // Giving the background the same frame keeps it still on screen while the content scrolls.
  const Rect visible = bounds();
  if (backgroundView_) backgroundView_->setFrame(visible);

  std::map<IndexPath, CollectionViewLayoutAttributes> cells;
  std::map<SupplementaryKey, CollectionViewLayoutAttributes> supplementary;
  for (auto& a : layout_->layoutAttributesForElementsInRect(visible)) {
    // The layout may still describe items the counts no longer have; asking the data source for
    // those would go out of its range. Elements that are neither cells nor supplementary views are
    // skipped.
    if (a.category == CollectionElementCategory::Cell && contains(a.indexPath))
      cells[a.indexPath] = a;
    else if (a.category == CollectionElementCategory::SupplementaryView)
      supplementary[{a.elementKind, a.indexPath}] = a;
  }
  // Recycling comes before asking for new views, so a cell that just left can serve one that
  // enters: when item 0 scrolls off as item 9 appears, the data source can dequeue the first for
  // the second.
  visibleCells_.recycleUnless([&cells](const IndexPath& p) { return cells.count(p) > 0; }, cellRecycler());
  visibleSupplementary_.recycleUnless(
      [&supplementary](const SupplementaryKey& k) { return supplementary.count(k) > 0; },
      supplementaryRecycler());

  auto ds = dataSource();
  auto d = delegate();
  // Cells go in at the bottom, just above the background if there is one, so they stay beneath
  // supplementary views, which are added on top.
  auto insertBelowOthers = [this](const std::shared_ptr<View>& view) {
    if (backgroundView_ && backgroundView_->superview().get() == this)
      insertSubviewAboveSubview(view, backgroundView_);
    else
      insertSubview(view, 0);
  };
  for (const auto& [path, attributes] : cells) {
    // A cell already on screen is only moved to its new attributes; the data source is not asked
    // again.
    if (auto shown = visibleCells_.find(path)) {
      shown->applyLayoutAttributes(attributes);
      continue;
    }
    auto cell = ds ? ds->cellForItemAtIndexPath(*this, path) : nullptr;
    if (!cell) {
      rt::Log::error("CollectionView: the data source gave no cell for item [{}, {}]", path.section,
                     path.row);
      // The path is not recorded as visible, so the next tiling asks for this cell again.
      continue;
    }
    cell->applyLayoutAttributes(attributes);
    // selected_ holds the selection for items off screen too, and a recycled cell may carry
    // another item's state, so it is set either way.
    cell->setSelected(selected_.count(path) > 0);
    insertBelowOthers(cell);
    visibleCells_.insert(path, cell);
    if (d) d->willDisplayCell(*this, cell, path);
  }
  for (const auto& [key, attributes] : supplementary) {
    if (auto shown = visibleSupplementary_.find(key)) {
      shown->applyLayoutAttributes(attributes);
      continue;
    }
    auto view = ds ? ds->viewForSupplementaryElementOfKind(*this, key.first, key.second) : nullptr;
    if (!view) continue;
    view->applyLayoutAttributes(attributes);
    addSubview(view);
    visibleSupplementary_.insert(key, view);
  }
  tiling_ = false;
}

void CollectionView::recycleCell(const IndexPath& path, const std::shared_ptr<CollectionViewCell>& cell) {
  cell->removeFromSuperview();
  // The cell is queued before the delegate hears of it, and the path passed on is the one it was
  // shown under.
  cellQueue_.enqueue(cell->reuseIdentifier(), cell);
  if (auto d = delegate()) d->didEndDisplayingCell(*this, cell, path);
}

void CollectionView::recycleSupplementary(const SupplementaryKey& key,
                                          const std::shared_ptr<CollectionReusableView>& view) {
  view->removeFromSuperview();
  // A view without an identifier has no queue to go back to and is let go.
  if (!view->reuseIdentifier().empty())
    supplementaryQueue_.enqueue(supplementaryQueueKey(key.first, view->reuseIdentifier()), view);
}

VisibleElements<IndexPath, CollectionViewCell>::Recycle CollectionView::cellRecycler() {
  return [this](const IndexPath& path, const std::shared_ptr<CollectionViewCell>& cell) {
    recycleCell(path, cell);
  };
}

VisibleElements<CollectionView::SupplementaryKey, CollectionReusableView>::Recycle
CollectionView::supplementaryRecycler() {
  return [this](const SupplementaryKey& key, const std::shared_ptr<CollectionReusableView>& view) {
    recycleSupplementary(key, view);
  };
}

// --- Geometry and visible elements --------------------------------------------------------------

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& path) {
  ensureLoaded();
  // ensureLoaded does nothing while tiling, so the layout is checked separately for callbacks that
  // ask for attributes then.
  prepareLayoutIfNeeded();
  if (!layout_ || !contains(path)) return std::nullopt;
  return layout_->layoutAttributesForItemAtIndexPath(path);
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForSupplementaryElementOfKind(
    const std::string& kind, const IndexPath& path) {
  ensureLoaded();
  prepareLayoutIfNeeded();
  return layout_ ? layout_->layoutAttributesForSupplementaryViewOfKind(kind, path) : std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
  ensureLoaded();
  prepareLayoutIfNeeded();
  if (!layout_) return std::nullopt;
  // A one-point square is enough to query the layout, but it can also touch a neighbour, so each
  // frame is tested against the exact point. With overlapping items the first in the layout's
  // order wins.
  for (const auto& a : layout_->layoutAttributesForElementsInRect(RectMake(point.x, point.y, 1, 1)))
    if (a.category == CollectionElementCategory::Cell && contains(a.indexPath) && !a.hidden &&
        a.frame.containsPoint(point))
      return a.indexPath;
  return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const std::shared_ptr<CollectionViewCell>& cell) {
  ensureLoaded();
  // Only cells on screen have a path; a queued or foreign cell is not found.
  return visibleCells_.keyOf(cell);
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& path) {
  ensureLoaded();
  return visibleCells_.find(path);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  ensureLoaded();
  return visibleCells_.views();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  ensureLoaded();
  return visibleCells_.keys();
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(
    const std::string& kind, const IndexPath& path) {
  ensureLoaded();
  return visibleSupplementary_.find({kind, path});
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& path, CollectionViewScrollPosition position,
                                             bool animated) {
  auto attributes = layoutAttributesForItemAtIndexPath(path);
  if (!attributes) {
    rt::Log::error("CollectionView: cannot scroll to item [{}, {}], which does not exist", path.section,
                   path.row);
    return;
  }
  const Rect f = attributes->frame;
  const Size visible = bounds().size;
  const EdgeInsets in = contentInset();
  Point o = contentOffset();
  // Flags on the same axis override each other in this order, bottom last; an axis without a flag
  // keeps its offset. For a frame from y 500 to 600 in a view 400 high without insets, top gives
  // 500, centred 350 and bottom 200.
  if (position & CollectionViewScrollPositionTop) o.y = f.minY() - in.top;
  if (position & CollectionViewScrollPositionCenteredVertically) o.y = f.midY() - visible.height / 2;
  if (position & CollectionViewScrollPositionBottom) o.y = f.maxY() - visible.height + in.bottom;
  if (position & CollectionViewScrollPositionLeft) o.x = f.minX() - in.left;
  if (position & CollectionViewScrollPositionCenteredHorizontally) o.x = f.midX() - visible.width / 2;
  if (position & CollectionViewScrollPositionRight) o.x = f.maxX() - visible.width + in.right;
  // Without a position, the scroll view itself brings the frame into view.
  if (position == CollectionViewScrollPositionNone) {
    scrollRectToVisible(f, animated);
    return;
  }
  // Items near an end cannot always reach the wanted position, so the offset is held to the
  // scrollable range.
  setContentOffset(clampedContentOffset(o), animated);
}

// --- Updates ---------------------------------------------------------------------------------------

void CollectionView::beginUpdates() {
  // Only the outermost call decides. Without loaded counts, or with a reload pending, there is no
  // valid old state to apply changes to, so the batch ends in a reload.
  if (batch_.depth++ == 0) batch_.reloadInstead = !loaded_ || needsReload_;
}

void CollectionView::endUpdates() {
  if (batch_.depth == 0) return;
  // Single changes open their own batch, so alone they apply at once and inside another they wait.
  // An insert and a delete in performBatchUpdates take the depth 1, 2, 1, 2, 1, 0, and the data
  // source is counted once, at 0.
  if (--batch_.depth == 0) applyUpdates();
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         std::function<void(bool finished)> completion) {
  beginUpdates();
  if (updates) updates();
  endUpdates();
  // Runs on a later turn of the main queue, and gets true even when the batch fell back to a
  // reload.
  if (completion) rt::mainQueue()->async([completion = std::move(completion)] { completion(true); });
}

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  beginUpdates();
  batch_.changes.insertRows(paths);
  endUpdates();
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  beginUpdates();
  batch_.changes.deleteRows(paths);
  endUpdates();
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  beginUpdates();
  batch_.changes.reloadRows(paths);
  endUpdates();
}

void CollectionView::moveItemAtIndexPath(const IndexPath& from, const IndexPath& to) {
  beginUpdates();
  batch_.changes.moveRow(from, to);
  endUpdates();
}

void CollectionView::insertSections(const IndexSet& sections) {
  beginUpdates();
  batch_.changes.insertSections(sections);
  endUpdates();
}

void CollectionView::deleteSections(const IndexSet& sections) {
  beginUpdates();
  batch_.changes.deleteSections(sections);
  endUpdates();
}

void CollectionView::reloadSections(const IndexSet& sections) {
  beginUpdates();
  batch_.changes.reloadSections(sections);
  endUpdates();
}

void CollectionView::applyUpdates() {
  auto guard = shared_from_this();
  // The changes are copied and cleared first, so a batch started by a callback below begins empty.
  SectionUpdate changes = batch_.changes;
  batch_.changes.clear();
  auto ds = dataSource();
  if (batch_.reloadInstead || !ds) {
    reloadData();
    return;
  }
  // The data source must already hold the new data by now: with 5 items in a section, deleting 1
  // and inserting 2 calls for an answer of 6.
  const auto after = queryCounts(*ds);
  auto mapping = changes.resolve(counts_, after);
  lastUpdateStatus_ = mapping.status();
  if (!mapping.ok()) {
    rt::Log::error("CollectionView: {}; reloading all data", mapping.status().message());
    // Changes that cannot be matched to the counts are not applied in part; the reload starts
    // again from the data source, at the price of the selection.
    reloadData();
    return;
  }
  counts_ = after;
  // Shown cells follow their items to the new paths, while supplementary views are all recycled
  // and requested again by tile. The selection is mapped the same way, so it stays with its items.
  visibleCells_.remap([&mapping](const IndexPath& p) { return mapping->newIndexPath(p); }, cellRecycler());
  visibleSupplementary_.recycleAll(supplementaryRecycler());
  selected_ = mapping->newIndexPaths(selected_);
  layoutValid_ = false;
  tile();
}

// --- Selection ----------------------------------------------------------------------------------

void CollectionView::selectItem(const IndexPath& path) {
  selected_.insert(path);
  // An item off screen has no cell to update; tile sets the state when its cell appears.
  if (auto cell = visibleCells_.find(path)) cell->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath& path) {
  selected_.erase(path);
  if (auto cell = visibleCells_.find(path)) cell->setSelected(false);
}

void CollectionView::selectItemAtIndexPath(const std::optional<IndexPath>& path, bool animated,
                                           CollectionViewScrollPosition position) {
  ensureLoaded();
  if (!path) {
    // No path means clear the selection. This method does not tell the delegate of any change,
    // unlike tapItem.
    for (const auto& p : indexPathsForSelectedItems()) deselectItem(p);
    return;
  }
  // A path that does not exist leaves the current selection as it was.
  if (!contains(*path)) return;
  if (!allowsMultipleSelection_)
    for (const auto& p : indexPathsForSelectedItems())
      if (p != *path) deselectItem(p);
  selectItem(*path);
  if (position != CollectionViewScrollPositionNone) scrollToItemAtIndexPath(*path, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& path, bool) { deselectItem(path); }

void CollectionView::touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  touchedItem_.reset();
  // Only a single touch can become a tap; with several, no item is remembered.
  if (touches.size() == 1) touchedItem_ = indexPathForItemAtPoint(touches.front()->locationInView(selfPtr()));
  ScrollView::touchesBegan(touches, event);
}

void CollectionView::touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  auto guard = shared_from_this();
  // Taken and cleared before any delegate call, so the same touch cannot select twice. The tap
  // counts only if the finger lifts over the item it went down on.
  const auto began = std::exchange(touchedItem_, std::nullopt);
  if (began && touches.size() == 1 &&
      indexPathForItemAtPoint(touches.front()->locationInView(selfPtr())) == began)
    tapItem(*began);
  ScrollView::touchesEnded(touches, event);
}

void CollectionView::touchesCancelled(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  touchedItem_.reset();
  ScrollView::touchesCancelled(touches, event);
}

// Plays a whole tap through the delegate: highlight and unhighlight, then deselection or
// selection. Returns false when selection is off, the path does not exist or the delegate refuses
// a step for this item.
bool CollectionView::tapItem(const IndexPath& path) {
  ensureLoaded();
  if (!contains(path) || !allowsSelection_) return false;
  auto guard = shared_from_this();
  auto d = delegate();
  if (d && !d->shouldHighlightItemAtIndexPath(*this, path)) return false;
  auto cell = cellForItemAtIndexPath(path);
  if (cell) cell->setHighlighted(true);
  if (d) d->didHighlightItemAtIndexPath(*this, path);
  if (cell) cell->setHighlighted(false);
  if (d) d->didUnhighlightItemAtIndexPath(*this, path);
  // With multiple selection a tap toggles, so a selected item ends here. In single selection,
  // tapping the selected item keeps it and reports the selection again.
  if (allowsMultipleSelection_ && selected_.count(path)) {
    if (d && !d->shouldDeselectItemAtIndexPath(*this, path)) return false;
    deselectItem(path);
    if (d) d->didDeselectItemAtIndexPath(*this, path);
    return true;
  }
  if (d && !d->shouldSelectItemAtIndexPath(*this, path)) return false;
  if (!allowsMultipleSelection_) {
    for (const auto& old : indexPathsForSelectedItems()) {
      // The delegate is asked about each old item, and one it refuses to give up stays selected
      // beside the new one.
      if (old == path || (d && !d->shouldDeselectItemAtIndexPath(*this, old))) continue;
      deselectItem(old);
      if (d) d->didDeselectItemAtIndexPath(*this, old);
    }
  }
  selectItem(path);
  if (d) d->didSelectItemAtIndexPath(*this, path);
  return true;
}

}  // namespace ui
