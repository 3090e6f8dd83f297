/*
 * Checks the rules behind the update invitation without a server: comparing versions, counting
 * days, judging the size of a version step, and deciding from a lookup reply whether to invite.
 * The decision takes the reply, the current version and today's date as arguments, and it
 * remembers earlier invitations in the user defaults, so the steps of the last test build on each
 * other.
 */
#include "english/update/SVKEUpDateVersion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/storage/UserDefaults.h"

namespace {

// Builds a store reply by joining strings. Nothing is escaped, so a quote or backslash in an
// argument would break the JSON.
std::string lookup(const std::string& version, const std::string& notes = "修复问题") {
  return R"({"resultCount":1,"results":[{"version":")" + version +
         R"(","trackViewUrl":"https://store.example/app/1","releaseNotes":")" + notes + R"("}]})";
}

// A missing value reads as an empty string, which lets a test compare directly against "".
std::string stored(const char* key) {
  const auto value = rt::UserDefaults::standard().objectForKey(key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

TEST(SVKEUpDateVersionRules, VersionsCompareByComponentAndDaysByTheCalendar) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Components compare as numbers, so 1.10 is above 1.9. Missing ones count as 0, which makes 2.0
  // equal to 2.0.0 and an empty version equal to 0, and letters after a number are ignored.
  const std::vector<Case> versions = {{"2.1", "2.0.1", 1},  {"2.0.2", "2.0.1", 1}, {"2.0", "2.0.0", 0},
                                      {"1.10", "1.9", 1},   {"3", "2.9.9", 1},     {"2.0.1", "2.0.10", -1},
                                      {"2.1beta", "2.1", 0}, {"", "0", 0}};
  for (const auto& c : versions) EXPECT_EQ(SVKEUpDateVersion::compareVersions(c.a, c.b), c.order) << c.a << " " << c.b;

  EXPECT_EQ(SVKEUpDateVersion::daysBetween("20261231", "20270101"), 1);  // 8870 as numbers
  EXPECT_EQ(SVKEUpDateVersion::daysBetween("20240228", "20240301"), 2);
  // 30 February does not exist, so there is no day count.
  EXPECT_EQ(SVKEUpDateVersion::daysBetween("20240230", "20240301"), std::nullopt);
  // A change in the second component is large by itself. In the third, a gap of 3 (2.0.1 to 2.0.4)
  // is large and a gap of 2 is not.
  EXPECT_TRUE(SVKEUpDateVersion::isLargeStep("2.1", "2.0.9"));
  EXPECT_TRUE(SVKEUpDateVersion::isLargeStep("2.0.4", "2.0.1"));
  EXPECT_FALSE(SVKEUpDateVersion::isLargeStep("2.0.3", "2.0.1"));
}

TEST(SVKEUpDateVersionCheck, TheInvitationComesAtThePaceOfTheStoredDays) {
  SVKEUpDateVersion checker;
  // An equal version, an unreadable reply and an empty result list must all pass without storing a
  // day, or the first real invitation below would be counted from a wrong date.
  EXPECT_FALSE(checker.jsonDatefenxi(lookup("2.0.1"), "2.0.1", "20261213"));
  EXPECT_FALSE(checker.jsonDatefenxi("not json", "2.0.1", "20261213"));
  EXPECT_FALSE(checker.jsonDatefenxi(R"({"resultCount":0,"results":[]})", "2.0.1", "20261213"));
  EXPECT_EQ(stored(SVKEUpDateVersion::kLastTimeKey), "") << "nothing stored without an invitation";

  // First time: invited, both days kept.
  auto first = checker.jsonDatefenxi(lookup("2.1"), "2.0.1", "20261231");
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->forced);
  EXPECT_EQ(first->appStoreURL, "https://store.example/app/1");
  EXPECT_EQ(stored(SVKEUpDateVersion::kLastTimeKeyK), "20261231");

  // Across the new year one day is one day, not 8870.
  EXPECT_FALSE(checker.jsonDatefenxi(lookup("2.1"), "2.0.1", "20270101"));
  // Two days after the invitation of 20261231 the next one is due. It moves the day under
  // kLastTimeKey forward, while kLastTimeKeyK keeps the day of the first.
  EXPECT_TRUE(checker.jsonDatefenxi(lookup("2.1"), "2.0.1", "20270102"));
  EXPECT_EQ(stored(SVKEUpDateVersion::kLastTimeKey), "20270102");
  EXPECT_EQ(stored(SVKEUpDateVersion::kLastTimeKeyK), "20261231");

  // Notes about data force it at every check.
  auto forced = checker.jsonDatefenxi(lookup("2.1", "数据库升级"), "2.0.1", "20270102");
  ASSERT_TRUE(forced);
  EXPECT_TRUE(forced->forced);
}

}  // namespace
