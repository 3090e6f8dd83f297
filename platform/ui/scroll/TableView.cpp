/*
 * Shows a data source's rows as cells in a scroll view, with cells and section views made only for
 * what is in the visible bounds. Setters mark the table as stale, and the next layout pass or
 * query runs reloadData, which builds layout_ and tiles. Scrolling tiles again through
 * contentOffsetDidChange. Row and section edits gather in batch_ until the outermost endUpdates,
 * when applyUpdates carries cells, selection and confirmation over to their new paths. tiling_
 * keeps callbacks made during a tile from starting another tile or a reload.
 */
#include "platform/ui/scroll/TableView.h"

#include <algorithm>

#include "platform/runtime/log/Log.h"
#include "platform/ui/scroll/TableRowTouches.h"

namespace ui {

namespace {

std::string pathText(const IndexPath& p) {
  return "[" + std::to_string(p.section) + ", " + std::to_string(p.row) + "]";
}

}  // namespace

// --- Creation and configuration ----------------------------------------------------

void TableView::initWithFrame(const Rect& frame) { initWithFrame(frame, TableViewStyle::Plain); }

void TableView::initWithFrame(const Rect& frame, TableViewStyle style) {
  style_ = style;
  ScrollView::initWithFrame(frame);
  setAlwaysBounceVertical(true);
  // The table must already be held by a shared_ptr here, because selfPtr relies on
  // shared_from_this.
  rowTouches_ = TableRowTouches::attach(selfPtr());
  if (style == TableViewStyle::Grouped) {
    sectionHeaderHeight_ = kGroupedSectionHeight;
    sectionFooterHeight_ = kGroupedSectionHeight;
    setBackgroundColor(Color::groupTableViewBackground());
  } else {
    setBackgroundColor(Color::whiteColor());
  }
}

std::shared_ptr<TableView> TableView::selfPtr() {
  return std::static_pointer_cast<TableView>(shared_from_this());
}

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  setNeedsReload();
}

std::shared_ptr<TableViewDelegate> TableView::delegate() const {
  // The scroll view stores the delegate, so a delegate that is no TableViewDelegate comes out null
  // here, like having none. Callers check for that and use defaults.
  return std::dynamic_pointer_cast<TableViewDelegate>(ScrollView::delegate());
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
  ScrollView::setDelegate(delegate);
  setNeedsReload();
}

void TableView::setRowHeight(double height) {
  rowHeight_ = height;
  setNeedsReload();
}

void TableView::setEstimatedRowHeight(double height) {
  rowMeasurer_.setEstimatedRowHeight(height);
  setNeedsReload();
}

void TableView::setSectionHeaderHeight(double height) {
  sectionHeaderHeight_ = height;
  setNeedsReload();
}

void TableView::setSectionFooterHeight(double height) {
  sectionFooterHeight_ = height;
  setNeedsReload();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  applySeparators();
}

void TableView::setSeparatorColor(const Color& color) {
  separatorColor_ = color;
  applySeparators();
}

void TableView::applySeparators() {
  // Reaches only the cells now on the table; configureCell gives the separator to those made
  // later.
  for (const auto& cell : visibleCells_.views()) cell->setSeparator(separatorStyle_, separatorColor_);
}

void TableView::setSeparatorInset(const EdgeInsets& insets) { separatorInset_ = insets; }

void TableView::setBackgroundView(const std::shared_ptr<View>& view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = view;
  if (view) {
    view->setFrame(bounds());
    insertSubview(view, 0);
  }
}

void TableView::setTableHeaderView(const std::shared_ptr<View>& view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = view;
  if (view) addSubview(view);
  layout_.setTableHeaderHeight(view ? view->frame().height() : 0);
  if (!loaded_) return;
  placeTableViews();
  applyContentSize();
  // Section views are made afresh once the table header has pushed the sections up or down.
  // setTableFooterView needs no such step, since its view lies below the last section.
  sectionViews_.clear();
  tile();
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = view;
  if (view) addSubview(view);
  layout_.setTableFooterHeight(view ? view->frame().height() : 0);
  if (!loaded_) return;
  placeTableViews();
  applyContentSize();
  tile();
}

