/*
 * Exercises the settings store through its process-wide instance and the plist file under the
 * current test's home. Values go in through the setters, reach the file by synchronize() or by a
 * reset of the singletons, and are read back from the file or from a reopened store. The tests
 * cover conversion between kinds, refusal of values without a plist form, writers on several
 * threads, and recovery from a damaged file or a failed write. Files that a test plants must be in
 * place before its first call to defaults(), since the store is loaded from them.
 */
#include "platform/runtime/storage/UserDefaults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;
using rt::Json;
using rt::UserDefaults;

namespace {

// Asks for the instance on each call instead of keeping a reference, so it also reaches the new
// store after reopened().
UserDefaults& defaults() { return UserDefaults::standard(); }

// Drops the in-memory store, as a new start of the program does.
UserDefaults& reopened() {
  rt::Singletons::resetAll();
  return UserDefaults::standard();
}

}  // namespace

TEST(UserDefaultsTest, ReadsAreTolerantOfTheStoredKind) {
  // Each row gives one stored value and what the four typed reads make of it. "YES" is true as a
  // flag but 0 as a number, 3.75 is cut to the integer 3, and a dictionary has no text at all,
  // which differs from an empty text.
  struct Case {
    const char* what;
    Json stored;
    std::int64_t integer;
    double real;
    bool flag;
    std::optional<std::string> text;
  } cases[] = {
      {"digits", "12", 12, 12.0, true, "12"},
      {"YES", "YES", 0, 0.0, true, "YES"},
      {"NO", "NO", 0, 0.0, false, "NO"},
      {"real", 3.75, 3, 3.75, true, "3.75"},
      {"negative", -4, -4, -4.0, true, "-4"},
      {"bool", true, 1, 1.0, true, "1"},
      {"dictionary", Json{{"a", 1}}, 0, 0.0, false, std::nullopt},
      {"absent", Json(), 0, 0.0, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // All rows use the same key, so each replaces the last. The null of the final row removes the
    // dictionary stored before it, which makes the key absent.
    defaults().setObject("k", c.stored);
    EXPECT_EQ(defaults().integerForKey("k"), c.integer) << c.what;
    EXPECT_EQ(defaults().doubleForKey("k"), c.real) << c.what;
    EXPECT_EQ(defaults().boolForKey("k"), c.flag) << c.what;
    EXPECT_EQ(defaults().stringForKey("k"), c.text) << c.what;
  }

  defaults().setObject("dict", Json{{"userId", "5"}});
  defaults().setObject("list", Json::array({1, 2}));
  defaults().setObject("date", rt::PropertyList::date(1500000000));
  EXPECT_EQ(defaults().dictionaryForKey("dict"), (Json{{"userId", "5"}}));
  // Asking for the wrong container kind gives null, not an empty container, so callers can tell
  // the two apart.
  EXPECT_EQ(defaults().dictionaryForKey("list"), Json());
  EXPECT_EQ(defaults().dictionaryForKey("date"), Json());
  EXPECT_EQ(defaults().arrayForKey("list"), Json::array({1, 2}));
  EXPECT_EQ(defaults().arrayForKey("dict"), Json());
}

TEST(UserDefaultsTest, SynchronizedEntriesComeBackInANewInstanceFromAPrivatePlist) {
  defaults().setString("UserNameForLogin", "bob");
  defaults().setInteger("count", -3);
  defaults().setDouble("ratio", 0.25);
  defaults().setBool("SV#SHOCK", true);
  defaults().setObject("SV#SVUSERINFO", Json{{"__className", "SVModelUser"}, {"userId", "42"}, {"password", "pw"}});
  defaults().setObject("bytes", Json::binary({0, 1, 2}));
  defaults().setObject("gone", "soon");
  // Removed before anything is synchronized, so this key must appear neither in the file nor in
  // the reopened store.
  defaults().removeObjectForKey("gone");
  const Json before = defaults().dictionaryRepresentation();
  ASSERT_TRUE(defaults().synchronize());

  const fs::path file = testing_support::currentTestHome() / "Library" / "Preferences" / "com.kelpa.client.plist";
  EXPECT_EQ(defaults().filePath(), file);
  // The mask keeps the permission bits alone, and the comparison is exact: any group or other
  // access fails the test.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // Other readers take the dictionary straight from the file.
  EXPECT_EQ(*rt::PropertyList::readFile(file), before);

  UserDefaults& again = reopened();
  EXPECT_EQ(again.dictionaryRepresentation(), before);
  EXPECT_EQ(again.stringForKey("UserNameForLogin"), "bob");
  EXPECT_EQ(again.objectForKey("gone"), Json());
}

TEST(UserDefaultsTest, UnsynchronizedWritesAreKeptAtReset) {
  defaults().setString("token", "abc");
  // No synchronize() comes between the write and the reset, so the reset itself has to save the
  // pending entry.
  EXPECT_EQ(reopened().stringForKey("token"), "abc");
}

TEST(UserDefaultsTest, ValuesWithoutPlistFormAreRefusedAndNullRemoves) {
  rt::Log::setConsole(false);  // the refusals are logged
  defaults().setInteger("k", 1);
  defaults().setObject("k", Json::array({1, nullptr}));
  // A refused value leaves the earlier one in place; it neither removes nor changes it.
  EXPECT_EQ(defaults().objectForKey("k"), 1);
  defaults().setObject("k", std::string("a\0b", 3));
  EXPECT_EQ(defaults().objectForKey("k"), 1);
  ASSERT_TRUE(defaults().synchronize());

  defaults().setObject("k", nullptr);
  EXPECT_EQ(defaults().objectForKey("k"), Json());
  // The file still held k = 1 from the synchronize() above, so this passes only if the removal is
  // saved too.
  EXPECT_EQ(reopened().objectForKey("k"), Json());
}

TEST(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  std::vector<std::thread> writers;
  for (int w = 0; w < 6; ++w) {
    writers.emplace_back([w] {
      for (int i = 0; i < 40; ++i) {
        // The key names the writer and the step, so the 6 × 40 = 240 entries never overwrite each
        // other and a lost update can't be hidden by another writer.
        UserDefaults::standard().setInteger("w" + std::to_string(w) + "-" + std::to_string(i), i);
        // Saves at steps 0, 10, 20 and 30, so files are written while other threads are still
        // changing entries.
        if (i % 10 == 0) {
          EXPECT_TRUE(UserDefaults::standard().synchronize());
        }
        (void)UserDefaults::standard().integerForKey("w0-0");
      }
    });
  }
  for (auto& t : writers) t.join();
  ASSERT_TRUE(defaults().synchronize());

  UserDefaults& again = reopened();
  for (int w = 0; w < 6; ++w) {
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(again.integerForKey("w" + std::to_string(w) + "-" + std::to_string(i)), i);
    }
  }
}

