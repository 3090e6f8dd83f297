/*
 * Turns a length in seconds into calendar components and, from their hour and minute, into a clock
 * text.
 */
#include "foundation/helpers/NSDateTimeInterval.h"

#include <fmt/format.h>

#include <cmath>

rt::DateComponents NSDateTimeInterval::componetsWithTimeInterval(double seconds) {
  const rt::Date now = rt::Date::now();
  return rt::Calendar().componentsBetween(now, now.addingTimeInterval(seconds));
}

std::string NSDateTimeInterval::timeDescriptionOfTimeInterval(double seconds) {
  const rt::DateComponents c = componetsWithTimeInterval(seconds);
  const long h = c.hour;
  const long m = c.minute;
  // Taken from the interval itself rather than c.second, so that fractions are rounded: 65.4
  // leaves 65.4 - 60 = 5.4 and reads 1:05.
  const long s = std::lround(seconds - h * 3600.0 - m * 60.0);
  if (h < 1) return fmt::format("{}:{:02}", m, s);
  return fmt::format("{}:{:02}:{:02}", h, m, s);
}
