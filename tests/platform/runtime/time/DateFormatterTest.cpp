/*
 * Checks writing and reading dates by pattern, zone and locale, mostly around one fixed instant.
 * The formatter helper sets the zone explicitly, so tests built on it do not depend on the default
 * zone. Two tests work on process-wide state instead: one changes the default zone and resets the
 * singletons, the other drives the shared clock by hand. Formatters they create directly pick up
 * the default zone.
 */
#include "platform/runtime/time/DateFormatter.h"

#include <gtest/gtest.h>

#include "tests/support/TestHome.h"

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/Clock.h"

namespace {

using rt::Date;
using rt::DateFormatter;
using rt::TimeZone;

const Date kMarchFirst2015(1425168000);  // 2015-03-01 00:00:00 UTC, 08:00 in Shanghai

// The zone name must be known, since the optional is dereferenced unchecked. The locale stays at
// its default until a test sets it.
DateFormatter formatter(const std::string& pattern, std::string_view zone) {
  DateFormatter f(pattern);
  f.setTimeZone(*TimeZone::named(zone));
  return f;
}

TEST(DateFormatterTest, FormatsAndReadsBackInTwoZones) {
  struct Case {
    std::string zone, pattern, text;
    bool readsBack;  // the pattern holds the whole date
  } cases[] = {
      {"Asia/Shanghai", "yyyy-MM-dd HH:mm:ss", "2015-03-01 08:00:00", true},
      {"UTC", "yyyy-MM-dd HH:mm:ss", "2015-03-01 00:00:00", true},
      {"Asia/Shanghai", "yyyy年MM月dd日 HH:mm截止", "2015年03月01日 08:00截止", true},
      {"UTC", "yyyy.MM.dd HH:mm", "2015.03.01 00:00", true},
      {"Asia/Shanghai", "MM-dd HH:mm", "03-01 08:00", false},
      {"UTC", "MM-dd HH:mm", "03-01 00:00", false},
      {"Asia/Shanghai", "HH:mm", "08:00", false},
      {"Asia/Shanghai", "yy年MM月dd日", "15年03月01日", false},
      {"UTC", "dd", "01", false},
      {"UTC", "yyyy-MM-dd'T'HH:mm:ss", "2015-03-01T00:00:00", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone + " " + c.pattern);
    DateFormatter f = formatter(c.pattern, c.zone);
    EXPECT_EQ(f.stringFromDate(kMarchFirst2015), c.text);
    auto back = f.dateFromString(c.text);
    ASSERT_TRUE(back.has_value());
    // Reading must succeed for these patterns too, but the instant cannot come back when the text
    // has lost part of it: "15年03月01日" no longer holds the 08:00, and "08:00" holds no date.
    if (c.readsBack) {
      EXPECT_EQ(*back, kMarchFirst2015);
    }
  }
  // A pattern without a year reads into 1970.
  EXPECT_EQ(formatter("MM-dd HH:mm", "UTC").dateFromString("03-01 00:00"), Date(59 * 86400));
}

TEST(DateFormatterTest, ReadingIsStrict) {
  DateFormatter f = formatter("yyyy-MM-dd HH:mm:ss", "UTC");
  // The text has to match the pattern to its end, with fields in range and a day that exists. 30
  // February is refused, not carried into March as Calendar does with components.
  const std::string bad[] = {
      "", "2015-03-01", "2015-03-01 00:00:00 extra", "2015-02-30 10:00:00", "2015-13-01 00:00:00",
      "2015-03-01 25:00:00", "2015/03/01 00:00:00", "tomorrow",
  };
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(f.dateFromString(text).has_value());
  }
  // An empty text gives no date even when the pattern is empty as well.
  EXPECT_FALSE(formatter("", "UTC").dateFromString("").has_value());
}

