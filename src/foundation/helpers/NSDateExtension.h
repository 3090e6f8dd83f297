#pragma once

// NSDateExtension: date additions of the application: year differences, day
// counts, elapsed-time texts and the GMT+8 time stamps the service counts in
// (a stamp is the moment shifted by the device zone's offset minus 28800
// seconds, so on a device in GMT+8 it is the plain count). Times are read in
// the device zone (rt::TimeZone) against rt::Date::now(). Stateless,
// thread-safe; nothing fails.

#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/time/Date.h"

class NSDateExtension {
 public:
  // Offset of the service's time frame from GMT, in seconds.
  static constexpr int kServiceOffset = 28800;

  // The current year minus the year of the time (seconds since 1970), as text.
  // No caller: kept because it is one of the date helpers offered to the screens.
  static std::string timeIntervalToNewYearED(double secondsSince1970);
  // The number of calendar days between the two dates' days (device zone),
  // never negative: 1 March 2012 to 1 March 2013 is 365.
  static int daysBetweenDateFrom(rt::Date from, rt::Date to);
  // The time elapsed between two stamps as "<n> <unit>" with the localized
  // unit word of "M", "H" or "D"; "0 M" when `current` is earlier; "" when the
  // hours or the days are exactly 1.
  static std::string daysBetweenDateFrom(std::string_view from, std::string_view current);
  // The same as {"count": n, "unit": "m" | "h" | "d"}; a count of 0 reads "1".
  // No caller: kept because it is one of the date helpers offered to the screens.
  static rt::Json dateBetweenWithFrom(std::string_view from, std::string_view current);
  // The date of a GMT+8 stamp in seconds, or in milliseconds (13 digits; the
  // first 10 are taken).
  static rt::Date dateInitWithString(std::string_view stamp);
  // The date as a GMT+8 stamp in milliseconds, as text.
  static std::string currentMilliSecond(rt::Date date);
  // currentMilliSecond of now.
  static std::string currentMilliSecond();
  // The wall clock in milliseconds, shifted by the device zone's offset, as text.
  // No caller: kept because it is one of the date helpers offered to the screens.
  static std::string currentSecound();
};
