#include "platform/ui/scroll/TableRowMeasurer.h"

#include <algorithm>
#include <limits>

#include "platform/ui/scroll/TableView.h"

namespace ui {

void TableRowMeasurer::measureRows(TableView& table, const std::vector<IndexPath>& rows,
                                   bool keepVisibleContent) const {
  if (!usesEstimates()) return;
  const double anchor =
      keepVisibleContent ? visibleContentTop(table) : -std::numeric_limits<double>::infinity();
  const auto measured = table.layout_.measureEstimated(
      rows, anchor, [&table](const IndexPath& p) { return table.askRowHeight(p); });
  if (measured.rows == 0) return;
  table.applyContentSize();
  table.placeTableViews();
  if (measured.shiftAbove != 0)
    table.setContentOffset({table.contentOffset().x, table.contentOffset().y + measured.shiftAbove});
}

double TableRowMeasurer::visibleContentTop(const TableView& table) {
  // What shows is the rows in the bounds already measured; rows measured
  // above the first of them push it down. With none, the top edge holds.
  const Rect visible = table.bounds();
  for (const auto& path : table.layout_.rowsInBand(visible.minY(), visible.maxY()))
    if (!table.layout_.isEstimated(path)) return table.layout_.rectForRow(path, 0).minY();
  return visible.minY();
}

void TableRowMeasurer::measureVisibleRows(TableView& table) const {
  if (!usesEstimates()) return;
  const TableLayout& layout = table.layout_;
  // Each round measures at least one row, so this ends; rows measured
  // shorter than their estimate can bring more rows into view.
  for (;;) {
    const Rect visible = table.bounds();
    const auto rows = layout.rowsInBand(visible.minY(), visible.maxY());
    if (std::none_of(rows.begin(), rows.end(), [&layout](const IndexPath& p) { return layout.isEstimated(p); }))
      return;
    measureRows(table, rows, true);
  }
}

void TableRowMeasurer::scrollToRow(TableView& table, const IndexPath& path,
                                   TableViewScrollPosition position, bool animated) const {
  // With estimates, rows measured as they come into view move the row and
  // the content's end: aim again until the row stays where it was aimed.
  constexpr int kAims = 8;
  for (int aim = 0; aim < kAims; ++aim) {
    measureRows(table, {path}, false);
    const double y = offsetShowingRow(table, path, position);
    if (aim > 0 && y == table.contentOffset().y) return;
    table.setContentOffset({table.contentOffset().x, y}, animated && aim == 0);
    if (!usesEstimates()) return;
    table.tile();
  }
}

double TableRowMeasurer::offsetShowingRow(const TableView& table, const IndexPath& path,
                                          TableViewScrollPosition position) {
  const Rect row = table.layout_.rectForRow(path, table.widthForContent());
  const double height = table.bounds().size.height;
  const EdgeInsets in = table.contentInset();
  double y = table.contentOffset().y;
  switch (position) {
    case TableViewScrollPosition::Top: y = row.minY() - in.top; break;
    case TableViewScrollPosition::Middle:
      y = row.midY() - (height - in.top - in.bottom) / 2 - in.top;
      break;
    case TableViewScrollPosition::Bottom: y = row.maxY() - height + in.bottom; break;
    case TableViewScrollPosition::None:
      if (row.minY() < y + in.top) y = row.minY() - in.top;
      else if (row.maxY() > y + height - in.bottom) y = row.maxY() - height + in.bottom;
      break;
  }
  return std::clamp(y, table.minimumContentOffset().y, table.maximumContentOffset().y);
}

}  // namespace ui
