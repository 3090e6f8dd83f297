#pragma once

// TableRowEditing: a table view's editing. It keeps editing mode and the one
// delete confirmation a row may show (from a swipe, which also turns editing
// mode on until the confirmation ends, or from the row's editing control),
// gives cells their editing and confirmation state, and runs the drivers
// that swipe, tap the editing control or the delete button, cancel, and move
// rows. Owned by its TableView, which it reaches through the table passed to
// each call; main thread only. Refused actions answer false.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/scroll/IndexPath.h"

namespace ui {

class TableView;
class TableViewCell;

class TableRowEditing {
 public:
  bool isEditing() const { return editing_; }
  // Ends a confirmation without a commit first.
  void setEditing(TableView& table, bool editing, bool animated);

  bool canSwipeToDelete(TableView& table, const IndexPath& path) const;
  bool simulateSwipeToDelete(TableView& table, const IndexPath& path);
  bool tapEditingControl(TableView& table, const IndexPath& path);
  bool tapDeleteConfirmation(TableView& table);
  bool cancelDeleteConfirmation(TableView& table);
  bool simulateMoveRow(TableView& table, const IndexPath& from, const IndexPath& to);

  bool isConfirming() const { return deleteConfirmation_.has_value(); }
  std::optional<IndexPath> deleteConfirmationIndexPath() const;
  std::string deleteConfirmationTitle() const;

  // The table reloads: the confirmation goes without a word to the delegate
  // (a swipe's editing mode with it).
  void dropConfirmation();
  // The rows moved: the confirmation follows its row.
  void followRows(const std::function<std::optional<IndexPath>(const IndexPath&)>& newPath);
  // A cell shown for `path`: its editing state, then (after the table's own
  // settings) its delete confirmation.
  void applyEditing(TableView& table, TableViewCell& cell, const IndexPath& path) const;
  void applyConfirmation(TableView& table, const std::shared_ptr<TableViewCell>& cell,
                         const IndexPath& path);

 private:
  struct DeleteConfirmation {
    IndexPath path;
    std::string title;
    bool bySwipe = false;
  };

  static bool canEditRow(TableView& table, const IndexPath& path);
  void showDeleteConfirmation(TableView& table, const IndexPath& path, bool bySwipe);
  void endDeleteConfirmation(TableView& table);

  bool editing_ = false;
  std::optional<DeleteConfirmation> deleteConfirmation_;
  std::weak_ptr<TableViewCell> confirmingCell_;
};

}  // namespace ui
