/*
 * Keeps section headers and footers on the table only while they are in the visible bounds. The
 * table hands over the titles when it loads its layout and calls tile after changes of offset or
 * layout; tile runs tileKind for headers, then for footers, and each run carries the views still
 * needed into a new map. Both maps are keyed by section index, so after sections may have been
 * renumbered the table must call clear before it tiles again.
 */
#include "platform/ui/scroll/TableSectionViews.h"

#include <algorithm>

#include "platform/ui/scroll/TableLayout.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Label.h"

namespace ui {

namespace {

const std::string& titleAt(const std::vector<std::string>& titles, int section) {
  // Static, so the reference returned for a section out of range stays valid.
  static const std::string none;
  return section >= 0 && section < static_cast<int>(titles.size()) ? titles[section] : none;
}

std::shared_ptr<View> shownAt(const std::map<int, std::shared_ptr<View>>& shown, int section) {
  auto it = shown.find(section);
  return it == shown.end() ? nullptr : it->second;
}

}  // namespace

void TableSectionViews::setTitles(std::vector<std::string> headerTitles,
                                  std::vector<std::string> footerTitles) {
  headerTitles_ = std::move(headerTitles);
  footerTitles_ = std::move(footerTitles);
}

const std::string& TableSectionViews::headerTitle(int section) const {
  return titleAt(headerTitles_, section);
}

const std::string& TableSectionViews::footerTitle(int section) const {
  return titleAt(footerTitles_, section);
}

std::shared_ptr<View> TableSectionViews::header(int section) const { return shownAt(headers_, section); }
std::shared_ptr<View> TableSectionViews::footer(int section) const { return shownAt(footers_, section); }

void TableSectionViews::clear() {
  for (auto& [s, view] : headers_) view->removeFromSuperview();
  for (auto& [s, view] : footers_) view->removeFromSuperview();
  headers_.clear();
  footers_.clear();
}

void TableSectionViews::tile(TableView& table, const TableLayout& layout, const Rect& visible) {
  tileKind(table, layout, visible, true);
  tileKind(table, layout, visible, false);
}

void TableSectionViews::tileKind(TableView& table, const TableLayout& layout, const Rect& visible,
                                 bool headers) {
  auto d = table.delegate();
  const double width = table.bounds().width();
  Shown& shown = headers ? headers_ : footers_;
  Shown next;
  for (int s : layout.sectionsInBand(visible.minY(), visible.maxY())) {
    const Rect rect = headers ? headerRect(table, layout, s, visible) : layout.rectForFooter(s, width);
    if (rect.height() <= 0 || !rect.intersects(visible)) continue;
    auto view = shownAt(shown, s);
    // Taken out of the old map, so that what is left there after the loop is just the views that
    // went out of sight.
    shown.erase(s);
    if (!view) {
      view = make(table, s, headers);
      if (!view) continue;
      // Placed before it is added, so the delegate's willDisplay call gets a view that already has
      // its frame.
      view->setFrame(rect);
      table.addSubview(view);
      if (d && headers) d->willDisplayHeaderView(table, view, s);
      if (d && !headers) d->willDisplayFooterView(table, view, s);
    }
    view->setFrame(rect);
    next[s] = view;
  }
  for (auto& [s, view] : shown) view->removeFromSuperview();
  shown = std::move(next);
}

Rect TableSectionViews::headerRect(const TableView& table, const TableLayout& layout, int section,
                                   const Rect& visible) const {
  const double width = table.bounds().width();
  Rect rect = layout.rectForHeader(section, width);
  if (table.style() != TableViewStyle::Plain) return rect;
  const double top = visible.minY() + table.contentInset().top;
  const double rowsEnd = layout.rectForFooter(section, width).minY();
  // The header sticks to the visible top but never leaves its section. With a header 30 high at
  // 100 and rows ending at 400, a visible top of 200 puts it at 200, a top of 390 puts it at 370,
  // pushed up by the section's end, and a top of 50 leaves it at 100.
  rect.origin.y = std::max(rect.minY(), std::min(top, rowsEnd - rect.height()));
  return rect;
}

std::shared_ptr<View> TableSectionViews::make(TableView& table, int section, bool header) const {
  if (auto d = table.delegate()) {
    auto view = header ? d->viewForHeaderInSection(table, section) : d->viewForFooterInSection(table, section);
    if (view) return view;
  }
  const std::string& title = header ? headerTitle(section) : footerTitle(section);
  // A section may have height but neither view nor title, as in a grouped table; its space then
  // stays blank.
  if (title.empty()) return nullptr;
  auto view = TableViewHeaderFooterView::make({});
  using Look = TableViewHeaderFooterView::Look;
  // Plain tables use one look for headers and footers alike.
  view->applyLook(table.style() == TableViewStyle::Plain ? Look::PlainHeader
                  : header                                ? Look::GroupedHeader
                                                          : Look::GroupedFooter);
  view->textLabel()->setText(title);
  return view;
}

}  // namespace ui
