/*
 * Stacks the table header, the sections and the table footer from top to bottom and answers where
 * each part lies and what falls within a vertical band. The heights are the source, and one
 * placing pass derives every position from them, so each change of a height has to end in that
 * pass. Rows may start with estimated heights that are later replaced by measured ones, either by
 * asking or by taking them over from an earlier layout. The band queries use binary search and so
 * depend on positions that never decrease downwards.
 */
#include "platform/ui/scroll/TableLayout.h"

#include <algorithm>

namespace ui {

TableLayout::TableLayout(double tableHeaderHeight, std::vector<Section> sections,
                         double tableFooterHeight)
    : tableHeaderHeight_(tableHeaderHeight), tableFooterHeight_(tableFooterHeight) {
  sections_.reserve(sections.size());
  for (auto& s : sections) sections_.push_back(Placed{std::move(s), 0, {}, 0, 0});
  place();
}

void TableLayout::setTableHeaderHeight(double height) {
  tableHeaderHeight_ = height;
  place();
}

void TableLayout::setTableFooterHeight(double height) {
  tableFooterHeight_ = height;
  place();
}

// Positions are absolute in the content, not relative to the section. Example: a table header of
// 10, a section header of 20, rows of 30 and 40 and a footer of 5 give section top 10, row tops 30
// and 60, footer top 100 and bottom 105, where the next section starts.
void TableLayout::place() {
  double y = tableHeaderHeight_;
  for (auto& s : sections_) {
    s.top = y;
    y += s.heights.headerHeight;
    s.rowTops.resize(s.heights.rowHeights.size());
    for (std::size_t r = 0; r < s.rowTops.size(); ++r) {
      s.rowTops[r] = y;
      y += s.heights.rowHeights[r];
    }
    s.footerTop = y;
    y += s.heights.footerHeight;
    s.bottom = y;
  }
  contentHeight_ = y + tableFooterHeight_;
}

// Answering 0 for an unknown section also makes contains refuse any path in it.
int TableLayout::numberOfRows(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[section].rowTops.size());
}

std::vector<int> TableLayout::rowCounts() const {
  std::vector<int> counts;
  counts.reserve(sections_.size());
  for (const auto& s : sections_) counts.push_back(static_cast<int>(s.rowTops.size()));
  return counts;
}

bool TableLayout::contains(const IndexPath& path) const {
  return path.row >= 0 && path.row < numberOfRows(path.section);
}

bool TableLayout::isEstimated(const IndexPath& path) const {
  if (!contains(path)) return false;
  const auto& estimated = sections_[path.section].heights.estimated;
  // The flags may be fewer than the rows; a row without one counts as measured.
  return path.row < static_cast<int>(estimated.size()) && estimated[path.row];
}

// Each height is asked for once, as clearing the flag makes a repeated path skip. Example: with
// the anchor at 100, a row at 80 estimated at 44 and measured at 60 adds 16 to the shift, while a
// row starting at 100 adds nothing.
TableLayout::Measured TableLayout::measureEstimated(const std::vector<IndexPath>& rows, double anchorY,
                                                    const AskHeight& ask) {
  Measured measured;
  for (const auto& path : rows) {
    if (!isEstimated(path)) continue;
    auto& s = sections_[path.section];
    const double height = std::max(0.0, ask(path));
    // Tops as placed before this batch: the shift is against the content as it stood.
    if (s.rowTops[path.row] < anchorY) measured.shiftAbove += height - s.heights.rowHeights[path.row];
    s.heights.rowHeights[path.row] = height;
    s.heights.estimated[path.row] = false;
    ++measured.rows;
  }
  // Placing waits until the whole batch is in, which keeps the tops compared with the anchor
  // unchanged during the loop.
  if (measured.rows > 0) place();
  return measured;
}

// Carries a height over only where the old row was measured, newPath gives it a new place and the
// row there is still an estimate, so heights already known here are not overwritten.
void TableLayout::keepMeasuredHeights(const TableLayout& old, const NewPath& newPath) {
  bool kept = false;
  for (int section = 0; section < old.numberOfSections(); ++section) {
    const auto& heights = old.sections_[section].heights;
    for (int row = 0; row < static_cast<int>(heights.rowHeights.size()); ++row) {
      if (old.isEstimated({section, row})) continue;
      auto to = newPath({section, row});
      if (!to || !isEstimated(*to)) continue;
      auto& fresh = sections_[to->section].heights;
      fresh.rowHeights[to->row] = heights.rowHeights[row];
      fresh.estimated[to->row] = false;
      kept = true;
    }
  }
  if (kept) place();
}

double TableLayout::tableFooterTop() const { return contentHeight_ - tableFooterHeight_; }

Rect TableLayout::rectForSection(int section, double width) const {
  if (section < 0 || section >= numberOfSections()) return Rect::zero();
  const auto& s = sections_[section];
  return RectMake(0, s.top, width, s.bottom - s.top);
}

Rect TableLayout::rectForHeader(int section, double width) const {
  if (section < 0 || section >= numberOfSections()) return Rect::zero();
  const auto& s = sections_[section];
  return RectMake(0, s.top, width, s.heights.headerHeight);
}

Rect TableLayout::rectForFooter(int section, double width) const {
  if (section < 0 || section >= numberOfSections()) return Rect::zero();
  const auto& s = sections_[section];
  return RectMake(0, s.footerTop, width, s.heights.footerHeight);
}

Rect TableLayout::rectForRow(const IndexPath& path, double width) const {
  if (!contains(path)) return Rect::zero();
  const auto& s = sections_[path.section];
  return RectMake(0, s.rowTops[path.row], width, s.heights.rowHeights[path.row]);
}

// Touching the band's edge is not enough: a row ending exactly at `top` or starting at `bottom` is
// left out, as are rows without height.
std::vector<IndexPath> TableLayout::rowsInBand(double top, double bottom) const {
  std::vector<IndexPath> rows;
  for (int section : sectionsInBand(top, bottom)) {
    const auto& s = sections_[section];
    // First row whose bottom lies below `top`.
    auto first = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), top);
    // Steps back to the last row starting at or above `top`. With tops 0, 40 and 80 and `top` 50,
    // the search stops at index 2 and the scan starts at 1.
    std::size_t r = first == s.rowTops.begin() ? 0 : (first - s.rowTops.begin()) - 1;
    for (; r < s.rowTops.size() && s.rowTops[r] < bottom; ++r) {
      const double h = s.heights.rowHeights[r];
      if (h > 0 && s.rowTops[r] + h > top) rows.push_back({section, static_cast<int>(r)});
    }
  }
  return rows;
}

std::vector<int> TableLayout::sectionsInBand(double top, double bottom) const {
  std::vector<int> result;
  // Finds the first section whose bottom lies below `top`; sections without height are passed over
  // in the loop.
  auto first = std::upper_bound(sections_.begin(), sections_.end(), top,
                                [](double y, const Placed& s) { return y < s.bottom; });
  for (auto it = first; it != sections_.end() && it->top < bottom; ++it)
    if (it->bottom > it->top) result.push_back(static_cast<int>(it - sections_.begin()));
  return result;
}

// Headers, footers and empty space give nothing. The thin band limits the search to rows around
// `y`, and the width of 1 with x at 0 leaves only the vertical position to decide.
std::optional<IndexPath> TableLayout::rowAt(double y) const {
  for (const auto& path : rowsInBand(y, y + 1e-9))
    if (rectForRow(path, 1).containsPoint({0, y})) return path;
  return std::nullopt;
}

}  // namespace ui
