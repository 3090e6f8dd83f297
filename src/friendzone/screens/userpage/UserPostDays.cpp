/*
 * Turns post times into local-day keys and row labels, and splits pages of posts into day groups.
 * Grouping and labelling share one formatter, so both follow the same local calendar. Pages must
 * be added in the order they load, because a new page is matched only against the last group.
 */
#include "friendzone/screens/userpage/UserPostDays.h"

#include <algorithm>

#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"

namespace {

std::string userDaysFormat(std::int64_t milliseconds, const char* pattern) {
  // rt::Date takes seconds; dividing as a double keeps the milliseconds.
  return rt::DateFormatter(pattern).stringFromDate(rt::Date(static_cast<double>(milliseconds) / 1000));
}

}  // namespace

std::string UserPostDays::dayKey(std::int64_t milliseconds) { return userDaysFormat(milliseconds, "MMdd"); }

UserPostDays::Labels UserPostDays::labels(std::int64_t milliseconds, std::int64_t nowMilliseconds) {
  static const char* const kMonths[] = {"一月", "二月", "三月", "四月",  "五月",   "六月",
                                        "七月", "八月", "九月", "十月", "十一月", "十二月"};
  const std::string day = userDaysFormat(milliseconds, "yyyyMMdd");
  if (day == userDaysFormat(nowMilliseconds, "yyyyMMdd")) return {"今天", ""};
  // Yesterday is the local day of noon before today's: safe across a clock change.
  const std::string yesterday = userDaysFormat(nowMilliseconds - 86400LL * 1000, "yyyyMMdd");
  if (day == yesterday) return {"昨天", ""};
  // A time beyond the calendar's range formats as nothing: no month then.
  const std::string month = userDaysFormat(milliseconds, "MM");
  if (month.size() != 2 || month.find_first_not_of("0123456789") != std::string::npos)
    return {userDaysFormat(milliseconds, "dd"), ""};
  // The clamp keeps the index inside the table: "05" gives index 4, "五月".
  return {userDaysFormat(milliseconds, "dd"), kMonths[std::clamp(std::stoi(month), 1, 12) - 1]};
}

// With groups [], [0503] a page holding 0503 and 0502 extends the second group, then opens a
// third.
void UserPostDays::addPage(std::vector<Group>& items, const Group& page) {
  if (items.empty()) items.emplace_back();
  // Sorting a copy leaves the caller's page alone; a post without a time counts as 0 and sinks to
  // the end.
  Group sorted = page;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a->time.value_or(0) > b->time.value_or(0);
  });
  std::string key = items.back().empty() ? std::string() : dayKey(items.back().back()->time.value_or(0));
  // A lone first group is the placeholder, so posts must not join it.
  bool current = items.size() > 1 && !items.back().empty();
  for (const auto& post : sorted) {
    const std::string postKey = dayKey(post->time.value_or(0));
    if (current && postKey == key) {
      items.back().push_back(post);
      continue;
    }
    items.push_back({post});
    key = postKey;
    current = true;
  }
}