const std::vector<std::string>& TableView::sectionIndexTitles() {
  ensureLoaded();
  return sectionIndexTitles_;
}

void TableView::reloadSectionIndexTitles() {
  auto ds = dataSource();
  sectionIndexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
}

// --- Loading ---------------------------------------------------------------------

void TableView::setNeedsReload() {
  // Only a mark, so several setters in a row cost one reload, at the next layout pass or at the
  // first query that needs the data.
  needsReload_ = true;
  setNeedsLayout();
}

void TableView::ensureLoaded() {
  // While tiling, a data source or delegate that queries the table is answered from the current
  // layout and starts no reload.
  if (needsReload_ && !tiling_) reloadData();
}

void TableView::reloadData() {
  // A tile in progress is still using the layout and the visible cells, so a reload asked for by
  // one of its callbacks waits for the next layout pass.
  if (tiling_) {
    setNeedsReload();
    return;
  }
  auto guard = shared_from_this();
  rowEditing_.dropConfirmation();
  visibleCells_.recycleAll(recycler());
  sectionViews_.clear();
  selected_.clear();
  // Selected paths and pending changes name rows of the old data, so both are dropped. The batch's
  // depth stays, so that endUpdates calls still to come balance their beginUpdates.
  batch_.changes.clear();

  auto ds = dataSource();
  layout_ = ds ? loadLayout(*ds)
               : TableLayout(tableHeaderView_ ? tableHeaderView_->frame().height() : 0, {},
                             tableFooterView_ ? tableFooterView_->frame().height() : 0);
  sectionIndexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
  // Must be true before the calls below, as tile returns at once until then.
  loaded_ = true;
  needsReload_ = false;
  applyContentSize();
  placeTableViews();
  tile();
}

// Builds a new layout and leaves layout_ alone, so applyUpdates can compare the old with the new.
// The section titles, however, are replaced at once. Negative counts from the data source are
// taken as 0.
TableLayout TableView::loadLayout(TableViewDataSource& ds) {
  const int sections = std::max(0, ds.numberOfSectionsInTableView(*this));
  std::vector<std::string> headerTitles(sections), footerTitles(sections);
  std::vector<TableLayout::Section> list(sections);
  for (int s = 0; s < sections; ++s) {
    headerTitles[s] = ds.titleForHeaderInSection(*this, s);
    footerTitles[s] = ds.titleForFooterInSection(*this, s);
    list[s].headerHeight = headerHeightFor(s, headerTitles[s]);
    list[s].footerHeight = footerHeightFor(s, footerTitles[s]);
    const int rows = std::max(0, ds.numberOfRowsInSection(*this, s));
    // With estimates the delegate is asked for no row height here: a section of 1000 rows gets
    // 1000 copies of the estimate, each marked to be measured when it comes into view or is asked
    // for.
    if (usesEstimates()) {
      list[s].rowHeights.assign(rows, rowMeasurer_.estimatedRowHeight());
      list[s].estimated.assign(rows, true);
      continue;
    }
    list[s].rowHeights.resize(rows);
    for (int r = 0; r < rows; ++r) list[s].rowHeights[r] = askRowHeight({s, r});
  }
  sectionViews_.setTitles(std::move(headerTitles), std::move(footerTitles));
  return TableLayout(tableHeaderView_ ? tableHeaderView_->frame().height() : 0, std::move(list),
                     tableFooterView_ ? tableFooterView_->frame().height() : 0);
}

double TableView::askRowHeight(const IndexPath& path) {
  std::optional<double> h;
  if (auto d = delegate()) h = d->heightForRowAtIndexPath(*this, path);
  // The delegate's height wins over rowHeight_, and a negative one becomes 0, which leaves the row
  // without a cell.
  return std::max(0.0, h.value_or(rowHeight_));
}

double TableView::headerHeightFor(int section, const std::string& title) {
  const bool grouped = style_ == TableViewStyle::Grouped;
  if (auto d = delegate())
    if (auto h = d->heightForHeaderInSection(*this, section); h && !(grouped && *h == 0))
      return std::max(0.0, *h);
  // The first grouped section has its own height, whatever sectionHeaderHeight_ is set to.
  if (grouped) return section == 0 ? kGroupedFirstHeaderHeight : sectionHeaderHeight_;
  // A plain section with neither a title nor a height from the delegate gets 0, and the delegate
  // is then never asked for its header view.
  return title.empty() ? 0 : sectionHeaderHeight_;
}

