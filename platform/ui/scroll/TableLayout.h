#pragma once

// TableLayout: the vertical geometry of a table view's content: the table
// header view, then per section its header, rows and footer, then the table
// footer view. Built from heights (asked of the delegate by the table) and
// answering rects, content height and which rows lie in a band of y. A row
// may hold an estimate in place of its height until the table measures it.
// A plain value owned by its TableView; main thread only like the table.

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/scroll/IndexPath.h"

namespace ui {

class TableLayout {
 public:
  struct Section {
    double headerHeight = 0;
    double footerHeight = 0;
    std::vector<double> rowHeights;
    // One per row, true while the row's height is an estimate; empty when
    // every height is real.
    std::vector<bool> estimated;
  };
  using AskHeight = std::function<double(const IndexPath&)>;
  using NewPath = std::function<std::optional<IndexPath>(const IndexPath&)>;
  struct Measured {
    int rows = 0;
    // How far the content at `anchorY` moved: the changes of the measured
    // rows that begin above it.
    double shiftAbove = 0;
  };

  TableLayout() = default;
  TableLayout(double tableHeaderHeight, std::vector<Section> sections, double tableFooterHeight);

  void setTableHeaderHeight(double height);
  void setTableFooterHeight(double height);

  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  // 0 for a section out of range.
  int numberOfRows(int section) const;
  std::vector<int> rowCounts() const;
  bool contains(const IndexPath& path) const;
  bool isEstimated(const IndexPath& path) const;

  // Asks the real height of each row of `rows` that still holds an estimate
  // and places the content again (once).
  Measured measureEstimated(const std::vector<IndexPath>& rows, double anchorY, const AskHeight& ask);
  // Takes the real heights of `old`'s measured rows for the rows they became
  // (`newPath` gives nothing for a row that went or must be measured anew).
  void keepMeasuredHeights(const TableLayout& old, const NewPath& newPath);

  double contentHeight() const { return contentHeight_; }
  double tableHeaderHeight() const { return tableHeaderHeight_; }
  // Top of the table footer view.
  double tableFooterTop() const;

  // Rects across `width`; Rect::zero() when out of range.
  Rect rectForSection(int section, double width) const;
  Rect rectForHeader(int section, double width) const;
  Rect rectForFooter(int section, double width) const;
  Rect rectForRow(const IndexPath& path, double width) const;

  // Rows of non-zero height that overlap the band [top, bottom), in order.
  std::vector<IndexPath> rowsInBand(double top, double bottom) const;
  // Sections whose rect overlaps the band.
  std::vector<int> sectionsInBand(double top, double bottom) const;
  // The row whose rect holds y.
  std::optional<IndexPath> rowAt(double y) const;

 private:
  struct Placed {
    Section heights;
    double top = 0;                // header top
    std::vector<double> rowTops;   // one per row
    double footerTop = 0;
    double bottom = 0;
  };
  void place();

  double tableHeaderHeight_ = 0;
  double tableFooterHeight_ = 0;
  std::vector<Placed> sections_;
  double contentHeight_ = 0;
};

}  // namespace ui
