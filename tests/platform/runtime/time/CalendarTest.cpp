/*
 * Checks calendar arithmetic by comparing wall-clock fields with known Unix times in UTC, Shanghai
 * and New York. A calendar is bound to one zone, and the same instant gives different fields in
 * another. Days and months are added on the wall clock, not as fixed spans of seconds, which the
 * daylight saving and month-end cases make visible.
 */
#include "platform/runtime/time/Calendar.h"

#include <gtest/gtest.h>

#include "tests/support/TestHome.h"

namespace {

using rt::Calendar;
using rt::Date;
using rt::DateComponents;
using rt::TimeZone;

// The optional is dereferenced unchecked, so the zone name must be one that TimeZone::named knows.
Calendar in(std::string_view zone) { return Calendar(*TimeZone::named(zone)); }

TEST(CalendarTest, ComponentsDependOnTheZone) {
  const Date instant(1425153600);  // 2015-02-28 20:00 UTC, a Saturday; Sunday 04:00 in Shanghai
  // The last field is the weekday, from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(in("UTC").components(instant), (DateComponents{2015, 2, 28, 20, 0, 0, 7}));
  EXPECT_EQ(in("Asia/Shanghai").components(instant), (DateComponents{2015, 3, 1, 4, 0, 0, 1}));
  EXPECT_EQ(Calendar().timeZone().identifier(), testing_support::kTestTimeZone);
}

TEST(CalendarTest, BuildingFromComponentsCarriesOver) {
  Calendar shanghai = in("Asia/Shanghai");
  struct Case {
    DateComponents c;
    double expected;
  } cases[] = {
      {{2015, 3, 1, 8, 0, 0}, 1425168000},
      {{2014, 15, 1, 8, 0, 0}, 1425168000},   // month 15 of 2014
      {{2015, 3, 0, 8, 0, 0}, 1425081600},    // day 0: the last of February
      {{2015, 2, 28, 32, 0, 0}, 1425168000},  // 32 hours into the 28th
      {{1970, 1, 1, 8, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c.year << "-" << c.c.month << "-" << c.c.day << " " << c.c.hour);
    EXPECT_EQ(shanghai.dateFromComponents(c.c), Date(c.expected));
  }
  // The input leaves the weekday out and reading back fills it in: 29 February 2024 is a Thursday,
  // 5.
  Date back = *shanghai.dateFromComponents({2024, 2, 29, 13, 14, 15});
  EXPECT_EQ(shanghai.components(back), (DateComponents{2024, 2, 29, 13, 14, 15, 5}));
}

TEST(CalendarTest, DayArithmeticKeepsWallTimeAcrossDaylightSaving) {
  Calendar ny = in("America/New_York");
  const Date beforeSpring(1710003600);  // 2024-03-09 12:00 EST
  const Date beforeFall(1730563200);    // 2024-11-02 12:00 EDT

  Date spring = ny.addingDays(beforeSpring, 1);
  EXPECT_EQ(spring, Date(1710086400));  // 2024-03-10 12:00 EDT: 23 hours later
  EXPECT_EQ(ny.components(spring).hour, 12);
  EXPECT_EQ(ny.addingDays(spring, -1), beforeSpring);

  // Clocks go back on 3 November, so noon to noon is 25 hours; adding 86400 seconds would land on
  // 11:00.
  Date fall = ny.addingDays(beforeFall, 1);
  EXPECT_EQ(fall.timeIntervalSince(beforeFall), 25 * 3600);

  // The offset has to be the one in force at midnight, not at the time passed in: noon EDT is just
  // 11 hours after midnight EST.
  EXPECT_EQ(ny.startOfDay(spring), Date(1710046800));  // midnight EST, 5:00 UTC
  EXPECT_EQ(ny.timeZone().offsetAt(beforeSpring), -5 * 3600);
  EXPECT_EQ(ny.timeZone().offsetAt(spring), -4 * 3600);
  EXPECT_FALSE(ny.timeZone().isDaylightSavingTime(beforeSpring));
  EXPECT_TRUE(ny.timeZone().isDaylightSavingTime(spring));

  // 02:30 does not exist on 10 March; it reads with the offset before the change.
  Date skipped = *ny.dateFromComponents({2024, 3, 10, 2, 30, 0});
  // 02:30 at the old offset of -5 hours is 07:30 UTC, which the new offset of -4 hours shows as
  // 03:30.
  EXPECT_EQ(skipped, Date(1710055800));
  EXPECT_EQ(ny.components(skipped).hour, 3);

  // Arithmetic keeps the fraction of a second.
  EXPECT_DOUBLE_EQ(ny.addingDays(beforeSpring.addingTimeInterval(0.25), 1).timeIntervalSince(spring), 0.25);
}

TEST(CalendarTest, MonthArithmeticClampsTheDay) {
  Calendar utc = in("UTC");
  // The day is clamped once, in the target month. Two months on is 31 March, whereas two single
  // steps would pass through 29 February and end on the 29th.
  const Date jan31(1706702400);  // 2024-01-31 12:00 UTC
  struct Case {
    int months;
    DateComponents expected;
  } cases[] = {
      {1, {2024, 2, 29, 12, 0, 0, 5}},
      {13, {2025, 2, 28, 12, 0, 0, 6}},
      {2, {2024, 3, 31, 12, 0, 0, 1}},
      {-1, {2023, 12, 31, 12, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.months);
    EXPECT_EQ(utc.components(utc.addingMonths(jan31, c.months)), c.expected);
  }
}

TEST(CalendarTest, ComponentsBetweenCountWholeUnits) {
  Calendar utc = in("UTC");
  const Date from(1356998400);  // 2013-01-01 00:00:00
  const Date to(1393981323);    // 2014-03-05 01:02:03
  // The difference is split from years down to seconds, and the weekday stays 0 because a span has
  // none. Swapping the dates flips the sign of each part.
  EXPECT_EQ(utc.componentsBetween(from, to), (DateComponents{1, 2, 4, 1, 2, 3, 0}));
  EXPECT_EQ(utc.componentsBetween(to, from), (DateComponents{-1, -2, -4, -1, -2, -3, 0}));
  EXPECT_EQ(utc.componentsBetween(from, from.addingTimeInterval(3725)), (DateComponents{0, 0, 0, 1, 2, 5, 0}));
}

}  // namespace
