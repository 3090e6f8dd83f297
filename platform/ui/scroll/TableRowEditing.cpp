/*
 * Takes a table in and out of editing mode and carries one delete confirmation from its start to a
 * commit or a cancel. showDeleteConfirmation records the confirmation, and the button appears when
 * the table configures the cell and applyConfirmation matches its path; the button's handler leads
 * back to tapDeleteConfirmation. endDeleteConfirmation closes it and, after a swipe, tells the
 * delegate, while a reload uses dropConfirmation. A confirmation opened by a swipe holds editing_
 * true until it ends, so code that reads editing_ may have to check bySwipe as well.
 */
#include "platform/ui/scroll/TableRowEditing.h"

#include "platform/ui/scroll/TableView.h"

namespace ui {

bool TableRowEditing::canEditRow(TableView& table, const IndexPath& path) {
  auto ds = table.dataSource();
  return ds && ds->canEditRowAtIndexPath(table, path);
}

void TableRowEditing::setEditing(TableView& table, bool editing, bool animated) {
  // Must come before the comparison below. A swipe's confirmation has already set editing_ to
  // true, and ending it sets it back to false, so setEditing(true) during a swipe still goes on to
  // switch all visible cells.
  if (deleteConfirmation_) endDeleteConfirmation(table);
  if (editing == editing_) return;
  editing_ = editing;
  auto d = table.delegate();
  for (const auto& [path, cell] : table.visibleCells_.entries()) {
    if (editing)
      cell->setEditingStyle(d ? d->editingStyleForRowAtIndexPath(table, path)
                              : TableViewCellEditingStyle::Delete);
    // A row the data source refuses to edit stays out of editing while the table is in it. Rows
    // scrolled in later get the same treatment from applyEditing.
    cell->setEditing(editing && canEditRow(table, path), animated);
  }
}

bool TableRowEditing::canSwipeToDelete(TableView& table, const IndexPath& path) const {
  if (!table.layout_.contains(path) || editing_ || deleteConfirmation_ || !canEditRow(table, path))
    return false;
  auto d = table.delegate();
  return !d || d->editingStyleForRowAtIndexPath(table, path) == TableViewCellEditingStyle::Delete;
}

bool TableRowEditing::simulateSwipeToDelete(TableView& table, const IndexPath& path) {
  table.ensureLoaded();
  if (!table.layout_.contains(path) || editing_ || deleteConfirmation_ || !canEditRow(table, path))
    return false;
  // Keeps the table, and this object inside it, alive if a delegate callback releases the last
  // other reference.
  auto guard = table.shared_from_this();
  auto d = table.delegate();
  const auto style =
      d ? d->editingStyleForRowAtIndexPath(table, path) : TableViewCellEditingStyle::Delete;
  if (style != TableViewCellEditingStyle::Delete) return false;
  if (d) d->willBeginEditingRowAtIndexPath(table, path);
  // Set directly and not through setEditing, so the other visible cells keep their normal look.
  editing_ = true;
  showDeleteConfirmation(table, path, true);
  return true;
}

bool TableRowEditing::tapEditingControl(TableView& table, const IndexPath& path) {
  table.ensureLoaded();
  if (!editing_ || deleteConfirmation_ || !table.layout_.contains(path) || !canEditRow(table, path))
    return false;
  auto guard = table.shared_from_this();
  auto d = table.delegate();
  const auto style =
      d ? d->editingStyleForRowAtIndexPath(table, path) : TableViewCellEditingStyle::Delete;
  if (style == TableViewCellEditingStyle::Delete) {
    showDeleteConfirmation(table, path, false);
    return true;
  }
  if (style == TableViewCellEditingStyle::Insert) {
    // An insert needs no confirmation and is committed at once. Without a data source nothing is
    // committed, yet the tap still counts as handled.
    if (auto ds = table.dataSource()) ds->commitEditingStyle(table, style, path);
    return true;
  }
  return false;
}

void TableRowEditing::showDeleteConfirmation(TableView& table, const IndexPath& path,
                                             bool bySwipe) {
  auto d = table.delegate();
  const std::string title =
      d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(table, path) : "Delete";
  // Recorded before the cell is configured, because applyConfirmation compares the cell's path
  // with this one. A row out of view has no cell now and gets its button when tiling makes one.
  deleteConfirmation_ = DeleteConfirmation{path, title, bySwipe};
  if (auto cell = table.cellForRowAtIndexPath(path)) table.configureCell(cell, path);
}

bool TableRowEditing::tapDeleteConfirmation(TableView& table) {
  if (!deleteConfirmation_) return false;
  auto guard = table.shared_from_this();
  // Copied, because the commit may change rows and make followRows rewrite the stored path, or
  // reload and drop the confirmation altogether. In the second case the endDeleteConfirmation
  // below finds nothing and returns.
  const IndexPath path = deleteConfirmation_->path;
  if (auto ds = table.dataSource())
    ds->commitEditingStyle(table, TableViewCellEditingStyle::Delete, path);
  endDeleteConfirmation(table);
  return true;
}

bool TableRowEditing::cancelDeleteConfirmation(TableView& table) {
  if (!deleteConfirmation_) return false;
  endDeleteConfirmation(table);
  return true;
}

void TableRowEditing::endDeleteConfirmation(TableView& table) {
  if (!deleteConfirmation_) return;
  auto guard = table.shared_from_this();
  const DeleteConfirmation ended = *deleteConfirmation_;
  // Cleared before the delegate is called, so a callback that asks the table finds no
  // confirmation; the copy above still has the path and the origin.
  deleteConfirmation_.reset();
  if (auto cell = confirmingCell_.lock()) cell->setDeleteConfirmation(false);
  confirmingCell_.reset();
  // A confirmation from the row's editing control leaves the table in editing mode, so the
  // delegate hears of no end.
  if (!ended.bySwipe) return;
  editing_ = false;
  if (auto d = table.delegate()) d->didEndEditingRowAtIndexPath(table, ended.path);
}

std::optional<IndexPath> TableRowEditing::deleteConfirmationIndexPath() const {
  if (!deleteConfirmation_) return std::nullopt;
  return deleteConfirmation_->path;
}

std::string TableRowEditing::deleteConfirmationTitle() const {
  return deleteConfirmation_ ? deleteConfirmation_->title : std::string();
}

bool TableRowEditing::simulateMoveRow(TableView& table, const IndexPath& from,
                                      const IndexPath& to) {
  table.ensureLoaded();
  auto ds = table.dataSource();
  if (!editing_ || !ds || !table.layout_.contains(from) || !ds->canMoveRowAtIndexPath(table, from))
    return false;
  if (to.section < 0 || to.section >= table.layout_.numberOfSections()) return false;
  // Within its own section the row is taken out before it is put back, which leaves one place
  // fewer. With 3 rows, the target may be row 0 to 2 in the same section, but 0 to 3 in another
  // section of 3.
  const int room = table.layout_.numberOfRows(to.section) - (to.section == from.section ? 1 : 0);
  if (to.row < 0 || to.row > room) return false;
  auto guard = table.shared_from_this();
  // The data source moves its data first, since the table reads the row counts from it again when
  // it applies the move.
  ds->moveRowAtIndexPath(table, from, to);
  table.moveRowAtIndexPath(from, to);
  return true;
}

void TableRowEditing::dropConfirmation() {
  if (!deleteConfirmation_) return;
  // reloadData calls this before it queues the cells, so the cell goes for reuse without its
  // delete button.
  if (auto cell = confirmingCell_.lock()) cell->setDeleteConfirmation(false);
  if (deleteConfirmation_->bySwipe) editing_ = false;
  deleteConfirmation_.reset();
}

void TableRowEditing::followRows(
    const std::function<std::optional<IndexPath>(const IndexPath&)>& newPath) {
  if (!deleteConfirmation_) return;
  if (auto moved = newPath(deleteConfirmation_->path)) deleteConfirmation_->path = *moved;
}

void TableRowEditing::applyEditing(TableView& table, TableViewCell& cell,
                                   const IndexPath& path) const {
  // A swipe turns editing_ on but should show only the delete button, so cells configured
  // meanwhile stay out of the editing look.
  const bool swiping = deleteConfirmation_ && deleteConfirmation_->bySwipe;
  if (editing_ && !swiping) {
    auto d = table.delegate();
    cell.setEditingStyle(d ? d->editingStyleForRowAtIndexPath(table, path)
                           : TableViewCellEditingStyle::Delete);
    cell.setEditing(canEditRow(table, path));
  } else {
    cell.setEditing(false);
  }
}

void TableRowEditing::applyConfirmation(TableView& table,
                                        const std::shared_ptr<TableViewCell>& cell,
                                        const IndexPath& path) {
  if (deleteConfirmation_ && deleteConfirmation_->path == path) {
    // Held weakly, because the table owns the cell and a strong reference in the cell's handler
    // would keep both alive.
    std::weak_ptr<TableView> weakTable =
        std::static_pointer_cast<TableView>(table.shared_from_this());
    cell->setDeleteConfirmation(true, deleteConfirmation_->title, [weakTable] {
      if (auto shown = weakTable.lock()) shown->tapDeleteConfirmation();
    });
    confirmingCell_ = cell;
  } else {
    // Needed for reused cells, which may still show the button of an earlier row.
    cell->setDeleteConfirmation(false);
  }
}

}  // namespace ui
