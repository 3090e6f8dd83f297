#pragma once

// LocationUserIds: how the location feature reads user ids that come from
// outside (replies and pushes). An id is a positive whole number that fits
// the 32-bit user ids of the IM and the stores, as a JSON number or a text of
// decimal digits; anything else (0, negative, a fraction, too large, no
// number) is no user.
//
// A list of ids from a reply is read into distinct ids, in the reply's order,
// at most a given count: each id read may turn into a request of its own, so
// a reply repeating one id thousands of times must not become thousands of
// requests. What is dropped is logged once per list.
//
// Stateless; any thread.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/runtime/core/Json.h"

class LocationUserIds {
 public:
  // The user ids one person is bound to for location (a parent's children,
  // a child's parents) are a family's: a handful. Twenty leaves room for any
  // family and keeps the requests a list turns into, all sent at once, few.
  static constexpr std::size_t kMaxBoundUsers = 20;

  // The id the value names, or nothing.
  static std::optional<int> idOf(const rt::Json& value);
  // The distinct ids of `list` (nothing unless it is an array), first
  // occurrence first, at most `cap`; `what` names the list in the log line.
  static std::vector<int> distinctIds(const rt::Json& list, std::size_t cap, std::string_view what);
};
