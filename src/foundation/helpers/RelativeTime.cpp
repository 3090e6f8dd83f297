/*
 * Words a time stamp relative to now, testing the freshest case first and ending with month and
 * day. Day labels need both the elapsed seconds and the difference in day numbers to fit.
 */
#include "foundation/helpers/RelativeTime.h"

#include <cstdint>

#include "platform/runtime/time/Calendar.h"
#include "platform/runtime/time/DateFormatter.h"

namespace {

std::string formatted(rt::Date date, const char* pattern) { return rt::DateFormatter(pattern).stringFromDate(date); }

}  // namespace

std::string RelativeTime::textForTimeStamp(double milliseconds, std::string_view todayPrefix) {
  const rt::Date now = rt::Date::now();
  const rt::Date then(milliseconds / 1000);
  const double d = now.timeIntervalSince(then);
  // A time in the future has a negative d and ends here too.
  if (d < 60) return "刚刚";
  if (d < 1800) return std::to_string(static_cast<std::int64_t>(d) / 60) + "分钟前";
  const rt::Calendar calendar;
  const int dayNow = calendar.components(now).day;
  const int dayThen = calendar.components(then).day;
  if (d < 86400 && dayThen == dayNow) return std::string(todayPrefix) + formatted(then, "HH:mm");
  const int k = dayNow - dayThen;
  // Without the limit on d, the 14th of an earlier month would pass for yesterday on the 15th.
  if (d < 172800 && k == 1) return "昨天" + formatted(then, "HH:mm");
  if (d < 259200 && k == 2) return "前天" + formatted(then, "HH:mm");
  return formatted(then, "MM-dd HH:mm");
}
