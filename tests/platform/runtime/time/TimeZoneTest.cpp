#include "platform/runtime/time/TimeZone.h"

#include <gtest/gtest.h>

namespace {

using rt::Date;
using rt::TimeZone;

TEST(TimeZoneTest, NamesAndFixedOffsets) {
  EXPECT_FALSE(TimeZone::named("Not/AZone").has_value());
  EXPECT_FALSE(TimeZone::named("").has_value());
  EXPECT_EQ(TimeZone::named("Asia/Shanghai")->offsetAt(Date(0)), 8 * 3600);
  EXPECT_EQ(TimeZone::utc().offsetAt(Date(1710086400)), 0);
  const std::pair<int, std::string> fixed[] = {{28800, "GMT+08:00"}, {-12600, "GMT-03:30"}, {0, "GMT"}};
  for (const auto& [seconds, id] : fixed) {
    TimeZone zone = TimeZone::forSecondsFromGMT(seconds);
    EXPECT_EQ(zone.identifier(), id);
    EXPECT_EQ(zone.offsetAt(Date(1710086400)), seconds);
  }
}

}  // namespace
