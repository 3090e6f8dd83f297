#pragma once

// A run of a text given by its start and length, counted in UTF-16 code units
// unless a function says otherwise (the way the client counts text). A range
// that was not found has location NotFound and length 0. Plain value.

#include <cstddef>
#include <limits>

namespace rt {

struct Range {
  static constexpr size_t NotFound = std::numeric_limits<size_t>::max();

  size_t location = NotFound;
  size_t length = 0;

  bool found() const { return location != NotFound; }
  size_t end() const { return location + length; }
  friend bool operator==(const Range&, const Range&) = default;
};

}  // namespace rt
