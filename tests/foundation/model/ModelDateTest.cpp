/*
 * Checks the millisecond text made from a given date and from the clock's present moment. The
 * default time zone and the clock are shared by the process, so each test first sets those it
 * depends on.
 */
#include "foundation/model/ModelDate.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/time/TimeZone.h"

namespace {

TEST(ModelDateTest, MillisecondTextIsCountedInTheGmtPlus8Frame) {
  struct Case {
    const char* zone;
    double seconds;
    const char* expected;
  };
  // In Shanghai nothing is added, so 1.5 s gives 1500. UTC is eight hours behind: 10 s + 28800 s =
  // 28810 s, hence "28810000".
  const Case cases[] = {
      {"Asia/Shanghai", 1.5, "1500"},
      {"Asia/Shanghai", 1357000000.25, "1357000000250"},
      // Seven hours behind GMT+8 in winter: the text runs seven hours ahead.
      {"Europe/Berlin", 0.0, "25200000"},
      {"UTC", 10.0, "28810000"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(rt::TimeZone::setDefault(c.zone).ok());
    EXPECT_EQ(ModelDate::currentMilliSecond(rt::Date(c.seconds)), c.expected) << c.zone;
  }
}

TEST(ModelDateTest, PresentMomentComesFromTheClock) {
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  rt::Clock::shared().setManual(true);
  rt::Clock::shared().setWallTime(std::chrono::system_clock::time_point(std::chrono::seconds(42)));
  EXPECT_EQ(ModelDate::locationTimeForString(), "42000");
  // Gives real time back to the tests that run later in the same process.
  rt::Clock::shared().setManual(false);
}

}  // namespace
