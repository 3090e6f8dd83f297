#pragma once

// RelativeTime: the relative time texts of lists and bubbles ("刚刚",
// "29分钟前", "昨天23:50", "前天08:05", "03-14 09:30"), measured from
// rt::Date::now() in the device time zone. The days are compared by their bare
// day-of-month numbers, so a time on the 31st seen on the 1st falls through to
// the month-day form. Stateless, thread-safe.

#include <string>
#include <string_view>

class RelativeTime {
 public:
  // `milliseconds` since 1970; `todayPrefix` comes before the "HH:mm" of an
  // earlier time of the same day ("今天" or nothing).
  static std::string textForTimeStamp(double milliseconds, std::string_view todayPrefix);
};
