/*
 * Reads user ids out of JSON: idOf() judges one value, and distinctIds() runs it over a list,
 * sorts each element into kept, invalid, repeated or beyond the cap, and logs the three dropped
 * counts in one line.
 */
#include "location/LocationUserIds.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/runtime/log/Log.h"

std::optional<int> LocationUserIds::idOf(const rt::Json& value) {
  std::int64_t id = 0;
  if (value.is_number_integer()) {
    // An unsigned value past the signed range would turn negative in the cast; it is held at the
    // maximum instead, which the range check below refuses.
    id = value.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                          value.get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
                                    : value.get<std::int64_t>();
  } else if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // 2147483647 has ten digits, so longer text is refused before std::stoll could throw on it;
    // "007" passes and gives 7.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    id = std::stoll(text);
  } else {
    return std::nullopt;
  }
  if (id <= 0 || id > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<int>(id);
}

std::vector<int> LocationUserIds::distinctIds(const rt::Json& list, std::size_t cap, std::string_view what) {
  std::vector<int> ids;
  if (!list.is_array()) return ids;
  std::size_t invalid = 0, repeated = 0, beyond = 0;
  // With cap 2, the list 5, 5, 8, 9 keeps 5 and 8, with one repeated and one beyond.
  for (const auto& value : list) {
    const auto id = idOf(value);
    if (!id) {
      ++invalid;
    } else if (std::find(ids.begin(), ids.end(), *id) != ids.end()) {
      ++repeated;  // a linear search: the list kept is at most `cap` long
    } else if (ids.size() == cap) {
      ++beyond;
    } else {
      ids.push_back(*id);
    }
  }
  if (invalid + repeated + beyond > 0)
    rt::Log::warn("location: the {} list: {} ids kept; dropped {} that name no user, {} repeated, {} past {}", what,
                  ids.size(), invalid, repeated, beyond, cap);
  return ids;
}