TEST(UserDefaultsTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  const fs::path file = testing_support::currentTestHome() / "Library" / "Preferences" / "com.kelpa.client.plist";
  fs::create_directories(file.parent_path());
  // The temporary stream closes at the end of the statement, so the broken text is complete on
  // disk before the store first loads it.
  std::ofstream(file) << "<plist><dict><key>broken";
  rt::Log::setConsole(false);

  EXPECT_EQ(defaults().dictionaryRepresentation(), Json::object());
  fs::path aside = file;
  aside += ".corrupt";
  // A missing file turns into an empty text here and fails the comparison, so this proves both
  // that the file was moved and that its content was kept.
  EXPECT_EQ(rt::Files::readAll(aside).valueOr(""), "<plist><dict><key>broken");

  defaults().setBool("fresh", true);
  ASSERT_TRUE(defaults().synchronize());
  EXPECT_TRUE(reopened().boolForKey("fresh"));
}

TEST(UserDefaultsTest, FailedWriteIsReportedAndRetried) {
  const fs::path preferences = testing_support::currentTestHome() / "Library" / "Preferences";
  rt::Log::setConsole(false);
  defaults().setString("k", "v");
  // A file where the folder should be makes the write fail.
  fs::remove_all(preferences);
  std::ofstream(preferences) << "in the way";
  EXPECT_FALSE(defaults().synchronize());

  fs::remove(preferences);
  // Nothing was set since the failed attempt, so the entry must still count as unsaved. The folder
  // was removed as well, so the write has to create it again.
  EXPECT_TRUE(defaults().synchronize());
  EXPECT_EQ(reopened().stringForKey("k"), "v");
}
