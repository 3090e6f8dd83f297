#pragma once

// SafePathName: the one check that a name from outside (a user id from a
// server reply, a class id, a file key, a peer's name) may become part of a
// local path. A name is used only when it stays inside the folder it is joined
// to: a single segment that is not empty, not "." or "..", at most 255 bytes,
// without "/", "\" or a zero byte. A key may have several such segments
// joined by "/" (no leading, trailing or doubled "/"). Everything else is
// refused, never cleaned up into some other path.
//
// Stateless and thread-safe; a refused name gives false or no value.

#include <filesystem>
#include <optional>
#include <string_view>

class SafePathName {
 public:
  static constexpr std::size_t kMaxSegmentBytes = 255;

  // One path segment that keeps a folder's child inside that folder.
  static bool isSafeSegment(std::string_view name);
  // A relative path of safe segments joined by "/".
  static std::optional<std::filesystem::path> relativePath(std::string_view key);
};
