#pragma once

// SVURRequestHandle: the request handle of the relation searches and
// requests: types 100 to 122 to paths on the API host (any other type gets
// the host alone). The common query keys come from SVRequestHandle.
// Used through its class object; stateless and thread-safe.

#include <cstdint>
#include <optional>
#include <string>

#include "request/core/SVRequestHandle.h"

class SVURRequestHandle : public SVRequestHandle {
 public:
  static const SVRequestHandleClass& handleClass() { return classOf<SVURRequestHandle>(); }
  std::optional<std::string> requestURLWithType(std::int32_t type) const override;
  // The path of a type, or nothing outside 100 to 122.
  static std::optional<std::string> pathForType(std::int32_t type);
};