TEST(DateFormatterTest, WeekdayNamesFollowTheLocale) {
  const Date monday(1704067200);  // 2024-01-01, a Monday
  struct Case {
    std::string locale, pattern, text;
  } cases[] = {
      {"zh_CN", "EEEE", "星期一"},
      {"zh_CN", "EEE", "周一"},
      {"zh_CN", "M月d日 EEEE", "1月1日 星期一"},
      {"en_US_POSIX", "EEEE", "Monday"},
      {"en_US_POSIX", "EEE, dd MMM yyyy", "Mon, 01 Jan 2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale + " " + c.pattern);
    DateFormatter f = formatter(c.pattern, "UTC");
    f.setLocale(c.locale);
    EXPECT_EQ(f.stringFromDate(monday), c.text);
  }
  // The locale matters for reading too, since the weekday name in the text has to be recognised.
  DateFormatter zh = formatter("yyyy-MM-dd EEEE", "UTC");
  zh.setLocale("zh_CN");
  EXPECT_EQ(zh.dateFromString("2024-01-01 星期一"), monday);
}

TEST(DateFormatterTest, NewFormattersTakeTheDeviceZone) {
  EXPECT_EQ(TimeZone::defaultTimeZone().identifier(), testing_support::kTestTimeZone);
  EXPECT_EQ(DateFormatter("HH:mm").stringFromDate(kMarchFirst2015), "08:00");

  ASSERT_TRUE(TimeZone::setDefault("America/New_York").ok());
  // The new default applies to a formatter made after the change. Midnight UTC is 19:00 the
  // evening before in New York, at -5 hours.
  DateFormatter ny("yyyy-MM-dd HH:mm");
  EXPECT_EQ(ny.stringFromDate(kMarchFirst2015), "2015-02-28 19:00");
  EXPECT_EQ(ny.locale(), DateFormatter::kDefaultLocale);

  // A failed change must leave the previous default in place, not clear it or fall back to UTC.
  rt::Status unknown = TimeZone::setDefault("Mars/Olympus_Mons");
  EXPECT_FALSE(unknown.ok());
  EXPECT_EQ(TimeZone::defaultTimeZone().identifier(), "America/New_York");

  // Without a chosen zone the device zone is the machine's.
  rt::Singletons::resetAll();
  // Compared with machineZone() and not a fixed name, because the result depends on the computer
  // running the test.
  EXPECT_EQ(TimeZone::defaultTimeZone().identifier(), TimeZone::machineZone().identifier());
}

TEST(DateFormatterTest, SettingsChangeTheOutputAndCopiesAreIndependent) {
  DateFormatter f = formatter("HH:mm", "UTC");
  EXPECT_EQ(f.stringFromDate(kMarchFirst2015), "00:00");
  // The copy is taken before the setters run, so it must still write 00:00 at the end. The
  // original has already written once, so a formatter that held on to its first zone or pattern
  // would fail below.
  DateFormatter copy = f;
  // Three and a half hours before midnight UTC is 20:30 on 28 February, still in 2015.
  f.setTimeZone(TimeZone::forSecondsFromGMT(-3 * 3600 - 1800));
  EXPECT_EQ(f.stringFromDate(kMarchFirst2015), "20:30");
  f.setDateFormat("yyyy");
  EXPECT_EQ(f.stringFromDate(kMarchFirst2015), "2015");
  EXPECT_EQ(copy.stringFromDate(kMarchFirst2015), "00:00");
}

TEST(DateFormatterTest, NowFollowsTheManualClock) {
  // In manual mode time moves by advance alone, which is why now() can be compared exactly.
  rt::Clock::shared().setManual(true);
  rt::Clock::shared().setWallTime(std::chrono::system_clock::time_point(std::chrono::seconds(1425168000)));
  EXPECT_EQ(Date::now(), kMarchFirst2015);
  rt::Clock::shared().advance(rt::seconds(90.5));
  EXPECT_EQ(Date::now(), kMarchFirst2015.addingTimeInterval(90.5));
  // The half second is dropped in the text, and the hour 08 comes from the default zone.
  EXPECT_EQ(DateFormatter("HH:mm:ss").stringFromDate(Date::now()), "08:01:30");
}

}  // namespace
