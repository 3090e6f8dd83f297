#pragma once

// CollectionView: a scroll view of items in sections, placed by a layout
// (usually a CollectionViewFlowLayout), fed by a data source and told about
// selection by a delegate (both held weakly).
//
// The counts are read on the first layout or query after the data source is
// set and on reloadData; the layout is then prepared and the content size
// taken from it. Only the elements the layout puts inside the visible bounds
// have views, which are subviews of the collection: cells and supplementary
// views leaving the bounds go into the reuse queue of their identifier and
// come back from dequeueReusableCellWithReuseIdentifier /
// dequeueReusableSupplementaryViewOfKind (after prepareForReuse). Those
// identifiers must be registered with a factory first; an unregistered one
// is an error (logged) and gives nothing.
//
// Updates (items and sections inserted, deleted, reloaded, moved, alone or
// inside performBatchUpdates) are checked against the data source's new
// counts; a batch that does not add up is logged, kept in
// lastUpdateStatus(), and replaced by a full reload. A batch's completion
// runs on the next main-queue turn.
//
// Created with CollectionView::create(frame, layout) or make<T>(frame,
// layout) (initWithFrame(frame, layout)); owned by its superview. Main
// thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "platform/ui/scroll/CollectionViewCell.h"
#include "platform/ui/scroll/CollectionViewDataSource.h"
#include "platform/ui/scroll/CollectionViewDelegate.h"
#include "platform/ui/scroll/CollectionViewLayout.h"
#include "platform/ui/scroll/ReuseQueue.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/SectionUpdate.h"
#include "platform/ui/scroll/VisibleElements.h"

namespace ui {

using CollectionViewScrollPosition = unsigned;
inline constexpr CollectionViewScrollPosition CollectionViewScrollPositionNone = 0;
inline constexpr CollectionViewScrollPosition CollectionViewScrollPositionTop = 1 << 0;
inline constexpr CollectionViewScrollPosition CollectionViewScrollPositionCenteredVertically = 1 << 1;
inline constexpr CollectionViewScrollPosition CollectionViewScrollPositionBottom = 1 << 2;
inline constexpr CollectionViewScrollPosition CollectionViewScrollPositionLeft = 1 << 3;
inline constexpr CollectionViewScrollPosition CollectionViewScrollPositionCenteredHorizontally = 1 << 4;
inline constexpr CollectionViewScrollPosition CollectionViewScrollPositionRight = 1 << 5;

class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
  using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;
  using Layout = std::shared_ptr<CollectionViewLayout>;

  using View::make;
  template <typename T = CollectionView>
  static std::shared_ptr<T> make(const Rect& frame, const Layout& layout) {
    auto view = std::make_shared<T>();
    view->initWithFrame(frame, layout);
    return view;
  }
  static std::shared_ptr<CollectionView> create(const Rect& frame, const Layout& layout) {
    return make<CollectionView>(frame, layout);
  }
  // With a new flow layout.
  void initWithFrame(const Rect& frame) override;
  virtual void initWithFrame(const Rect& frame, const Layout& layout);

