#pragma once

// The list form of a model-cache entry: one file per entry whose items can be
// read one by one, and whose large values (a post's children) are read only
// when asked for. Written whole and atomically (the platform's file layer:
// owner-only, renamed over the old file); read by CachedList.
//
// Layout (integers little-endian):
//   0   "KLCL"                       8   head length (u64)
//   4   version 2 (u32)             16   item count (u64)
//                                   24   file length (u64)
//                                   32   FNV-1a 64 of the head and the table (u64)
//   40  the head, CBOR: the list's dictionary with "items" empty
//   then the table: per item its offset, length and FNV-1a 64 (three u64)
//   then the items and the values kept apart, each CBOR, offsets from here:
//       an item is [the item with its values kept apart set to null,
//       {key: [offset, length, FNV-1a 64]} of those values].
// A value kept apart is an object or array under one of the keys named at
// writing. Files of version 1 (one CBOR index of the head, every item and the
// table of values kept apart, after a 32-byte header) still read. Static,
// stateless, thread-safe; failures are values.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cache/CachedList.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

class CachedListFile {
 public:
  static constexpr const char* kDomain = "kelpa.ModelCacheList";
  enum Code : long { kDamaged = 1, kNotAList = 2 };

  // `list` must be an object; its "items" (when an array) go one by one.
  static rt::Status write(const std::filesystem::path& path, const rt::Json& list,
                          const std::vector<std::string>& deferredKeys);
  // The head, items and table of values kept apart; an error that says what
  // is wrong when the file is truncated, damaged or of another form.
  static rt::Result<std::shared_ptr<const CachedList>> read(const std::filesystem::path& path);

  // One CBOR value, containers at most rt::JsonLimits::kMaxDepth deep.
  static rt::Result<rt::Json> readCbor(std::string_view bytes);
  static std::uint64_t checksum(std::string_view bytes);
  static rt::Status damaged(const std::filesystem::path& path, const std::string& what);

  // An item's [offset, length, checksum] in the table of the current form.
  static constexpr std::size_t kTableEntrySize = 24;
  static std::array<std::uint64_t, 3> tableEntry(std::string_view table, std::size_t item);
  // [offset, length, checksum] of three unsigned numbers within `region`.
  static bool validSpan(const rt::Json& span, std::uint64_t region);
};
