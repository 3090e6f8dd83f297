#pragma once

// Puts the program's clock in manual mode at a wall time given in the device
// zone (Asia/Shanghai unless chosen), so that time texts are exact.

#include <chrono>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/time/Calendar.h"
#include "platform/runtime/time/TimeZone.h"

namespace manual_time {

inline rt::Date localDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return *rt::Calendar().dateFromComponents(rt::DateComponents{year, month, day, hour, minute, second, 0});
}

inline void setNow(rt::Date now) {
  rt::Clock::shared().setManual(true);
  const auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(now.timeIntervalSince1970()));
  rt::Clock::shared().setWallTime(std::chrono::system_clock::time_point(since));
}

inline void setNow(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  setNow(localDate(year, month, day, hour, minute, second));
}

// Milliseconds since 1970 of a moment `seconds` before now.
inline double millisecondsAgo(double seconds) {
  return (rt::Date::now().timeIntervalSince1970() - seconds) * 1000;
}

}  // namespace manual_time