double TableView::footerHeightFor(int section, const std::string& title) {
  const bool grouped = style_ == TableViewStyle::Grouped;
  if (auto d = delegate())
    if (auto h = d->heightForFooterInSection(*this, section); h && !(grouped && *h == 0))
      return std::max(0.0, *h);
  // Footers follow the rules of headerHeightFor, but the first section is no exception here.
  if (grouped) return sectionFooterHeight_;
  return title.empty() ? 0 : sectionFooterHeight_;
}

int TableView::numberOfSections() {
  ensureLoaded();
  return layout_.numberOfSections();
}

int TableView::numberOfRowsInSection(int section) {
  ensureLoaded();
  return layout_.numberOfRows(section);
}

// --- Layout and tiling --------------------------------------------------------------

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  ensureLoaded();
  placeTableViews();
  tile();
}

void TableView::contentOffsetDidChange() {
  if (loaded_) tile();
}

void TableView::boundsSizeDidChange(Size oldSize) {
  ScrollView::boundsSizeDidChange(oldSize);
  if (!loaded_) return;
  applyContentSize();
  placeTableViews();
  tile();
}

void TableView::applyContentSize() { setContentSize({widthForContent(), layout_.contentHeight()}); }

// Sets position and width and keeps each view's own height. layout_ took those heights when the
// view was set or the data loaded, so a view that grows later needs to be set again, or a reload,
// before the rows make room for it.
void TableView::placeTableViews() {
  const double width = widthForContent();
  if (tableHeaderView_)
    tableHeaderView_->setFrame(RectMake(0, 0, width, tableHeaderView_->frame().height()));
  if (tableFooterView_)
    tableFooterView_->setFrame(
        RectMake(0, layout_.tableFooterTop(), width, tableFooterView_->frame().height()));
}

void TableView::tile() {
  if (!loaded_ || tiling_) return;
  auto guard = shared_from_this();
  // Measuring rows can move the content offset, which calls tile again through
  // contentOffsetDidChange; the flag makes that inner call return.
  tiling_ = true;
  rowMeasurer_.measureVisibleRows(*this);
  // Read after measuring, which may have moved the offset and so changed what is in view.
  const Rect visible = bounds();
  // The bounds move with the content offset, so following them holds the background still while
  // the rows scroll over it.
  if (backgroundView_) backgroundView_->setFrame(visible);
  tileCells(visible);
  sectionViews_.tile(*this, layout_, visible);
  tiling_ = false;
}

void TableView::tileCells(const Rect& visible) {
  const auto wanted = layout_.rowsInBand(visible.minY(), visible.maxY());
  const std::set<IndexPath> keep(wanted.begin(), wanted.end());
  // Rows that left go first, so that the rows coming in can reuse their cells.
  visibleCells_.recycleUnless([&keep](const IndexPath& p) { return keep.count(p) > 0; }, recycler());
  auto d = delegate();
  for (const auto& path : wanted) {
    if (auto shown = visibleCells_.find(path)) {
      // A cell already shown only gets its frame. It is not configured again and the delegate gets
      // no second willDisplayCell.
      shown->setFrame(layout_.rectForRow(path, widthForContent()));
      continue;
    }
    auto cell = makeCell(path);
    // Entered before it is configured, so a delegate asked about the row along the way can already
    // find the cell.
    visibleCells_.insert(path, cell);
    configureCell(cell, path);
    cell->setNeedsLayout();
    // Laid out before it joins the table, so willDisplayCell gets a cell whose subviews are in
    // place.
    cell->layoutIfNeeded();
    // New cells go to the back, just above the background view if there is one, which keeps
    // section headers and the other subviews in front of them.
    if (backgroundView_ && backgroundView_->superview().get() == this)
      insertSubviewAboveSubview(cell, backgroundView_);
    else
      insertSubview(cell, 0);
    if (d) d->willDisplayCell(*this, cell, path);
  }
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& path) {
  std::shared_ptr<TableViewCell> cell;
  if (auto ds = dataSource()) cell = ds->cellForRowAtIndexPath(*this, path);
  if (!cell) {
    rt::Log::error("TableView: the data source gave no cell for row {}", pathText(path));
    cell = TableViewCell::create(TableViewCellStyle::Default, {});
  }
  return cell;
}

