#pragma once

// TableViewDataSource: what a table view asks of the object that owns its
// data. Rows and cells are required; everything else is optional (default
// bodies give the platform's behaviour). Operations are named after their
// distinguishing keyword and take the asking table first. Held weakly by the
// table; called on the main thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {

class TableView;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;

  virtual int numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
  virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
  // A cell for the row, usually from dequeueReusableCellWithIdentifier.
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                               const IndexPath& indexPath) = 0;
  // An empty title stands for none.
  virtual std::string titleForHeaderInSection(TableView& /*tableView*/, int /*section*/) { return {}; }
  virtual std::string titleForFooterInSection(TableView& /*tableView*/, int /*section*/) { return {}; }

  // Rows are not editable unless the data source says so: a table whose
  // data source deletes nothing offers no swipe and no delete button.
  virtual bool canEditRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
    return false;
  }
  virtual bool canMoveRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
    return false;
  }
  // The index column down the right edge; empty for none.
  virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& /*tableView*/) {
    return {};
  }
  // The section a tap on an index title scrolls to.
  virtual int sectionForSectionIndexTitle(TableView& /*tableView*/, const std::string& /*title*/,
                                          int index) {
    return index;
  }
  // The user confirmed a deletion (or an insertion); the data source changes
  // its data and tells the table (deleteRowsAtIndexPaths...).
  virtual void commitEditingStyle(TableView& /*tableView*/, TableViewCellEditingStyle /*editingStyle*/,
                                  const IndexPath& /*indexPath*/) {}
  // The user moved a row; the table has already moved it on screen.
  virtual void moveRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*sourceIndexPath*/,
                                  const IndexPath& /*destinationIndexPath*/) {}
};

}  // namespace ui
