#include "relations/list/SVListDB.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/app/Home.h"

namespace {

namespace fs = std::filesystem;

class WithTable : public SVTableModel {
 public:
  std::optional<std::string> sqlForCreateTable() const override {
    return "CREATE TABLE IF NOT EXISTS t_probe (id integer primary key, name text)";
  }
};
class WithBadTable : public SVTableModel {
 public:
  std::optional<std::string> sqlForCreateTable() const override { return "CREATE TABLE ("; }
};
std::shared_ptr<SVTableModel> noModel() { return nullptr; }

bool hasTable(const fs::path& file, const char* table) {
  auto connection = SQLiteConnection::connectionWithPath(file);
  if (!connection->open()) return false;
  const bool found = connection->tableExists(table);
  connection->close();
  return found;
}

TEST(SVListDBTest, BindsUserListFileInTheDirectoryWhenSetElseInTheUsersStoreFolder) {
  const fs::path directory = rt::Home::shared().tmp() / "refreshList" / "0x1234";
  struct Case {
    const char* name;
    std::optional<fs::path> directory;
    fs::path expected;
  };
  const std::vector<Case> cases{
      {"directory", directory, directory / "userList_42.sqlite"},
      {"store folder", std::nullopt, rt::Home::shared().documents() / "database" / "42" / "userList_42.sqlite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = SVListDB::create();
    store->setDirectory(c.directory);
    ASSERT_TRUE(store->createDatabaseWithUserId("42"));
    EXPECT_EQ(store->databasePath(), c.expected);
    EXPECT_EQ(store->userID(), "42");
    ASSERT_TRUE(store->db());
    EXPECT_EQ(store->db()->path(), c.expected);
    EXPECT_EQ(store->database(), nullptr) << "the base connection stays unset";

    EXPECT_TRUE(store->createTableWithClass(&svMakeTableModel<WithTable>));
    EXPECT_TRUE(hasTable(c.expected, "t_probe"));
  }
}

TEST(SVListDBTest, RefusesWhatItCannotBindOrRun) {
  auto store = SVListDB::create();
  EXPECT_FALSE(store->createTableWithClass(&svMakeTableModel<WithTable>)) << "unbound";
  EXPECT_FALSE(store->createDatabaseWithUserId(""));

  const fs::path good = rt::Home::shared().tmp() / "good";
  store->setDirectory(good);
  ASSERT_TRUE(store->createDatabaseWithUserId("7"));

  const fs::path blocker = rt::Home::shared().tmp() / "blocker";
  std::ofstream(blocker) << "a file where a folder should be";
  store->setDirectory(blocker / "sub");
  EXPECT_FALSE(store->createDatabaseWithUserId("8"));
  EXPECT_EQ(store->databasePath(), good / "userList_7.sqlite") << "the previous binding stays";

  EXPECT_FALSE(store->createTableWithClass(&svMakeTableModel<SVTableModel>)) << "no CREATE statement";
  EXPECT_FALSE(store->createTableWithClass(&svMakeTableModel<WithBadTable>));
  EXPECT_FALSE(store->createTableWithClass(&noModel));
  EXPECT_FALSE(store->createTableWithClass(nullptr));
  EXPECT_FALSE(store->executeUpdata("CREATE TABLE t_base (a)")) << "base executors have no connection";

  store->releaseUser();
  EXPECT_EQ(store->db(), nullptr);
  EXPECT_FALSE(store->createTableWithClass(&svMakeTableModel<WithTable>));
}

TEST(SVListDBTest, ShareListDBIsOneInstanceApartFromMadeOnes) {
  auto shared = SVListDB::shareListDB();
  EXPECT_EQ(shared, SVListDB::shareListDB());
  EXPECT_NE(shared, SVListDB::create());
}

}  // namespace