// Gives a cell all that depends on its row, both for a cell just made and for one whose delete
// confirmation opens. A reused cell still carries the state of its last row, so selection, editing
// and confirmation are set here even when they are off.
void TableView::configureCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& path) {
  auto d = delegate();
  cell->setFrame(layout_.rectForRow(path, widthForContent()));
  cell->setSelected(selected_.count(path) > 0);
  cell->setSeparator(separatorStyle_, separatorColor_);
  if (d) {
    cell->setIndentationLevel(d->indentationLevelForRowAtIndexPath(*this, path));
    cell->setShouldIndentWhileEditing(d->shouldIndentWhileEditingRowAtIndexPath(*this, path));
  }
  rowEditing_.applyEditing(*this, *cell, path);
  std::weak_ptr<TableView> weakTable = selfPtr();
  std::weak_ptr<TableViewCell> weakCell = cell;
  // Looks up the row when the button is tapped, because inserts, deletes and moves give a cell a
  // new path without configuring it again. A path captured here would go stale. Both references
  // are weak, so the handler keeps neither the cell nor the table alive.
  cell->setAccessoryButtonHandler([weakTable, weakCell] {
    auto table = weakTable.lock();
    auto shown = weakCell.lock();
    if (!table || !shown) return;
    if (auto p = table->indexPathForCell(shown)) table->tapAccessoryButton(*p);
  });
  rowEditing_.applyConfirmation(*this, cell, path);
}

VisibleElements<IndexPath, TableViewCell>::Recycle TableView::recycler() {
  // Captures the table by plain pointer, so the function must not be kept beyond the call it is
  // made for.
  return [this](const IndexPath& path, const std::shared_ptr<TableViewCell>& cell) { recycle(path, cell); };
}

void TableView::recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  // Queued before the delegate is told, so by then the cell is off the table and open to reuse.
  cellQueue_.enqueue(cell->reuseIdentifier(), cell);
  if (auto d = delegate()) d->didEndDisplayingCell(*this, cell, path);
}

// --- Geometry ---------------------------------------------------------------------

Rect TableView::rectForSection(int section) {
  ensureLoaded();
  return layout_.rectForSection(section, widthForContent());
}

Rect TableView::rectForHeaderInSection(int section) {
  ensureLoaded();
  return layout_.rectForHeader(section, widthForContent());
}

Rect TableView::rectForFooterInSection(int section) {
  ensureLoaded();
  return layout_.rectForFooter(section, widthForContent());
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) {
  ensureLoaded();
  // The row gets its real height before the answer, with the visible content held in place. Only
  // this row is measured, so its top may still rest on estimates: after ten rows estimated at 44
  // with nothing else above, a row of real height 60 is reported at y 440.
  if (layout_.isEstimated(path)) {
    rowMeasurer_.measureRows(*this, {path}, true);
    tile();
  }
  return layout_.rectForRow(path, widthForContent());
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
  ensureLoaded();
  // The right edge is outside: at a width of 320, x 319.5 can hit a row and x 320 can't.
  if (point.x < 0 || point.x >= widthForContent()) return std::nullopt;
  return layout_.rowAt(point.y);
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) {
  ensureLoaded();
  return layout_.rowsInBand(rect.minY(), rect.maxY());
}

std::optional<IndexPath> TableView::indexPathForCell(const std::shared_ptr<TableViewCell>& cell) {
  ensureLoaded();
  return visibleCells_.keyOf(cell);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) {
  ensureLoaded();
  // Null for a row out of view, even when the row exists.
  return visibleCells_.find(path);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  ensureLoaded();
  return visibleCells_.views();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  ensureLoaded();
  return visibleCells_.keys();
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
  ensureLoaded();
  return sectionViews_.header(section);
}

std::shared_ptr<View> TableView::footerViewForSection(int section) {
  ensureLoaded();
  return sectionViews_.footer(section);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position,
                                       bool animated) {
  ensureLoaded();
  // Checked here because scrollToRow in the measurer requires a row that exists.
  if (!layout_.contains(path)) {
    rt::Log::error("TableView: cannot scroll to row {}, which does not exist", pathText(path));
    return;
  }
  rowMeasurer_.scrollToRow(*this, path, position, animated);
}

