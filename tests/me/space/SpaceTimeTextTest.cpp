#include "me/space/SpaceTimeText.h"

#include <gtest/gtest.h>

#include "platform/runtime/time/TimeZone.h"

namespace {

// Now is 2026-03-01 12:00 in Shanghai (04:00 UTC).
constexpr double kNow = 1772337600;

std::int64_t before(double seconds) { return static_cast<std::int64_t>((kNow - seconds) * 1000); }

TEST(SpaceTimeTextTest, RelativeTimesInBothStyles) {
  const rt::TimeZone saved = rt::TimeZone::defaultTimeZone();
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  const struct {
    std::int64_t published;
    const char* list;
    const char* detail;
  } cases[] = {
      {before(30), "刚刚", "刚刚"},
      {before(-600), "刚刚", "刚刚"},  // in the future
      {before(90), "1分钟前", "1分钟前"},
      {before(1799), "29分钟前", "29分钟前"},
      {before(3 * 3600 + 60), "今天08:59", "08:59"},
      // The turn of the month: yesterday by the calendar, but the day numbers differ by more than one.
      {before(13 * 3600), "02-28 23:00", "02-28 23:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(me::spaceTimeText(c.published, rt::Date(kNow), me::SpaceTimeStyle::List), c.list) << c.published;
    EXPECT_EQ(me::spaceTimeText(c.published, rt::Date(kNow), me::SpaceTimeStyle::Detail), c.detail) << c.published;
  }
  // Mid-month: yesterday and the day before.
  const double mid = kNow + 14 * 86400;  // 2026-03-15 12:00
  EXPECT_EQ(me::spaceTimeText(static_cast<std::int64_t>((mid - 86400) * 1000), rt::Date(mid)), "昨天12:00");
  EXPECT_EQ(me::spaceTimeText(static_cast<std::int64_t>((mid - 2 * 86400) * 1000), rt::Date(mid)), "前天12:00");
  EXPECT_EQ(me::spaceTimeText(static_cast<std::int64_t>((mid - 3 * 86400) * 1000), rt::Date(mid)), "03-12 12:00");
  rt::TimeZone::setDefault(saved);
}

}  // namespace
