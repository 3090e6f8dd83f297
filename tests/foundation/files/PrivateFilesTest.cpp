/*
 * Checks the permission bits of what the store code puts on disk for a user: 0700 for folders,
 * 0600 for files, databases and logs. The fixture clears the umask around each test, since a usual
 * mask such as 022 would hide some of the bits a careless creation leaves open. The tests go from
 * single folders and files, through one SQLite database, to the stores, schema and log made for a
 * signed-in user.
 */
#include "foundation/files/PrivateFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "foundation/files/SVHLogFile.h"
#include "foundation/schema/SVSQLiteCreate.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/store/SVDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The permission bits of what is at the path, as stat reports them.
unsigned modeOf(const fs::path& path) {
  struct stat st {};
  // A failed stat gives 07777, which no masked mode can equal, so a missing path fails the
  // comparison instead of passing it.
  if (::stat(path.c_str(), &st) != 0) return 07777;
  // The mask drops the file type: a regular file's 0100600 becomes 0600.
  return st.st_mode & 0777;
}

// Runs with umask 0, where anything made with default modes is readable and
// writable by everyone: only modes chosen at creation pass.
class PrivateFilesTest : public ::testing::Test {
 protected:
  // The umask belongs to the whole process, so the old value is kept for TearDown to put back.
  void SetUp() override { previous_ = ::umask(0); }
  void TearDown() override { ::umask(previous_); }

 private:
  mode_t previous_ = 022;
};

TEST_F(PrivateFilesTest, FoldersAndFilesAreOwnerOnlyFromTheStart) {
  const fs::path base = rt::Home::shared().documents();
  const fs::path nested = base / "a" / "b" / "c";
  ASSERT_TRUE(PrivateFiles::makeFolder(nested));
  for (const auto& folder : {base / "a", base / "a" / "b", nested}) EXPECT_EQ(modeOf(folder), 0700u) << folder;

  const fs::path wide = base / "wide";
  fs::create_directory(wide);
  // Sets 0777 outright, so the 0700 below shows that makeFolder narrows a folder that already
  // exists.
  fs::permissions(wide, fs::perms::all);
  ASSERT_TRUE(PrivateFiles::makeFolder(wide));
  EXPECT_EQ(modeOf(wide), 0700u);

  ASSERT_TRUE(PrivateFiles::makeFile(nested / "f"));
  EXPECT_EQ(modeOf(nested / "f"), 0600u);
  // An existing file is left as it is, content and all.
  ASSERT_TRUE(rt::Files::writeAtomically(nested / "g", "keep", fs::perms::owner_read | fs::perms::owner_write).ok());
  ASSERT_TRUE(PrivateFiles::makeFile(nested / "g"));
  EXPECT_EQ(*rt::Files::readAll(nested / "g"), "keep");
  EXPECT_FALSE(PrivateFiles::makeFile(nested));  // a folder is no file
}

TEST_F(PrivateFilesTest, ADatabaseAndItsLogFilesAreOwnerOnly) {
  const fs::path file = rt::Home::shared().documents() / "x.sqlite";
  SQLiteConnection db(file);
  ASSERT_TRUE(db.open());
  // WAL mode has to be on before the insert, which then creates the -wal and -shm files. SQLite
  // removes both when the last connection closes, so db stays open through the loop.
  ASSERT_TRUE(db.executeStatements("PRAGMA journal_mode=WAL; CREATE TABLE t(a); INSERT INTO t VALUES (1);"));
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path path = file.string() + suffix;
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(modeOf(path), 0600u) << path;
  }
}

TEST_F(PrivateFilesTest, TheUsersStoresSchemaDatabaseAndLogsAreOwnerOnly) {
  store_test::signIn("1001");
  SVSqliteMgr::sharedInstance()->createUser("1001");
  // The session makes the user's folder with default modes (0777 here).
  const auto schema = SVSQLiteCreate::databasePathForUser("1001");
  fs::create_directories(schema.parent_path());
  ASSERT_TRUE(SVSQLiteCreate::createDatasbase());
  SVHLogFile().WriteLogFileString("a private line");
  SVHLogFile::flush();

  const fs::path documents = rt::Home::shared().documents();
  const fs::path stores = SVDB::storeFolder("1001");
  EXPECT_EQ(modeOf(stores), 0700u);
  for (const char* name : {"user_1001.sqlite", "notification_1001.sqlite", "other_1001.sqlite"}) {
    ASSERT_TRUE(fs::exists(stores / name)) << name;
    EXPECT_EQ(modeOf(stores / name), 0600u) << name;
  }
  EXPECT_EQ(modeOf(schema.parent_path()), 0700u);
  EXPECT_EQ(modeOf(schema), 0600u);

  const fs::path logs = documents / SVHLogFile::kLogFolderName;
  EXPECT_EQ(modeOf(logs), 0700u);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(logs)) {
    ++files;
    EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
  }
  // Without this count an empty log folder would pass, as the loop would have checked nothing.
  EXPECT_EQ(files, 1);
}

}  // namespace