// --- Cells ----------------------------------------------------------------------------

void TableView::registerClass(CellFactory factory, const std::string& identifier) {
  cellQueue_.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
  bool reused = false;
  auto cell = cellQueue_.dequeue(identifier, &reused);
  // Only a cell from the queue is reset; one fresh from its factory has nothing to clear.
  if (cell && reused) cell->prepareForReuse();
  return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier, const IndexPath& path) {
  // This form insists on a registered identifier, while the one without a path leaves that to the
  // queue.
  if (!cellQueue_.isRegistered(identifier)) {
    rt::Log::error("TableView: no cell class registered for the identifier \"{}\"", identifier);
    return nullptr;
  }
  auto cell = dequeueReusableCellWithIdentifier(identifier);
  // Sized before the data source fills it in, so content can be fitted to the row's real width.
  if (cell) cell->setFrame(layout_.rectForRow(path, widthForContent()));
  return cell;
}

void TableView::registerHeaderFooterClass(HeaderFooterFactory factory, const std::string& identifier) {
  headerFooterQueue_.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
  bool reused = false;
  auto view = headerFooterQueue_.dequeue(identifier, &reused);
  if (view && reused) view->prepareForReuse();
  return view;
}

// --- Updates ---------------------------------------------------------------------------

void TableView::beginUpdates() {
  // Calls nest, and only the outermost decides. If the table isn't loaded or is already stale,
  // layout_ is no valid starting point for the changes, so the batch ends in a full reload.
  if (batch_.depth++ == 0) batch_.reloadInstead = !loaded_ || needsReload_;
}

void TableView::endUpdates() {
  // An endUpdates without its beginUpdates is ignored, which keeps the depth from going below 0.
  if (batch_.depth == 0) return;
  if (--batch_.depth == 0) applyUpdates();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                       TableViewRowAnimation animation) {
  lastRowAnimation_ = animation;
  // Each edit opens its own batch. Alone, the depth goes 0, 1, 0 and the edit applies at once;
  // inside a caller's batch it goes 1, 2, 1 and waits. Either way the data source must hold the
  // new data by the time the outermost endUpdates runs.
  beginUpdates();
  batch_.changes.insertRows(paths);
  endUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                       TableViewRowAnimation animation) {
  lastRowAnimation_ = animation;
  beginUpdates();
  batch_.changes.deleteRows(paths);
  endUpdates();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                       TableViewRowAnimation animation) {
  lastRowAnimation_ = animation;
  beginUpdates();
  batch_.changes.reloadRows(paths);
  endUpdates();
}

void TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
  beginUpdates();
  batch_.changes.moveRow(from, to);
  endUpdates();
}

void TableView::insertSections(const IndexSet& sections, TableViewRowAnimation animation) {
  lastRowAnimation_ = animation;
  beginUpdates();
  batch_.changes.insertSections(sections);
  endUpdates();
}

void TableView::deleteSections(const IndexSet& sections, TableViewRowAnimation animation) {
  lastRowAnimation_ = animation;
  beginUpdates();
  batch_.changes.deleteSections(sections);
  endUpdates();
}

void TableView::reloadSections(const IndexSet& sections, TableViewRowAnimation animation) {
  lastRowAnimation_ = animation;
  beginUpdates();
  batch_.changes.reloadSections(sections);
  endUpdates();
}

