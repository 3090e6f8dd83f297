/*
 * Checks where phones' data goes, which phone names are accepted, and what preparing a phone
 * leaves on disk. The first two tests pass in plain values; the last works on real folders under
 * the test's home, where each prepare call meets what the one before it left.
 */
#include "tools/run/PhoneHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "tests/support/TestHome.h"

namespace {

using run::PhoneHome;

// KELPA_DATA_HOME wins and is used as it stands; XDG_DATA_HOME comes next, with "/kelpa" added,
// but a relative one is passed over for HOME. An empty HOME counts as a missing one: no folder,
// not a path from the root.
TEST(PhoneHomeTest, TheDataFolderFollowsTheUsersSettings) {
  const struct {
    std::map<std::string, std::string> environment;
    std::optional<std::string> folder;
  } cases[] = {
      {{{"HOME", "/home/ann"}}, "/home/ann/.local/share/kelpa"},
      {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data/ann"}}, "/data/ann/kelpa"},
      {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "relative"}}, "/home/ann/.local/share/kelpa"},
      {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data/ann"}, {"KELPA_DATA_HOME", "/srv/kelpa"}}, "/srv/kelpa"},
      {{{"HOME", ""}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PhoneHome::dataFolder(c.environment), c.folder);
}

TEST(PhoneHomeTest, APhonesNameIsOneSafeFolderName) {
  for (const char* good : {"default", "teacher", "parent2", "Ann_B-2.x"}) EXPECT_TRUE(PhoneHome::validName(good)) << good;
  for (const char* bad : {"", ".", "..", ".hidden", "a/b", "../x", "王", "a b", "x\\\\y"}) {
    EXPECT_FALSE(PhoneHome::validName(bad)) << bad;
  }
  // Each character here is allowed, so the length alone gets the name refused.
  EXPECT_FALSE(PhoneHome::validName(std::string(65, 'a')));
}

// A phone keeps what it holds from run to run; --fresh takes it away. Its
// folders are owner-only.
TEST(PhoneHomeTest, APhoneKeepsItsDataUntilAFreshStart) {
  const auto data = (testing_support::currentTestHome() / "share" / "kelpa").string();
  auto home = PhoneHome::prepare(data, "parent", false);
  ASSERT_TRUE(home.ok()) << home.status().toString();
  EXPECT_EQ(*home, data + "/phones/parent");
  std::ofstream(*home + "/kept") << "x";
  ASSERT_TRUE(PhoneHome::prepare(data, "parent", false).ok());
  EXPECT_TRUE(std::filesystem::exists(*home + "/kept"));
  // A fresh start empties the folder but leaves it in place, ready for use.
  ASSERT_TRUE(PhoneHome::prepare(data, "parent", true).ok());
  EXPECT_FALSE(std::filesystem::exists(*home + "/kept"));
  EXPECT_TRUE(std::filesystem::is_directory(*home));
  for (const auto& folder : {data, data + "/phones", *home}) {
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    // 077 covers the group and other bits: 0700 leaves 0, while 0755 would leave 055.
    EXPECT_EQ(status.st_mode & 077, 0u) << folder;
  }
  // Joined to data + "/phones", this name would resolve to data + "/escape", so that is where a
  // stray folder is looked for.
  EXPECT_FALSE(PhoneHome::prepare(data, "../escape", false).ok());
  EXPECT_FALSE(std::filesystem::exists(data + "/escape"));
}

}  // namespace
