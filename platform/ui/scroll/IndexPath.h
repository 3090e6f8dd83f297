#pragma once

// IndexPath: the address of a row of a table view (section, row) or an item
// of a collection view (section, item). A plain value, usable on any thread;
// ordered by section, then row, as the platform compares them.

#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <set>

namespace ui {

struct IndexPath {
  int section = 0;
  int row = 0;

  static IndexPath indexPathForRow(int row, int section) { return {section, row}; }
  static IndexPath indexPathForItem(int item, int section) { return {section, item}; }

  // The collection views' name for the row.
  int item() const { return row; }

  auto operator<=>(const IndexPath&) const = default;
  bool operator==(const IndexPath&) const = default;
};

// A set of section indices, the platform's index set.
using IndexSet = std::set<int>;

std::ostream& operator<<(std::ostream& os, const IndexPath& path);

}  // namespace ui

template <>
struct std::hash<ui::IndexPath> {
  std::size_t operator()(const ui::IndexPath& p) const noexcept {
    return std::hash<long long>()((static_cast<long long>(p.section) << 32) ^
                                  static_cast<unsigned>(p.row));
  }
};
