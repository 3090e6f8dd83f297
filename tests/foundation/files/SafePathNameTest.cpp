/*
 * Checks the rules for names that become part of a path, then checks that the stores obey them. A
 * table drives the two checks: one for a single segment, one for a relative key of several
 * segments. The fixture makes a folder outside the home and builds user ids that point into it.
 * Each id goes through sign-in, database creation, file storage, logging and deletion, and the
 * outside folder shows whether one got through.
 */
#include "foundation/files/SafePathName.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "foundation/files/SVHLogFile.h"
#include "foundation/files/SVStoreZoneData.h"
#include "foundation/schema/SVSQLiteCreate.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/SVUserDB.h"
#include "platform/runtime/app/Home.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The two flags are separate because a key may contain slashes: "2014/0912/abc.jpg" is refused as
// a segment and accepted as a key. The what field labels a failed row.
struct NameCase {
  const char* what;
  std::string name;
  bool safeSegment;
  bool safeKey;
};

// One row per kind of escape, and the plain names that must still pass.
const NameCase kNameCases[] = {
    {"plain id", "10023", true, true},
    {"name with dots inside", "a..b.sqlite", true, true},
    {"non-ASCII name", "韩梅梅", true, true},
    {"key of two segments", "2014/0912/abc.jpg", false, true},
    {"empty", "", false, false},
    {"dot", ".", false, false},
    {"dot dot", "..", false, false},
    {"absolute path", "/some/where", false, false},
    {"climbing path", "../../x", false, false},
    {"climb after a segment", "a/../../x", false, false},
    {"dot segment inside", "a/./b", false, false},
    {"trailing slash", "a/", false, false},
    {"doubled slash", "a//b", false, false},
    {"backslash", "..\\x", false, false},
    {"zero byte", std::string("ab\0cd", 5), false, false},
    {"segment too long", std::string(256, 'a'), false, false},
    {"longest segment", std::string(255, 'a'), true, true},
};

TEST(SafePathNameTest, RefusesEveryNameThatWouldLeaveItsFolder) {
  for (const auto& c : kNameCases) {
    EXPECT_EQ(SafePathName::isSafeSegment(c.name), c.safeSegment) << c.what;
    EXPECT_EQ(SafePathName::relativePath(c.name).has_value(), c.safeKey) << c.what;
    // Guards against joins that move elsewhere: an absolute name would replace "/base", and ".."
    // would change the parent.
    if (c.safeSegment) {
      // Joined to a folder, a safe name stays its direct child.
      EXPECT_EQ((fs::path("/base") / c.name).parent_path(), fs::path("/base")) << c.what;
    }
  }
  EXPECT_EQ(SafePathName::relativePath("2014/0912/abc.jpg"), fs::path("2014") / "0912" / "abc.jpg");
}

// A folder outside the home that every hostile id below points into, however
// deep in the home it is joined: enough ".." reach "/" from anywhere.
class HostileIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kelpa-outside-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string and the result is
    // read from the same one.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    outside = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code doesn't throw, so a failed cleanup can't end the test run.
    fs::remove_all(outside, ignored);
  }
  // An absolute path replaces the folder it is joined to, and 24 steps up reach the root from any
  // folder less deep. The last id needs its explicit length, as its zero byte would end a plain
  // literal after "1".
  std::vector<std::string> hostileIds() const {
    std::string climb;
    for (int i = 0; i < 24; ++i) climb += "../";
    return {(outside / "abs").string(), climb + (outside / "rel").relative_path().string(), "..", "", "a/b",
            std::string("1\0/x", 4)};
  }
  bool outsideIsEmpty() const { return fs::is_empty(outside); }

  fs::path outside;
};

TEST_F(HostileIdTest, TheSignedInUserIsNobodyAndNoStoreOrFileIsMade) {
  for (const auto& id : hostileIds()) {
    store_test::signIn(id);
    // This check comes first because the calls without an id argument depend on it: they see no
    // user at all.
    EXPECT_FALSE(CurrentUser::currentUserId().has_value()) << id;
    EXPECT_FALSE(SVSQLiteCreate::createDatasbase()) << id;
    SVSqliteMgr::sharedInstance()->createUser(id);
    EXPECT_FALSE(SVUserDB::sharedInstance()->createUserInfoDatabase(id)) << id;
    EXPECT_FALSE(SVStoreZoneData::getDetailPathWithType(0, id).has_value()) << id;
    SVStoreZoneData::storeDataWithData("data", 0, id);
    SVHLogFile(id).WriteLogFileString("x");
    SVHLogFile().WriteLogFileString("x");
    // Buffered entries must reach the disk before the check, or a misplaced log file would go
    // unnoticed.
    SVHLogFile::flush();
    EXPECT_TRUE(outsideIsEmpty()) << id;
  }
}

TEST_F(HostileIdTest, DeletingAUserNeverRemovesAFolderOutsideItsStore) {
  const fs::path victim = outside / "keep";
  // With a database folder inside, a victim that was only emptied fails the check as well.
  fs::create_directories(victim / "database");
  std::string climb;
  for (int i = 0; i < 24; ++i) climb += "../";
  for (const std::string& id : {victim.string(), climb + victim.relative_path().string(), std::string("..")}) {
    EXPECT_FALSE(SVDB::deleteUser(id)) << id;
    EXPECT_TRUE(fs::is_directory(victim / "database")) << id;
  }
  // The ".." id points at a parent folder instead of the victim, so the home itself is checked
  // too.
  EXPECT_TRUE(fs::is_directory(rt::Home::shared().root()));
}

}  // namespace
