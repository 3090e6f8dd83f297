#pragma once

// TableSectionViews: the section header and footer views a table view shows:
// the delegate's views, or, for a section with a title, a
// TableViewHeaderFooterView in the look of the table's style. Only sections
// in the visible bounds have them; plain headers float at the top of the
// visible area while their section's rows show. Owned by its TableView;
// main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/geometry/Geometry.h"

namespace ui {

class TableLayout;
class TableView;
class View;

class TableSectionViews {
 public:
  // The data source's titles, an empty one for none.
  void setTitles(std::vector<std::string> headerTitles, std::vector<std::string> footerTitles);
  const std::string& headerTitle(int section) const;
  const std::string& footerTitle(int section) const;

  // Brings the shown views in line with `visible` (the table's bounds).
  void tile(TableView& table, const TableLayout& layout, const Rect& visible);
  // Takes every view off the table; they are asked for again when needed.
  void clear();
  std::shared_ptr<View> header(int section) const;
  std::shared_ptr<View> footer(int section) const;

 private:
  using Shown = std::map<int, std::shared_ptr<View>>;
  void tileKind(TableView& table, const TableLayout& layout, const Rect& visible, bool headers);
  Rect headerRect(const TableView& table, const TableLayout& layout, int section, const Rect& visible) const;
  std::shared_ptr<View> make(TableView& table, int section, bool header) const;

  std::vector<std::string> headerTitles_;
  std::vector<std::string> footerTitles_;
  Shown headers_;
  Shown footers_;
};

}  // namespace ui
