#pragma once

// NSDateTimeInterval: an interval as calendar components and as a clock text
// ("0:59", "1:02:05"). Measured from rt::Date::now() in the device time zone.
// Stateless, thread-safe.

#include <string>

#include "platform/runtime/time/Calendar.h"

class NSDateTimeInterval {
 public:
  // Years, months, days, hours, minutes and seconds between now and now plus
  // the interval (seconds).
  static rt::DateComponents componetsWithTimeInterval(double seconds);
  // "m:ss" under an hour, else "h:mm:ss"; the seconds rounded to the nearest
  // whole second. Days are not shown, so it is meant for intervals under a day.
  static std::string timeDescriptionOfTimeInterval(double seconds);
};
