/*
 * Tests names for use in local paths; relativePath splits a key at each slash and puts every piece
 * through isSafeSegment.
 */
#include "foundation/files/SafePathName.h"

#include <string>

namespace fs = std::filesystem;

bool SafePathName::isSafeSegment(std::string_view name) {
  if (name.empty() || name.size() > kMaxSegmentBytes || name == "." || name == "..") return false;
  // The explicit length 3 keeps the zero byte in the set.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<fs::path> SafePathName::relativePath(std::string_view key) {
  if (key.empty()) return std::nullopt;
  fs::path relative;
  size_t start = 0;
  // With <=, the empty piece after a trailing slash is checked too, so a/ is refused.
  while (start <= key.size()) {
    size_t end = key.find('/', start);
    if (end == std::string_view::npos) end = key.size();
    const std::string_view segment = key.substr(start, end - start);
    if (!isSafeSegment(segment)) return std::nullopt;
    relative /= fs::path(std::string(segment));
    start = end + 1;
  }
  return relative;
}