void TableView::applyUpdates() {
  auto guard = shared_from_this();
  SectionUpdate changes = batch_.changes;
  // Taken out before any callback runs, so updates begun by the data source or the delegate start
  // from an empty batch.
  batch_.changes.clear();
  auto ds = dataSource();
  if (batch_.reloadInstead || !ds) {
    reloadData();
    return;
  }
  TableLayout fresh = loadLayout(*ds);
  auto mapping = changes.resolve(layout_.rowCounts(), fresh.rowCounts());
  lastUpdateStatus_ = mapping.status();
  // When the changes can't be matched to the old and new row counts, a full reload brings the
  // table back in line with its data source, at the cost of the selection.
  if (!mapping.ok()) {
    rt::Log::error("TableView: {}; reloading all data", mapping.status().message());
    reloadData();
    return;
  }
  if (usesEstimates())
    fresh.keepMeasuredHeights(layout_, [&mapping](const IndexPath& p) { return mapping->newIndexPath(p); });
  // Replaced only now, since the old layout was needed for its row counts and its measured
  // heights.
  layout_ = std::move(fresh);

  // Cells follow their rows; cells of deleted and reloaded rows are queued.
  visibleCells_.remap([&mapping](const IndexPath& p) { return mapping->newIndexPath(p); }, recycler());
  // Cells, selection and confirmation must all have their new paths before tile runs. After an
  // insert at [0, 0], the cell of [0, 3] is kept under [0, 4], and tile only has to move its
  // frame.
  selected_ = mapping->newIndexPaths(selected_);
  rowEditing_.followRows([&mapping](const IndexPath& p) { return mapping->newIndexPath(p); });

  // Section views are keyed by index, and both indexes and titles may have changed, so all are
  // asked for again.
  sectionViews_.clear();
  applyContentSize();
  placeTableViews();
  tile();
}

// --- Selection -----------------------------------------------------------------------------

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  // With several rows selected this is the first in path order, not the one selected last.
  return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
  // A copy, which lets callers deselect rows while they loop over it.
  return {selected_.begin(), selected_.end()};
}

void TableView::selectRow(const IndexPath& path) {
  selected_.insert(path);
  // A row out of view only has its path recorded; configureCell shows the selection when the row
  // gets a cell.
  if (auto cell = visibleCells_.find(path)) cell->setSelected(true);
}

void TableView::deselectRow(const IndexPath& path) {
  selected_.erase(path);
  if (auto cell = visibleCells_.find(path)) cell->setSelected(false);
}

// Selecting from code sends the delegate no selection callbacks; those come from tapRow. No path
// clears the whole selection, and a path that doesn't exist changes nothing.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated,
                                     TableViewScrollPosition position) {
  ensureLoaded();
  if (!path) {
    for (const auto& p : indexPathsForSelectedRows()) deselectRow(p);
    return;
  }
  if (!layout_.contains(*path)) return;
  if (!allowsMultipleSelection_)
    for (const auto& p : indexPathsForSelectedRows())
      if (p != *path) deselectRow(p);
  selectRow(*path);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool) { deselectRow(path); }

bool TableView::tapRow(const IndexPath& path) {
  ensureLoaded();
  if (!layout_.contains(path)) return false;
  // While a delete confirmation shows, a tap on any existing row only cancels it and selects
  // nothing.
  if (rowEditing_.isConfirming()) {
    cancelDeleteConfirmation();
    return false;
  }
  if (!allowsSelection_ || (rowEditing_.isEditing() && !allowsSelectionDuringEditing_))
    return false;
  auto guard = shared_from_this();
  auto d = delegate();
  if (d && !d->shouldHighlightRowAtIndexPath(*this, path)) return false;
  // The highlight goes on and off within the tap, with the delegate told of each. A row without a
  // cell skips both but can still be selected.
  if (auto cell = cellForRowAtIndexPath(path)) {
    cell->setHighlighted(true);
    if (d) d->didHighlightRowAtIndexPath(*this, path);
    cell->setHighlighted(false);
    if (d) d->didUnhighlightRowAtIndexPath(*this, path);
  }
  if (allowsMultipleSelection_ && selected_.count(path)) {
    // The delegate may refuse by giving nothing, or name another row to deselect instead.
    auto target = d ? d->willDeselectRowAtIndexPath(*this, path) : std::optional<IndexPath>(path);
    if (!target) return false;
    deselectRow(*target);
    if (d) d->didDeselectRowAtIndexPath(*this, *target);
    return true;
  }
  auto target = d ? d->willSelectRowAtIndexPath(*this, path) : std::optional<IndexPath>(path);
  // The delegate may send the selection to another row, and its callbacks may have reloaded the
  // table, so the target is checked against the layout as it is now.
  if (!target || !layout_.contains(*target)) return false;
  if (!allowsMultipleSelection_) {
    for (const auto& old : indexPathsForSelectedRows()) {
      if (old == *target) continue;
      auto gone = d ? d->willDeselectRowAtIndexPath(*this, old) : std::optional<IndexPath>(old);
      // An old row the delegate won't let go stays selected beside the new one, even with multiple
      // selection off.
      if (!gone) continue;
      deselectRow(*gone);
      if (d) d->didDeselectRowAtIndexPath(*this, *gone);
    }
  }
  selectRow(*target);
  if (d) d->didSelectRowAtIndexPath(*this, *target);
  return true;
}

