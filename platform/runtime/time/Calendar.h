#pragma once

// The Gregorian calendar in one time zone (the device zone unless given):
// a date's year, month, day, time of day and weekday, a date built from such
// components, and arithmetic on calendar days and months that keeps the wall
// clock time across daylight-saving changes. Plain value, thread-safe.
// Components are whole seconds; arithmetic keeps the date's fraction.

#include <optional>

#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/TimeZone.h"

namespace rt {

struct DateComponents {
  int year = 0;
  int month = 0;    // 1 = January
  int day = 0;      // day of the month, from 1
  int hour = 0;     // 0-23
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 1 = Sunday ... 7 = Saturday; ignored when building a date

  friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

class Calendar {
 public:
  explicit Calendar(TimeZone zone = TimeZone::defaultTimeZone());

  const TimeZone& timeZone() const { return zone_; }

  DateComponents components(Date date) const;
  // Out-of-range values carry over (month 13 is January of the next year, day 0
  // the last day of the month before). A wall time skipped by a daylight-saving
  // change reads as if the change had not happened yet. Nothing when ICU fails.
  std::optional<Date> dateFromComponents(const DateComponents& c) const;

  // The same wall time `days` calendar days later (earlier when negative).
  Date addingDays(Date date, int days) const;
  // The same day and time `months` later; a day the month lacks becomes its last day.
  Date addingMonths(Date date, int months) const;
  // The first moment of the date's day.
  Date startOfDay(Date date) const;
  // Whole years, months, days, hours, minutes and seconds from `from` to `to`
  // (negative when `to` is earlier); weekday is 0.
  DateComponents componentsBetween(Date from, Date to) const;

 private:
  Date adding(Date date, int field, int amount) const;

  TimeZone zone_;
};

}  // namespace rt
