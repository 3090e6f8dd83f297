#pragma once

// What the older notice cells read from a t_notification row's JSON texts:
// element 0 of an array held as text, and a time in milliseconds as a date.

#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/time/Date.h"

namespace legacy_notice {

// Element `index` of the JSON array in `text`; null when the text is not an
// array that long.
rt::Json arrayElement(const std::optional<std::string>& text, std::size_t index);
// A time in milliseconds since 1970 (a number or its text) as a date.
rt::Date dateFromMilliseconds(const rt::Json& value);
// The date in `pattern` in the device time zone.
std::string formatted(rt::Date date, const char* pattern);

}  // namespace legacy_notice