// Rows are tapped here; the touches still go on up the responder chain.
void TableView::touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  rowTouches_->touchesBegan(touches);
  ScrollView::touchesBegan(touches, event);
}

void TableView::touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  rowTouches_->touchesMoved(touches);
  ScrollView::touchesMoved(touches, event);
}

void TableView::touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  // A tap runs delegate code that may release the table, and the scroll view's own handling still
  // has to follow.
  auto guard = shared_from_this();
  rowTouches_->touchesEnded(touches);
  ScrollView::touchesEnded(touches, event);
}

void TableView::touchesCancelled(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  rowTouches_->touchesCancelled();
  ScrollView::touchesCancelled(touches, event);
}

bool TableView::tapAccessoryButton(const IndexPath& path) {
  auto cell = cellForRowAtIndexPath(path);
  if (!cell) return false;
  // A cell in editing mode shows its other accessory, so that one decides. Only the two detail
  // types act as buttons; for the rest the answer is false and the delegate isn't called.
  const auto type = cell->isEditing() ? cell->editingAccessoryType() : cell->accessoryType();
  if (type != TableViewCellAccessoryType::DetailDisclosureButton &&
      type != TableViewCellAccessoryType::DetailButton)
    return false;
  auto guard = shared_from_this();
  if (auto d = delegate()) d->accessoryButtonTappedForRowWithIndexPath(*this, path);
  return true;
}

// --- Editing (TableRowEditing) ---------------------------------------------------------------

void TableView::setEditing(bool editing, bool animated) {
  rowEditing_.setEditing(*this, editing, animated);
}

bool TableView::canSwipeToDelete(const IndexPath& path) {
  return rowEditing_.canSwipeToDelete(*this, path);
}

bool TableView::simulateSwipeToDelete(const IndexPath& path) {
  return rowEditing_.simulateSwipeToDelete(*this, path);
}

bool TableView::tapEditingControl(const IndexPath& path) {
  return rowEditing_.tapEditingControl(*this, path);
}

bool TableView::tapDeleteConfirmation() { return rowEditing_.tapDeleteConfirmation(*this); }

bool TableView::cancelDeleteConfirmation() { return rowEditing_.cancelDeleteConfirmation(*this); }

std::optional<IndexPath> TableView::deleteConfirmationIndexPath() const {
  return rowEditing_.deleteConfirmationIndexPath();
}

std::string TableView::deleteConfirmationTitle() const {
  return rowEditing_.deleteConfirmationTitle();
}

bool TableView::simulateMoveRow(const IndexPath& from, const IndexPath& to) {
  return rowEditing_.simulateMoveRow(*this, from, to);
}

bool TableView::tapSectionIndexTitle(int index) {
  // Copied, because the data source call below may cause a reload that replaces the list. The call
  // also loads the table, so layout_ is ready for the checks that follow.
  const auto titles = sectionIndexTitles();
  auto ds = dataSource();
  if (!ds || index < 0 || index >= static_cast<int>(titles.size())) return false;
  const int section = ds->sectionForSectionIndexTitle(*this, titles[index], index);
  // Titles and sections need not match one to one, so the section the data source names is checked
  // on its own.
  if (section < 0 || section >= layout_.numberOfSections()) return false;
  // Puts the section's top just below the top inset, then holds it within the scroll range. A
  // section at 900 with an inset of 64 aims at 836; if the largest offset is 700, the table stops
  // at 700.
  const double y = layout_.rectForSection(section, widthForContent()).minY() - contentInset().top;
  setContentOffset({contentOffset().x,
                    std::clamp(y, minimumContentOffset().y, maximumContentOffset().y)});
  return true;
}

}  // namespace ui
