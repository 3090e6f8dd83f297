/*
 * Checks how SVSQLiteCreate makes the schema database in the signed-in user's folder, runs script
 * lines against it and removes the file when a line fails. The folder must exist and the user must
 * be signed in before anything is created, which signInWithFolder() sees to.
 */
#include "foundation/schema/SVSQLiteCreate.h"

#include <gtest/gtest.h>

#include "foundation/schema/SVLoginDBController.h"
#include "platform/runtime/app/Home.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

// What the session store does at sign-in: the user's folder, then the user.
void signInWithFolder(const std::string& userId) {
  std::filesystem::create_directories(rt::Home::shared().documents() / (userId + ".db"));
  store_test::signIn(userId);
}

TEST(SVSQLiteCreateTest, EachUserGetsTheSchemaDatabaseAtHisLogin) {
  signInWithFolder("1001");
  ASSERT_TRUE(SVSQLiteCreate::createDatasbase());
  auto first = rt::Home::shared().documents() / "1001.db" / "KELPA_2.0v.sqlite";
  auto schema = store_test::schemaOf(first);
  for (const char* table : {"KelpaUserInfo", "KPMenber_Info", "KNUser", "kelpa_bg_task",
                            "KPGroup_Info", "KPGroup_Detail", "comments"}) {
    EXPECT_TRUE(schema.count(table)) << table;
  }

  signInWithFolder("2002");
  // The first user's file exists by now, so a false here shows that the check follows the current
  // user.
  EXPECT_FALSE(SVSQLiteCreate().isExist());
  ASSERT_TRUE(SVSQLiteCreate::createDatasbase());
  EXPECT_TRUE(
      std::filesystem::exists(rt::Home::shared().documents() / "2002.db" / "KELPA_2.0v.sqlite"));

  // An existing file is used as it is.
  SQLiteConnection db(first);
  ASSERT_TRUE(db.open());
  // This table marks the file: had the later createDatasbase() copied a fresh database over it,
  // "mine" would be gone.
  ASSERT_TRUE(db.executeUpdate("create table mine(x)"));
  db.close();
  signInWithFolder("1001");
  EXPECT_TRUE(SVSQLiteCreate::createDatasbase());
  EXPECT_TRUE(store_test::schemaOf(first).count("mine"));
}

TEST(SVSQLiteCreateTest, ScriptLinesRunOneByOneAndAFailureRemovesTheFile) {
  signInWithFolder("1001");
  SVSQLiteCreate creator;
  ASSERT_TRUE(creator.createDatabase());
  EXPECT_TRUE(creator.createTables({"", " ", "create table a(x)", "create table b(y)"}));
  auto schema = store_test::schemaOf(*SVSQLiteCreate::currentDatabasePath());
  EXPECT_TRUE(schema.count("a") && schema.count("b"));

  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  // An empty line and a single space were skipped above, but two spaces or a tab count as a
  // statement and fail. Each line runs alone, so "create table d(" is incomplete by itself.
  const Case failing[] = {
      {"two spaces", {"create table c(x)", "  "}},
      {"a tab", {"\t"}},
      {"a statement over two lines", {"create table d(", "x)"}},
      {"a bad statement", {"create tabel e(x)"}},
  };
  for (const auto& c : failing) {
    // The failure in the previous round removed the file, so each case needs a new one.
    ASSERT_TRUE(creator.createDatabase());
    EXPECT_FALSE(creator.createTables(c.lines)) << c.name;
    EXPECT_FALSE(creator.isExist()) << c.name;
  }
  EXPECT_EQ(creator.queryWithFile(rt::Home::shared().documents() / "none.sql"), std::nullopt);
}

TEST(SVSQLiteCreateTest, NothingIsMadeWithoutAUserOrHisFolder) {
  store_test::signIn(std::nullopt);
  EXPECT_FALSE(SVSQLiteCreate::createDatasbase());
  EXPECT_EQ(SVLoginDBController::create(), nullptr);

  store_test::signIn("3003");  // no Documents/3003.db folder: the copy fails
  EXPECT_FALSE(SVSQLiteCreate::createDatasbase());
  // A failed copy must not leave a folder behind either.
  EXPECT_FALSE(std::filesystem::exists(rt::Home::shared().documents() / "3003.db"));
}

}  // namespace
