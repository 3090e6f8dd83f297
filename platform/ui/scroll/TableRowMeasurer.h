#pragma once

// TableRowMeasurer: a table view's estimated row heights. It keeps the
// estimate (above 0 turns estimates on), asks for a row's real height when
// the row comes into the visible bounds or is aimed at, keeps what shows in
// place while rows above it change height, and aims scrolls to a row again
// until measuring stops moving it. The heights themselves live in the
// table's TableLayout. Owned by its TableView, which it reaches through the
// table passed to each call; main thread only. Nothing here fails.

#include <vector>

#include "platform/ui/scroll/IndexPath.h"

namespace ui {

class TableView;
enum class TableViewScrollPosition;

class TableRowMeasurer {
 public:
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double height) { estimatedRowHeight_ = height; }
  bool usesEstimates() const { return estimatedRowHeight_ > 0; }

  // Measures the estimated rows among `rows`; keepVisibleContent moves the
  // content offset by the change of rows above the visible bounds.
  void measureRows(TableView& table, const std::vector<IndexPath>& rows, bool keepVisibleContent) const;
  // Until every row in the visible bounds has its real height.
  void measureVisibleRows(TableView& table) const;
  // Scrolls so the row (which must exist) shows at the position.
  void scrollToRow(TableView& table, const IndexPath& path, TableViewScrollPosition position,
                   bool animated) const;

 private:
  // The content y that must stay in place while rows in sight are measured.
  static double visibleContentTop(const TableView& table);
  static double offsetShowingRow(const TableView& table, const IndexPath& path,
                                 TableViewScrollPosition position);

  double estimatedRowHeight_ = 0;
};

}  // namespace ui
