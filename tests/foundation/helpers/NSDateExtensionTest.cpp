/*
 * Pins down day counts, elapsed-time texts and the conversion of service time stamps. Expected
 * values depend on the default time zone, taken to be Asia/Shanghai until a test switches it to
 * UTC, so the same call can have two right answers within one test. Tests that need the current
 * moment first put the shared clock at a chosen wall time.
 */
#include "foundation/helpers/NSDateExtension.h"

#include <gtest/gtest.h>

#include "foundation/helpers/NSDateMessageModule.h"
#include "foundation/helpers/NSDateTimeInterval.h"
#include "tests/foundation/helpers/ManualTime.h"

namespace {

using manual_time::localDate;

TEST(NSDateExtensionTest, DaysBetweenCountsCalendarDays) {
  // The result has no sign: the first pair runs backwards and still gives 63, which is 31 days of
  // January, 28 of February and 4 of March. Two minutes across midnight count as 1.
  const struct {
    rt::Date from, to;
    int days;
  } cases[] = {
      {localDate(2013, 3, 5), localDate(2013, 1, 1), 63},
      {localDate(2012, 1, 1), localDate(2013, 1, 1), 366},
      // Counting leap years instead of calendar days gives 366 here.
      {localDate(2012, 3, 1), localDate(2013, 3, 1), 365},
      {localDate(2013, 3, 1), localDate(2012, 3, 1), 365},
      {localDate(2012, 2, 28), localDate(2012, 3, 1), 2},
      {localDate(2013, 1, 1, 23, 59), localDate(2013, 1, 2, 0, 1), 1},
      {localDate(2013, 1, 1, 0, 1), localDate(2013, 1, 1, 23, 59), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NSDateExtension::daysBetweenDateFrom(c.from, c.to), c.days)
        << c.from.timeIntervalSince1970() << " -> " << c.to.timeIntervalSince1970();
  }
}

TEST(NSDateExtensionTest, DaysFollowTheDeviceZone) {
  // 2013-01-01 16:30 UTC is already 2 January in Shanghai.
  const rt::Date lateUtc(1357057800);
  const rt::Date nextMorningUtc(lateUtc.timeIntervalSince1970() + 8 * 3600);
  EXPECT_EQ(NSDateExtension::daysBetweenDateFrom(lateUtc, nextMorningUtc), 0);
  ASSERT_TRUE(rt::TimeZone::setDefault("UTC").ok());
  EXPECT_EQ(NSDateExtension::daysBetweenDateFrom(lateUtc, nextMorningUtc), 1);
}

TEST(NSDateExtensionTest, ElapsedTimeTextsAndPairs) {
  const long long from = 1400000000;
  // The text and the pair differ at the edges: 30 seconds read as 0 minutes in the text, but the
  // pair is raised to 1.
  const struct {
    long long elapsed;
    const char* text;
    const char* count;
    const char* unit;
  } cases[] = {
      {30, "0 M", "1", "m"},
      {150, "2 M", "2", "m"},
      {5 * 3600, "5 H", "5", "h"},
      {3 * 86400, "3 D", "3", "d"},
      {3600, "", "1", "m"},       // exactly one hour: no unit applies
      {86400, "", "1", "m"},  // exactly one day: no unit applies either
      {86399, "23 H", "23", "h"},
      {-10, "0 M", "1", "m"},
  };
  for (const auto& c : cases) {
    const std::string start = std::to_string(from);
    const std::string end = std::to_string(from + c.elapsed);
    EXPECT_EQ(NSDateExtension::daysBetweenDateFrom(start, end), c.text) << c.elapsed;
    EXPECT_EQ(NSDateExtension::dateBetweenWithFrom(start, end), (rt::Json{{"count", c.count}, {"unit", c.unit}}))
        << c.elapsed;
  }
}

TEST(NSDateExtensionTest, ServiceTimeStamps) {
  manual_time::setNow(rt::Date(1000));
  // Thirteen digits are read as milliseconds and the trailing 123 is dropped; ten digits are read
  // as seconds.
  EXPECT_EQ(NSDateExtension::dateInitWithString("1400000000123").timeIntervalSince1970(), 1400000000);
  EXPECT_EQ(NSDateExtension::dateInitWithString("1400000000").timeIntervalSince1970(), 1400000000);
  EXPECT_EQ(NSDateExtension::currentMilliSecond(rt::Date(1.5)), "1500");
  EXPECT_EQ(NSDateExtension::currentMilliSecond(), "1000000");
  // The zone's offset is added before the change to milliseconds: 28800 seconds in Shanghai,
  // nothing in UTC.
  EXPECT_EQ(NSDateExtension::currentSecound(), std::to_string((1000 + 28800) * 1000LL));

  ASSERT_TRUE(rt::TimeZone::setDefault("UTC").ok());
  EXPECT_EQ(NSDateExtension::dateInitWithString("1400000000").timeIntervalSince1970(), 1400000000 - 28800);
  // Under UTC the stamp moves by the eight hours to Shanghai: 1500 + 28800000. Parsing, just
  // above, takes the same 28800 seconds off.
  EXPECT_EQ(NSDateExtension::currentMilliSecond(rt::Date(1.5)), "28801500");
  EXPECT_EQ(NSDateExtension::currentSecound(), "1000000");
}

TEST(NSDateExtensionTest, YearsSinceATime) {
  manual_time::setNow(2014, 6, 1);
  // Calendar years are subtracted, 2014 - 2010 = 4, although less than three and a half years have
  // passed.
  EXPECT_EQ(NSDateExtension::timeIntervalToNewYearED(localDate(2010, 12, 31).timeIntervalSince1970()), "4");
  EXPECT_EQ(NSDateMessageModule::dateWithInterval(12.5).timeIntervalSince1970(), 12.5);
}

TEST(NSDateTimeIntervalTest, ClockTexts) {
  manual_time::setNow(2014, 6, 1, 10, 0, 0);
  EXPECT_EQ(NSDateTimeInterval::timeDescriptionOfTimeInterval(59), "0:59");
  EXPECT_EQ(NSDateTimeInterval::timeDescriptionOfTimeInterval(3725), "1:02:05");
  EXPECT_EQ(NSDateTimeInterval::timeDescriptionOfTimeInterval(600.4), "10:00");
  // 90061 = 86400 + 3600 + 60 + 1, so each of the four fields must be 1.
  const rt::DateComponents c = NSDateTimeInterval::componetsWithTimeInterval(90061);
  EXPECT_EQ(c.day, 1);
  EXPECT_EQ(c.hour, 1);
  EXPECT_EQ(c.minute, 1);
  EXPECT_EQ(c.second, 1);
}

}  // namespace
