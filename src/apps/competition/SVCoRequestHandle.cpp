/*
 * Builds a request's address by using its type as an index into a fixed path table and putting the
 * current API host in front.
 */
#include "apps/competition/SVCoRequestHandle.h"

#include <array>

#include "request/core/RequestHosts.h"

std::optional<std::string> SVCoRequestHandle::pathForType(std::int32_t type) {
  static const std::array<const char*, 4> paths{
      "/v2/comp/myhighscore",          // 0
      "/v2/comp/competition",          // 1
      "/v2/comp/competitions_school",  // 2
      "/v2/comp/compranks",            // 3
  };
  // The test for negatives comes before the cast, which would turn -1 into a huge index.
  if (type < 0 || type >= static_cast<std::int32_t>(paths.size())) return std::nullopt;
  return std::string(paths[static_cast<std::size_t>(type)]);
}

std::optional<std::string> SVCoRequestHandle::requestURLWithType(std::int32_t type) const {
  return RequestHosts::current().apiBaseURL() + pathForType(type).value_or("");
}
