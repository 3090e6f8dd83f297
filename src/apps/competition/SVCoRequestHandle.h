#pragma once

// SVCoRequestHandle: the request handle of the competition pages: types 0 to
// 3 to paths on the API host (the best score, one competition, a school's
// competitions, a class ranking); any other type gets the host alone. The
// common query keys come from SVRequestHandle. Used through its class
// object; stateless and thread-safe.

#include <cstdint>
#include <optional>
#include <string>

#include "request/core/SVRequestHandle.h"

class SVCoRequestHandle : public SVRequestHandle {
 public:
  static const SVRequestHandleClass& handleClass() { return classOf<SVCoRequestHandle>(); }
  std::optional<std::string> requestURLWithType(std::int32_t type) const override;
  // The path of a type, or nothing outside 0 to 3.
  static std::optional<std::string> pathForType(std::int32_t type);
};
