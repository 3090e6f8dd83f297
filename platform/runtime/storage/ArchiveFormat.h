#pragma once

// Constants and helpers of the archive format, shared by KeyedArchiver and
// KeyedUnarchiver (the format is described in KeyedArchiver.h). Internal to
// storage/; static and thread-safe.

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"

namespace rt {

class ArchiveFormat {
 public:
  static constexpr const char* kArchiverKey = "$archiver";
  static constexpr const char* kArchiverName = "rt.KeyedArchiver";
  static constexpr const char* kVersionKey = "$version";
  static constexpr int kVersion = 1;
  static constexpr const char* kTopKey = "$top";
  static constexpr const char* kClassKey = "$class";
  static constexpr const char* kFieldsKey = "$fields";
  static constexpr const char* kDataKey = "$data";
  static constexpr const char* kJsonKey = "$json";
  // Object graphs nested deeper are refused (they are cycles, in practice).
  static constexpr int kMaxDepth = 256;

  // {"$data": "<base64>"}
  static Json dataValue(std::string_view bytes);
  static std::optional<std::string> bytesOf(const Json& value);

  // A Json value in its archived form: binary values become {"$data": ...},
  // object keys starting with "$" get one more "$". unescape() reverses it.
  static Json escape(const Json& value);
  static Json unescape(const Json& value);
};

}  // namespace rt
