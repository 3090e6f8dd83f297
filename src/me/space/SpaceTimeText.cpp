/*
 * Words an entry's age by testing limits from the shortest up, where the first match wins.
 */
#include "me/space/SpaceTimeText.h"

#include <cstdlib>

#include "platform/runtime/time/DateFormatter.h"

namespace me {
namespace {

std::string formatted(rt::Date date, const char* pattern) { return rt::DateFormatter(pattern).stringFromDate(date); }

int dayOfMonth(rt::Date date) { return std::atoi(formatted(date, "dd").c_str()); }

}  // namespace

std::string spaceTimeText(std::int64_t publishMillis, rt::Date now, SpaceTimeStyle style) {
  const rt::Date published(static_cast<double>(publishMillis) / 1000.0);
  const double seconds = now.timeIntervalSince(published);
  if (seconds < 60) return "刚刚";
  if (seconds < 1800) return std::to_string(static_cast<int>(seconds / 60)) + "分钟前";
  // Published on the 9th at 23:00 and read on the 10th at 01:00, days is 1 after 7200 seconds:
  // "昨天23:00". The limits on seconds below keep out an equal day number from another month.
  const int days = dayOfMonth(now) - dayOfMonth(published);
  const std::string time = formatted(published, "HH:mm");
  if (seconds < 86400 && days == 0) return style == SpaceTimeStyle::List ? "今天" + time : time;
  if (seconds < 172800 && days == 1) return "昨天" + time;
  if (seconds < 259200 && days == 2) return "前天" + time;
  return formatted(published, "MM-dd HH:mm");
}

}  // namespace me
