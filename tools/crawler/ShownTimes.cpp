/*
 * Reads the time a label shows into a partly filled ShownTime and tests whether a span of real
 * time could have produced it. shownTime tries its patterns from the most telling to the least and
 * leaves what the text does not say at -1. someMomentShows then treats those unset fields as
 * matching anything, comparing the rest with the local clock through localFields.
 */
#include "tools/crawler/ShownTimes.h"

#include <regex>

namespace crawl {

namespace {

// An optional group that took no part in the match becomes -1, the mark for unset; "12-15" thus
// has no hour or minute.
int fieldOf(const std::ssub_match& match) { return match.matched ? std::stoi(match.str()) : -1; }

ShownTime dated(int year, int month, int day, int hour, int minute) {
  ShownTime shown;
  shown.year = year;
  shown.month = month;
  shown.day = day;
  shown.hour = hour;
  shown.minute = minute;
  return shown;
}

}  // namespace

// The time or date in a label's text, if it shows one.
std::optional<ShownTime> shownTime(const std::string& text) {
  // The dated patterns have to be tried before kClock, which would also match "12-15 13:01" and
  // keep just 13:01.
  static const std::regex kFull(R"((\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:\s+(\d{1,2}):(\d{2}))?)");
  // The characters on either side may not be digits, colons or hyphens, so no piece of
  // "2026-12-15" passes for a month and day.
  static const std::regex kMonthDay(R"((?:^|[^\d:-])(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{2}))?(?:$|[^\d:-]))");
  static const std::regex kChineseDate(R"((\d{1,2})月(\d{1,2})日(?:\s*(\d{1,2}):(\d{2}))?)");
  // Seconds are allowed but not kept: "13:00:45" reads as 13 and 0.
  static const std::regex kClock(R"((?:^|[^\d:])(\d{1,2}):(\d{2})(?::\d{2})?(?:$|[^\d:]))");
  static const std::regex kMinutesAgo(R"((\d+)\s*分钟前)");
  static const std::regex kHoursAgo(R"((\d+)\s*小时前)");
  static const std::regex kDaysAgo(R"((\d+)\s*天前)");
  std::smatch match;
  ShownTime shown;
  if (text.find("刚刚") != std::string::npos) {
    // Zero minutes is a value, unlike the empty optional, so someMomentShows still takes its
    // relative branch.
    shown.ago = std::chrono::minutes(0);
  } else if (std::regex_search(text, match, kMinutesAgo)) {
    shown.ago = std::chrono::minutes(std::stoi(match[1].str()));
  } else if (std::regex_search(text, match, kHoursAgo)) {
    shown.ago = std::chrono::hours(std::stoi(match[1].str()));
  } else if (std::regex_search(text, match, kDaysAgo)) {
    shown.ago = std::chrono::hours(24 * std::stoi(match[1].str()));
  } else if (std::regex_search(text, match, kFull)) {
    shown = dated(fieldOf(match[1]), fieldOf(match[2]), fieldOf(match[3]), fieldOf(match[4]), fieldOf(match[5]));
  } else if (std::regex_search(text, match, kChineseDate)) {
    shown = dated(-1, fieldOf(match[1]), fieldOf(match[2]), fieldOf(match[3]), fieldOf(match[4]));
  } else if (std::regex_search(text, match, kMonthDay)) {
    shown = dated(-1, fieldOf(match[1]), fieldOf(match[2]), fieldOf(match[3]), fieldOf(match[4]));
  } else if (std::regex_search(text, match, kClock)) {
    shown.hour = fieldOf(match[1]);
    shown.minute = fieldOf(match[2]);
    if (text.find("昨天") != std::string::npos) shown.daysBack = 1;
  } else if (text.find("昨天") != std::string::npos) {
    shown.daysBack = 1;
  } else {
    return std::nullopt;
  }
  // Unset fields pass because -1 is below these upper limits; "12:75" is turned down as no time.
  if (shown.month > 12 || shown.day > 31 || shown.hour > 23 || shown.minute > 59) return std::nullopt;
  return shown;
}

// Uses the process's time zone. localtime_r fills the caller's own struct, so threads do not share
// a buffer.
std::tm localFields(WallTime at) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm fields{};
  localtime_r(&seconds, &fields);
  return fields;
}

// Whether some moment from `from` to `to` shows as `shown` on a clock that reads `now`.
bool someMomentShows(const ShownTime& shown, WallTime from, WallTime to, WallTime now) {
  if (shown.ago) {
    const WallTime at = now - *shown.ago;
    return at >= from - std::chrono::minutes(1) && at <= to;
  }
  // Steps of half a minute land at least once in each whole minute inside the span, and minutes
  // are the finest field compared.
  for (WallTime at = from; at <= to; at += std::chrono::seconds(30)) {
    const std::tm fields = localFields(at);
    const std::tm today = localFields(now);
    // Without daysBack the day is not tested here, so a bare "13:00" matches 13:00 on any day of
    // the span.
    if (shown.daysBack >= 0 && today.tm_yday - fields.tm_yday != shown.daysBack) continue;
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    if ((shown.year < 0 || shown.year == fields.tm_year + 1900) && (shown.month < 0 || shown.month == fields.tm_mon + 1) &&
        (shown.day < 0 || shown.day == fields.tm_mday) && (shown.hour < 0 || shown.hour == fields.tm_hour) &&
        (shown.minute < 0 || shown.minute == fields.tm_min))
      return true;
  }
  return false;
}

}  // namespace crawl