  std::string className() const override { return "CollectionView"; }

  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  virtual void setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource);
  // The scroll view's delegate, when it is a collection delegate.
  std::shared_ptr<CollectionViewDelegate> delegate() const;
  virtual void setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate);

  const Layout& collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(const Layout& layout, bool animated = false);
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(const std::shared_ptr<View>& view);

  // --- Registration and reuse --------------------------------------------------------
  void registerClass(CellFactory factory, const std::string& identifier);
  template <typename T>
  void registerClass(const std::string& identifier) {
    registerClass([] { return std::static_pointer_cast<CollectionViewCell>(View::make<T>()); }, identifier);
  }
  void registerClass(SupplementaryFactory factory, const std::string& kind, const std::string& identifier);
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                             const IndexPath& path);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(
      const std::string& kind, const std::string& identifier, const IndexPath& path);

  // --- Data ----------------------------------------------------------------------------
  virtual void reloadData();
  int numberOfSections();
  int numberOfItemsInSection(int section);

  void performBatchUpdates(const std::function<void()>& updates,
                           std::function<void(bool finished)> completion = {});
  void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void moveItemAtIndexPath(const IndexPath& from, const IndexPath& to);
  void insertSections(const IndexSet& sections);
  void deleteSections(const IndexSet& sections);
  void reloadSections(const IndexSet& sections);
  const rt::Status& lastUpdateStatus() const { return lastUpdateStatus_; }

  // --- Geometry and visible elements -----------------------------------------------------
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& path);
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryElementOfKind(
      const std::string& kind, const IndexPath& path);
  // `point` in the collection's bounds space (content coordinates).
  std::optional<IndexPath> indexPathForItemAtPoint(Point point);
  std::optional<IndexPath> indexPathForCell(const std::shared_ptr<CollectionViewCell>& cell);
  // The cell of a visible item; nothing for an item off screen.
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& path);
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind,
                                                                         const IndexPath& path);
  void scrollToItemAtIndexPath(const IndexPath& path, CollectionViewScrollPosition position, bool animated);

  // --- Selection ---------------------------------------------------------------------------
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
  // No delegate calls; nothing deselects all.
  void selectItemAtIndexPath(const std::optional<IndexPath>& path, bool animated,
                             CollectionViewScrollPosition position);
  void deselectItemAtIndexPath(const IndexPath& path, bool animated);

  // --- Test driver ------------------------------------------------------------------------
  // A tap on an item: shouldHighlight, shouldSelect, the deselection of the
  // item selected before (shouldDeselect, didDeselect; single selection),
  // didSelect. With multiple selection a tap on a selected item deselects it.
  bool tapItem(const IndexPath& path);
  // A finger that goes down and lifts on the same item (touches the cell
  // passes on, not taken over by a pan) taps it as tapItem does; the touches
  // still go on up the responder chain.
  void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesCancelled(const TouchSet& touches, const std::shared_ptr<Event>& event) override;

  // Called by the layout's invalidateLayout().
  void layoutWasInvalidated();
  void layoutSubviews() override;

 protected:
  void contentOffsetDidChange() override;
  void boundsSizeDidChange(Size oldSize) override;

 private:
  struct UpdateBatch {
    SectionUpdate changes{"item", "ui.CollectionView"};
    int depth = 0;
    bool reloadInstead = false;
  };
  using SupplementaryKey = std::pair<std::string, IndexPath>;

  std::shared_ptr<CollectionView> selfPtr();
  void ensureLoaded();
  std::vector<int> queryCounts(CollectionViewDataSource& dataSource);
  void prepareLayoutIfNeeded();
  void tile();
  void recycleCell(const IndexPath& path, const std::shared_ptr<CollectionViewCell>& cell);
  void recycleSupplementary(const SupplementaryKey& key, const std::shared_ptr<CollectionReusableView>& view);
  VisibleElements<IndexPath, CollectionViewCell>::Recycle cellRecycler();
  VisibleElements<SupplementaryKey, CollectionReusableView>::Recycle supplementaryRecycler();
  void beginUpdates();
  void endUpdates();
  void applyUpdates();
  void selectItem(const IndexPath& path);
  void deselectItem(const IndexPath& path);
  bool contains(const IndexPath& path) const;

  Layout layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::shared_ptr<View> backgroundView_;
  bool loaded_ = false;
  bool needsReload_ = true;
  bool layoutValid_ = false;
  bool tiling_ = false;
  std::vector<int> counts_;
  VisibleElements<IndexPath, CollectionViewCell> visibleCells_;
  VisibleElements<SupplementaryKey, CollectionReusableView> visibleSupplementary_;
  ReuseQueue<CollectionViewCell> cellQueue_;
  ReuseQueue<CollectionReusableView> supplementaryQueue_;
  UpdateBatch batch_;
  rt::Status lastUpdateStatus_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  std::set<IndexPath> selected_;
  std::optional<IndexPath> touchedItem_;  // where the finger now down went down
};

}  // namespace ui
