/*
 * Turns service time stamps into dates and texts, and measures the time between them. The two
 * elapsed-time methods share elapsedBetween, which parses both stamps with dateInitWithString, and
 * countText, which cuts the result to a whole number. Day and year differences work on calendar
 * fields in place of elapsed seconds. Nothing is kept between calls, but the current time and
 * device zone are read afresh, so results can depend on them.
 */
#include "foundation/helpers/NSDateExtension.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "foundation/helpers/NSStringExtension.h"
#include "foundation/model/ModelDate.h"
#include "platform/runtime/time/Calendar.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// A count written "%f" with its last seven characters cut off: the integer
// part, as the elapsed-time texts show it.
std::string countText(double n) {
  // Six decimals are written, so the point and decimals make seven characters: 5.9 becomes
  // 5.900000 and then 5, cut and not rounded.
  std::string text = fmt::format("{:f}", n);
  text.resize(text.size() > 7 ? text.size() - 7 : 0);
  return text;
}

struct Elapsed {
  double seconds = 0;
  double hours = 0;
  double days = 0;
};

Elapsed elapsedBetween(std::string_view from, std::string_view current) {
  Elapsed e;
  // Both stamps get the same zone shift, so it cancels out in the difference.
  e.seconds = NSDateExtension::dateInitWithString(current).timeIntervalSince(NSDateExtension::dateInitWithString(from));
  e.hours = e.seconds / 3600;
  e.days = e.seconds / 86400;
  return e;
}

// Dropping the time of day makes differences whole days: 23:59 to 00:01 the next day counts as 1.
std::chrono::sys_days calendarDay(rt::Date date) {
  const rt::DateComponents c = rt::Calendar().components(date);
  return std::chrono::sys_days(std::chrono::year(c.year) / std::chrono::month(static_cast<unsigned>(c.month)) /
                               std::chrono::day(static_cast<unsigned>(c.day)));
}

}  // namespace

std::string NSDateExtension::timeIntervalToNewYearED(double secondsSince1970) {
  const rt::DateFormatter year("yyyy");
  const int now = rt::intValue(rt::Json(year.stringFromDate(rt::Date::now())));
  const int then = rt::intValue(rt::Json(year.stringFromDate(rt::Date(secondsSince1970))));
  // Only the year numbers are compared, so 31 December to 1 January already gives 1.
  return std::to_string(now - then);
}

int NSDateExtension::daysBetweenDateFrom(rt::Date from, rt::Date to) {
  return static_cast<int>(std::abs((calendarDay(to) - calendarDay(from)).count()));
}

std::string NSDateExtension::daysBetweenDateFrom(std::string_view from, std::string_view current) {
  const Elapsed e = elapsedBetween(from, current);
  if (e.seconds < 0) return "0 " + NSStringExtension::_tr("M");
  std::string text;
  // The units exclude each other: 5400 seconds is 1.5 hours, which skips minutes and days and
  // gives a count of 1 with the hour word.
  if (e.hours < 1) text = countText(e.seconds / 60) + " " + NSStringExtension::_tr("M");
  if (e.hours > 1 && e.days < 1) text = countText(e.hours) + " " + NSStringExtension::_tr("H");
  if (e.days > 1) text = countText(e.days) + " " + NSStringExtension::_tr("D");
  return text;
}

rt::Json NSDateExtension::dateBetweenWithFrom(std::string_view from, std::string_view current) {
  const Elapsed e = elapsedBetween(from, current);
  std::string count = "1";
  std::string unit = "m";
  if (e.seconds >= 0) {
    if (e.hours < 1) count = countText(e.seconds / 60);
    if (e.hours > 1 && e.days < 1) {
      count = countText(e.hours);
      unit = "h";
    }
    if (e.days > 1) {
      count = countText(e.days);
      unit = "d";
    }
    // Only the minute count can be 0 here: 30 seconds gives 0.5, cut to 0 and shown as 1. A
    // negative span skips this block and keeps the initial 1 and m.
    if (count == "0") count = "1";
  }
  rt::Json answer = rt::Json::object();
  answer["count"] = count;
  answer["unit"] = unit;
  return answer;
}

rt::Date NSDateExtension::dateInitWithString(std::string_view stamp) {
  // Only a length of 13 is taken as milliseconds: 1700000000123 becomes 1700000000. Any other
  // length is read as seconds.
  if (stamp.size() == 13) stamp = stamp.substr(0, 10);
  const std::int64_t seconds = rt::longLongValue(rt::Json(std::string(stamp)));
  // The offset is the one in force now, not at the stamp's own time. In GMT+9 it is 32400, so 3600
  // seconds are added.
  const int offset = rt::TimeZone::defaultTimeZone().offsetAt(rt::Date::now());
  return rt::Date(static_cast<double>(seconds) + (offset - kServiceOffset));
}

std::string NSDateExtension::currentMilliSecond(rt::Date date) { return ModelDate::currentMilliSecond(date); }

std::string NSDateExtension::currentMilliSecond() { return currentMilliSecond(rt::Date::now()); }

std::string NSDateExtension::currentSecound() {
  const rt::Date now = rt::Date::now();
  const double shifted = now.timeIntervalSince1970() + rt::TimeZone::defaultTimeZone().offsetAt(now);
  // The cast drops the fraction before multiplying, so the result is a whole second with 000 as
  // its last three digits. Unlike dateInitWithString, this does not subtract kServiceOffset.
  return std::to_string(static_cast<std::int64_t>(shifted) * 1000);
}
