#include "chat/screens/list/TableMenuCell.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/time/TimeZone.h"

namespace {

TEST(TableMenuCellDate, TodayYesterdayTheDayBeforeAndOlder) {
  auto& clock = rt::Clock::shared();
  clock.setManual(true);
  rt::TimeZone::setDefault(rt::TimeZone::utc());
  const double nov15 = 1700013600;  // 2023-11-15 02:00 UTC
  const double dec01 = 1701417600;  // 2023-12-01 08:00 UTC
  struct Step {
    double now;
    double time;
    const char* shown;
  };
  const Step steps[] = {
      {nov15, nov15 - 3600, "01:00"},
      {nov15, nov15 - 23 * 3600, "昨天"},  // 23 hours ago, the previous calendar day
      {nov15, nov15 - 40 * 3600, "前天"},
      {nov15, nov15 - 80 * 3600, "11-11"},
      {nov15, (nov15 - 3600) * 1000, "01:00"},  // milliseconds
      {dec01, dec01 - 20 * 3600,
       "11-30"},  // across the month's end the day numbers do not differ by one
  };
  for (const auto& s : steps) {
    clock.setWallTime(rt::Clock::WallTime(std::chrono::seconds(static_cast<long long>(s.now))));
    EXPECT_EQ(TableMenuCell::getDate(s.time), s.shown) << s.time;
  }
  clock.setManual(false);
}

}  // namespace
