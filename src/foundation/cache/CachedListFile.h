#pragma once

// The list form of a model-cache entry: one file per entry whose items can be
// read one by one, and whose large values (a post's children) are read only
// when asked for. Written whole and atomically (the platform's file layer:
// owner-only, renamed over the old file); read by CachedList.
//
// Layout (integers little-endian):
//   0   "KLCL"                       8   index length (u64)
//   4   version 1 (u32)             16   file length (u64)
//                                   24   FNV-1a 64 of the index (u64)
//   32  the index, CBOR: {"head": the list's dictionary with "items" empty,
//       "items": each item with its values kept apart set to null,
//       "deferred": per item an object of key -> [offset, length, FNV-1a 64]}
//   32 + index length: the values kept apart, each CBOR, offsets from here.
// A value kept apart is an object or array under one of the keys named at
// writing. Static, stateless, thread-safe; failures are values.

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
};
