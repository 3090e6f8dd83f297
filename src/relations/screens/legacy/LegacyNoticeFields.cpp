/*
 * Picks single elements out of JSON arrays held as text, and turns millisecond times into dates
 * and dates into strings.
 */
#include "relations/screens/legacy/LegacyNoticeFields.h"

#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"

namespace legacy_notice {

rt::Json arrayElement(const std::optional<std::string>& text, std::size_t index) {
  if (!text) return nullptr;
  // Text that does not parse becomes null, which the array test below turns away.
  const rt::Json parsed = rt::parseJson(*text).value_or(rt::Json());
  if (!parsed.is_array() || parsed.size() <= index) return nullptr;
  return parsed[index];
}

rt::Date dateFromMilliseconds(const rt::Json& value) { return rt::Date(rt::doubleValue(value) / 1000.0); }

std::string formatted(rt::Date date, const char* pattern) { return rt::DateFormatter(pattern).stringFromDate(date); }

}  // namespace legacy_notice
