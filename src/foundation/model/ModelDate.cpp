/*
 * Turns a date into digit text, shifting its epoch seconds by the device zone's distance from
 * GMT+8.
 */
#include "foundation/model/ModelDate.h"

#include <fmt/format.h>

#include "platform/runtime/time/TimeZone.h"

std::string ModelDate::currentMilliSecond(rt::Date date) {
  constexpr int kServiceOffset = 8 * 3600;
  // In a GMT+9 zone the bracket is 3600, so 5000 s gives "1400000".
  double seconds = date.timeIntervalSince1970() -
                   (rt::TimeZone::defaultTimeZone().offsetAt(date) - kServiceOffset);
  std::string text = fmt::format("{:.3f}", seconds);
  if (auto dot = text.find('.'); dot != std::string::npos) text.erase(dot, 1);
  return text;
}

std::string ModelDate::locationTimeForString() { return currentMilliSecond(rt::Date::now()); }
