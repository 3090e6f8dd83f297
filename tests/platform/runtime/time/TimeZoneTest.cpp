/*
 * Checks how zones are found by name, built from a fixed offset and worked out from the machine's
 * settings. The last part passes its own TZ value, link path and file path to machineZoneFrom,
 * with the files placed in the test's home folder, so the result does not depend on how the
 * computer is set up.
 */
#include "platform/runtime/time/TimeZone.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestHome.h"

namespace {

using rt::Date;
using rt::TimeZone;

TEST(TimeZoneTest, NamesAndFixedOffsets) {
  EXPECT_FALSE(TimeZone::named("Not/AZone").has_value());
  EXPECT_FALSE(TimeZone::named("").has_value());
  EXPECT_EQ(TimeZone::named("Asia/Shanghai")->offsetAt(Date(0)), 8 * 3600);
  EXPECT_EQ(TimeZone::utc().offsetAt(Date(1710086400)), 0);
  // The identifier is derived from the offset: -12600 seconds is 3 hours 30 minutes west,
  // "GMT-03:30", while zero has no suffix.
  const std::pair<int, std::string> fixed[] = {{28800, "GMT+08:00"}, {-12600, "GMT-03:30"}, {0, "GMT"}};
  for (const auto& [seconds, id] : fixed) {
    TimeZone zone = TimeZone::forSecondsFromGMT(seconds);
    EXPECT_EQ(zone.identifier(), id);
    EXPECT_EQ(zone.offsetAt(Date(1710086400)), seconds);
  }
}

}  // namespace

namespace {

// The device zone is the machine's: TZ first, then the zone /etc/localtime
// links to, then /etc/timezone, then UTC.
TEST(TimeZoneTest, TheMachineZoneComesFromTzThenTheLocaltimeLinkThenTheZoneFile) {
  const auto folder = testing_support::currentTestHome();
  const std::string berlinLink = (folder / "localtime-berlin").string();
  const std::string brokenLink = (folder / "localtime-elsewhere").string();
  const std::string noLink = (folder / "no-such-link").string();
  // The zone name is taken from the link's target, and the "posix/" folder in it must not become
  // part of the name.
  std::filesystem::create_symlink("/usr/share/zoneinfo/posix/Europe/Berlin", berlinLink);
  // A target outside the zoneinfo tree names no zone, so the lookup has to move on to the file.
  std::filesystem::create_symlink("/var/lib/somewhere/else", brokenLink);
  const std::string sydneyFile = (folder / "timezone").string();
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read. Its newline must not end up in the zone name.
  std::ofstream(sydneyFile) << "Australia/Sydney\n";
  const std::string noFile = (folder / "no-such-file").string();

  // A leading colon or a full zoneinfo path in TZ is reduced to the name. An unknown or empty TZ
  // counts as unset and does not end the search.
  const struct {
    const char* tz;
    std::string link;
    std::string file;
    const char* zone;
  } cases[] = {
      {"Europe/Paris", berlinLink, sydneyFile, "Europe/Paris"},
      {":America/New_York", berlinLink, sydneyFile, "America/New_York"},
      {"/usr/share/zoneinfo/Asia/Tokyo", berlinLink, sydneyFile, "Asia/Tokyo"},
      {"Nowhere/Special", berlinLink, sydneyFile, "Europe/Berlin"},
      {nullptr, berlinLink, sydneyFile, "Europe/Berlin"},
      {"", brokenLink, sydneyFile, "Australia/Sydney"},
      {nullptr, noLink, sydneyFile, "Australia/Sydney"},
      {nullptr, noLink, noFile, "UTC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeZone::machineZoneFrom(c.tz, c.link, c.file).identifier(), c.zone) << (c.tz ? c.tz : "(no TZ)");
  }
}

}  // namespace
