/*
 * Answers each question with a fresh Gregorian ICU calendar in the stored zone, so no calendar
 * state passes from one call to the next. Dates go in as seconds since 1970, are worked on in
 * milliseconds and come back as seconds. When ICU fails, the caller gets the unchanged date,
 * default components or nothing, depending on the method.
 */
#include "platform/runtime/time/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>

#include <cmath>
#include <memory>

namespace rt {
namespace {

// A fresh ICU calendar in the zone, set to the date; null when ICU fails.
std::unique_ptr<icu::GregorianCalendar> calendarAt(const TimeZone& zone, Date date) {
  UErrorCode status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(zone.icuZone(), icu::Locale::getRoot(), status);
  if (U_FAILURE(status)) return nullptr;
  // Floor, not truncation, so that times before 1970 also round towards the past: -0.0005 s
  // becomes -1 ms, not 0.
  cal->setTime(std::floor(date.timeIntervalSince1970() * 1000.0), status);
  return U_SUCCESS(status) ? std::move(cal) : nullptr;
}

double millis(const icu::Calendar& cal) {
  UErrorCode status = U_ZERO_ERROR;
  UDate ms = cal.getTime(status);
  return U_SUCCESS(status) ? ms : std::nan("");
}

}  // namespace

Calendar::Calendar(TimeZone zone) : zone_(std::move(zone)) {}

DateComponents Calendar::components(Date date) const {
  DateComponents c;
  auto cal = calendarAt(zone_, date);
  if (!cal) return c;
  UErrorCode status = U_ZERO_ERROR;
  // The extended year needs no era: 1 BC is 0 and 2 BC is -1.
  c.year = cal->get(UCAL_EXTENDED_YEAR, status);
  c.month = cal->get(UCAL_MONTH, status) + 1;
  c.day = cal->get(UCAL_DATE, status);
  c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
  c.minute = cal->get(UCAL_MINUTE, status);
  c.second = cal->get(UCAL_SECOND, status);
  c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
  // ICU calls do nothing once status holds a failure, so one check covers all the reads above.
  return U_SUCCESS(status) ? c : DateComponents{};
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
  auto cal = calendarAt(zone_, Date());
  if (!cal) return std::nullopt;
  // Drops the fields of the starting date; otherwise its milliseconds, which are not set below,
  // would end up in the result.
  cal->clear();
  cal->set(UCAL_EXTENDED_YEAR, c.year);
  cal->set(UCAL_MONTH, c.month - 1);
  cal->set(UCAL_DATE, c.day);
  cal->set(UCAL_HOUR_OF_DAY, c.hour);
  cal->set(UCAL_MINUTE, c.minute);
  cal->set(UCAL_SECOND, c.second);
  // Fields are resolved here, leniently: month 13 of 2023 becomes January 2024.
  double ms = millis(*cal);
  if (std::isnan(ms)) return std::nullopt;
  return Date(ms / 1000.0);
}

Date Calendar::adding(Date date, int field, int amount) const {
  auto cal = calendarAt(zone_, date);
  if (!cal) return date;
  double before = millis(*cal);
  UErrorCode status = U_ZERO_ERROR;
  // Moves by calendar units, not fixed seconds: a day across a clock change may last 23 or 25
  // hours, and 31 January plus one month is pinned to the last day of February.
  cal->add(static_cast<UCalendarDateFields>(field), amount, status);
  double after = millis(*cal);
  if (U_FAILURE(status) || std::isnan(before) || std::isnan(after)) return date;
  // Move by the difference, so that the fraction below a millisecond stays.
  return date.addingTimeInterval((after - before) / 1000.0);
}

Date Calendar::addingDays(Date date, int days) const { return adding(date, UCAL_DATE, days); }

Date Calendar::addingMonths(Date date, int months) const { return adding(date, UCAL_MONTH, months); }

Date Calendar::startOfDay(Date date) const {
  auto cal = calendarAt(zone_, date);
  if (!cal) return date;
  // Resets the zone's local clock fields, since midnight there need not fall on a multiple of
  // 86400 seconds.
  cal->set(UCAL_HOUR_OF_DAY, 0);
  cal->set(UCAL_MINUTE, 0);
  cal->set(UCAL_SECOND, 0);
  cal->set(UCAL_MILLISECOND, 0);
  double ms = millis(*cal);
  return std::isnan(ms) ? date : Date(ms / 1000.0);
}

DateComponents Calendar::componentsBetween(Date from, Date to) const {
  DateComponents c;
  auto cal = calendarAt(zone_, from);
  if (!cal) return c;
  UDate target = std::floor(to.timeIntervalSince1970() * 1000.0);
  UErrorCode status = U_ZERO_ERROR;
  // Each difference moves the calendar on by the whole units it counted.
  c.year = cal->fieldDifference(target, UCAL_YEAR, status);
  // The order from large to small units matters: from 15 January 10:00 to 20 March 12:00, months
  // take 2, leaving 5 days and 2 hours. Days counted first would leave no months.
  c.month = cal->fieldDifference(target, UCAL_MONTH, status);
  c.day = cal->fieldDifference(target, UCAL_DATE, status);
  c.hour = cal->fieldDifference(target, UCAL_HOUR_OF_DAY, status);
  c.minute = cal->fieldDifference(target, UCAL_MINUTE, status);
  c.second = cal->fieldDifference(target, UCAL_SECOND, status);
  return U_SUCCESS(status) ? c : DateComponents{};
}

}  // namespace rt
