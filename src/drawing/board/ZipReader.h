#pragma once

// ZipReader: unpacks a zip archive through minizip into a folder, creating
// subfolders and overwriting files. Every entry stays inside that folder: an
// archive with an entry name that is absolute, has a ".." or empty segment,
// a backslash or a zero byte is refused as a whole before anything is
// written. An archive past kMaxEntries entries or kMaxBytes unpacked bytes is
// refused too (what was written by then stays; the caller removes the folder).
// Stateless; any thread. Failures are rt::Status values.

#include <cstdint>
#include <string>

#include "platform/runtime/core/Status.h"

class ZipReader {
 public:
  static constexpr const char* kErrorDomain = "ZipReader";
  static constexpr long kErrorOpen = 1;
  static constexpr long kErrorUnsafeName = 2;
  static constexpr long kErrorTooLarge = 3;
  static constexpr long kErrorRead = 4;
  static constexpr long kErrorWrite = 5;
  static constexpr std::size_t kMaxEntries = 4096;
  static constexpr std::uint64_t kMaxBytes = 512ULL * 1024 * 1024;

  static rt::Status extractAll(const std::string& archivePath, const std::string& folder);
};
