#pragma once

// The times and dates a row shows ("13:00", "12-15 13:01", "2026-12-15",
// "12月15日", "昨天 12:00", "5分钟前", "刚刚"), read as far as they say, and
// whether a moment of a span of the device's clock shows as one. Any thread.

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace crawl {

using WallTime = std::chrono::system_clock::time_point;

// A time a row shows, as far as it says: unset fields match any moment.
struct ShownTime {
  int year = -1, month = -1, day = -1, hour = -1, minute = -1;
  std::optional<std::chrono::minutes> ago;  // "5分钟前"
  int daysBack = -1;                        // "昨天 12:00"
};

// The time or date in a label's text, if it shows one.
std::optional<ShownTime> shownTime(const std::string& text);
// The local clock's fields at `at`.
std::tm localFields(WallTime at);
// Whether some moment from `from` to `to` shows as `shown` on a clock that reads `now`.
bool someMomentShows(const ShownTime& shown, WallTime from, WallTime to, WallTime now);

}  // namespace crawl
