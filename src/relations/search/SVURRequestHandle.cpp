/*
 * Builds a request's URL by looking up its type number in a fixed path table and appending the
 * path to the API base URL.
 */
#include "relations/search/SVURRequestHandle.h"

#include <array>

#include "request/core/RequestHosts.h"

namespace {

// Position is the key: entry i serves type i + 100, so inserting or removing a row in the middle
// shifts the types after it. Types sharing a path, such as 104 and 105, still need a row each.
const std::array<const char*, 23> kSearchPaths{
    "/v2/search/user/may_know",  // 100
    "/v2/search/user",           // 101
    "/user/info",                // 102
    "/v2/friends/members/join",  // 103
    "/v2/search/school",         // 104
    "/v2/search/school",         // 105
    "/v2/classes",               // 106
    "/v2/familys/apply",         // 107
    "/v2/classes/single",        // 108
    "/v2/groups/campusgroups",   // 109
    "/v2/groups/search",         // 110
    "/v2/groups/create",         // 111
    "/v2/groups/members",        // 112
    "/v2/groups/members/join",   // 113
    "/v2/groups/destroy",        // 114
    "/v2/groups/members/quit",   // 115
    "/v2/classes/members/quit",  // 116
    "/v2/classes/members/join",  // 117
    "/v2/groups/single",         // 118
    "/v2/friends/members/join",  // 119
    "/v2/familys/apply",         // 120
    "/v2/friends/delete",        // 121
    "/v2/familys/delete",        // 122
};

}  // namespace

std::optional<std::string> SVURRequestHandle::pathForType(std::int32_t type) {
  // Types below 100 wrap to huge unsigned values, so one comparison covers both ends: 99 gives
  // 4294967295 and is refused, 122 gives 22 and is accepted, 123 gives 23 and is refused.
  const auto index = static_cast<std::uint32_t>(type) - 100u;
  if (index >= kSearchPaths.size()) return std::nullopt;
  return std::string(kSearchPaths[index]);
}

std::optional<std::string> SVURRequestHandle::requestURLWithType(std::int32_t type) const {
  return RequestHosts::current().apiBaseURL() + pathForType(type).value_or("");
}
