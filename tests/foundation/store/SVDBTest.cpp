// The store base: the executors, the create-then-alter step, the model-driven
// SQL and the per-user folder, on a small store of the tests' own.

#include "foundation/store/SVDB.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/store/ModelQueryBuilder.h"
#include "platform/runtime/app/Home.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

// The row class of these tests. The create statement already contains the extra column and the
// accessory statement adds it again: on a new table the alter finds the column present, on an
// older one it brings the table up to date.
class Note : public TableObject {
 public:
  std::optional<std::string> createTableSql() const override {
    return "create table if not exists notes(id integer primary key autoincrement, text "
           "varchar(20), extra integer default(7))";
  }
  std::vector<std::string> accessorySql() const override {
    return {"alter table notes add extra integer default(7)"};
  }
  void getDataFromFMResultSet(const SQLiteResultSet& row) override {
    id = row.intForColumn("id");
    text = row.stringForColumn("text");
  }
  int id = 0;
  std::optional<std::string> text;
};

// Not a TableObject, so it cannot be filled from a row; the tests use it to see how each executor
// treats such a class.
class NotARow : public rt::Object {};

class NoteStore : public SVDB {
 public:
  void bind(const std::filesystem::path& file) {
    setDatabase(SQLiteConnection::connectionWithPath(file));
  }
  void createTables() {
    // This step uses the connection directly, so it takes the store's lock itself and holds it
    // from open to close.
    std::lock_guard<std::mutex> guard(operateLock());
    // A failed assertion leaves only this helper; the calling SetUp or test goes on.
    ASSERT_TRUE(database()->open());
    createTableAndAlterWithObject(&svRowClass<Note>);
    database()->close();
  }
};

class SVDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = rt::Home::shared().documents() / "notes.sqlite";
    // The order matters, since createTables() uses the connection that bind() sets.
    store_.bind(file_);
    store_.createTables();
  }
  std::filesystem::path file_;
  NoteStore store_;
};

TEST_F(SVDBTest, ExecutorsBindTheirValuesAndReadRowsBack) {
  EXPECT_TRUE(store_.executeUpdateUseMultipleArgument("insert into notes(text) values(?)",
                                                      {"it's; drop table notes"}));
  // The row before took id 1, so this one is 2. A failed insert answers 0, which cannot be
  // mistaken for a row here because the automatic ids start at 1.
  EXPECT_EQ(store_.executeInsertSqlAndReturnRowID("insert into notes(text) values(?)", {nullptr}),
            2);
  EXPECT_EQ(store_.executeInsertSqlAndReturnRowID("insert into nowhere(text) values(?)", {"x"}), 0);
  // Fewer values than placeholders is refused rather than bound as NULL.
  EXPECT_FALSE(
      store_.executeUpdateUseMultipleArgument("insert into notes(id, text) values(?,?)", {9}));

  auto rows = store_.executeQuery("select * from notes order by id", &svRowClass<Note>);
  ASSERT_TRUE(rows.has_value());
  auto notes = svRowsAs<Note>(*rows);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0]->text, "it's; drop table notes");
  // The null bound above reads back as an absent text, not as an empty string.
  EXPECT_EQ(notes[1]->text, std::nullopt);
}

TEST_F(SVDBTest, NoRowMeansNilFromTheExecutorsButEmptyFromTheBuilder) {
  EXPECT_EQ(store_.executeQuery("select * from notes", &svRowClass<Note>), std::nullopt);
  EXPECT_EQ(
      store_.executeSelectWithObjectClass(&svRowClass<Note>, "select * from notes where id=?", {1}),
      std::nullopt);
  ASSERT_TRUE(store_.executeUpdata("insert into notes(text) values('a')"));
  // A class that makes no row is refused at once.
  EXPECT_EQ(store_.executeQuery("select * from notes", &svRowClass<NotARow>), std::nullopt);
  // The same class gets another answer here: the query did find a row, so the result is present,
  // but no object could be made from it and the list is empty.
  auto rows = store_.executeSelectWithObjectClass(&svRowClass<NotARow>, "select * from notes", {});
  ASSERT_TRUE(rows.has_value());
  EXPECT_TRUE(rows->empty());

  SQLiteConnection db(file_);
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeUpdate(*SVModelUserInfo().getSqlWithQueryType(0)));
  // Type 2 is a select with one condition per parameter. No user matches, and the builder reports
  // that as a count of 0 with isNil false, where the executors above give nullopt.
  auto none = ModelQueryBuilder::run(db, &svMakeTableModel<SVModelUserInfo>, 2,
                                       rt::Json{{"userId", "nobody"}}, {});
  EXPECT_FALSE(none.isNil);
  EXPECT_EQ(none.count(), 0u);
}

TEST_F(SVDBTest, ItemBlockHearsEachRowOrOnceWithoutOneAndNeverWhenUnbound) {
  std::vector<bool> calls;
  // The row pointer is null exactly when hasRow is false, so a block must check one of them before
  // it reads a column.
  auto record = [&](bool hasRow, const SQLiteResultSet* row) {
    calls.push_back(hasRow);
    EXPECT_EQ(hasRow, row != nullptr);
  };
  store_.executeQuery("select * from notes", record);
  EXPECT_EQ(calls, std::vector<bool>{false});

  calls.clear();
  ASSERT_TRUE(store_.executeUpdata("insert into notes(text) values('a')"));
  ASSERT_TRUE(store_.executeUpdata("insert into notes(text) values('b')"));
  store_.executeQuery("select * from notes", record);
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));

  calls.clear();
  // No file was bound, so the block is not called even once, unlike a query without rows. The
  // other executors answer with their failure values, false or 0.
  NoteStore unbound;
  unbound.executeQuery("select 1", record);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(unbound.executeUpdata("select 1"));
  EXPECT_FALSE(unbound.executeOperate([](SQLiteConnection&) {}));
  EXPECT_EQ(unbound.executeInsertSqlAndReturnRowID("select 1", {}), 0);
}

TEST_F(SVDBTest, CreateThenAlterIsHarmlessTwiceAndUpgradesAnOlderTable) {
  // SetUp has already created the table, so this is the second run: the create does nothing and
  // the alter meets an existing column. The stored schema must still equal the original statement.
  store_.createTables();
  auto schema = store_test::schemaOf(file_);
  EXPECT_EQ(schema["notes"], store_test::storedForm(*Note().createTableSql()));

  auto older = rt::Home::shared().documents() / "older.sqlite";
  {
    // The inner scope ends this connection before the store opens the same file.
    SQLiteConnection db(older);
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeUpdate(
        "create table notes(id integer primary key autoincrement, text varchar(20))"));
    ASSERT_TRUE(db.executeUpdate("insert into notes(text) values('kept')"));
  }
  NoteStore upgraded;
  upgraded.bind(older);
  upgraded.createTables();
  int extra = 0;
  upgraded.executeQuery("select extra from notes", [&](bool hasRow, const SQLiteResultSet* row) {
    if (hasRow) extra = row->intForColumn("extra");
  });
  // The create statement leaves the older table alone and the alter adds the column, so the row
  // written before the upgrade reads the default 7. The variable starts at 0, so 7 can only come
  // from the file.
  EXPECT_EQ(extra, 7);
}

TEST_F(SVDBTest, OneOperationAtATimeFromManyThreads) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run.
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        EXPECT_TRUE(store_.executeUpdateUseMultipleArgument(
            "insert into notes(text) values(?)", {std::to_string(t) + "-" + std::to_string(i)}));
      }
    });
  }
  for (auto& writer : writers) writer.join();
  int count = 0;
  store_.executeQuery("select count(*) as n from notes", [&](bool, const SQLiteResultSet* row) {
    // The -1 keeps a failed query apart from a table that is really empty.
    count = row ? row->intForColumn("n") : -1;
  });
  // Four threads write 25 rows each, so a lost or refused insert leaves the count below 100. The
  // connection must also be closed again after the last operation.
  EXPECT_EQ(count, 100);
  EXPECT_FALSE(store_.database()->isOpen());
}

TEST_F(SVDBTest, ReleasedStoreAnswersFailures) {
  ASSERT_TRUE(store_.executeUpdata("insert into notes(text) values('a')"));
  // Releasing drops the connection, not the data. The row written before is still in the file, so
  // the nullopt below means that the store no longer answers, not that the table is empty.
  store_.releaseUser();
  EXPECT_EQ(store_.database(), nullptr);
  EXPECT_FALSE(store_.executeUpdata("insert into notes(text) values('b')"));
  EXPECT_EQ(store_.executeQuery("select * from notes", &svRowClass<Note>), std::nullopt);
}

TEST(SVDBFolderTest, DeleteUserRemovesOnlyAnExistingFolder) {
  // Nothing has made the folder yet, so there is nothing to remove and the answer is false.
  EXPECT_FALSE(SVDB::deleteUser("77"));
  auto folder = SVDB::storeFolder("77");
  EXPECT_EQ(folder, rt::Home::shared().documents() / "database" / "77");
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(SVDB::deleteUser("77"));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(ModelQueryBuilderTest, StatementTexts) {
  ModelQueryBuilder::Options plain;
  ModelQueryBuilder::Options noClassName{{"updateType", "__className"}, {}};
  struct Case {
    int type;
    const char* head;
    rt::Json params;
    const ModelQueryBuilder::Options* options;
    const char* expected;
  };
  // Types 1, 2 and 3 give an insert, a select and a delete, each appended to the head text. The
  // insert leaves out keys excluded by the options: plain drops updateType, and noClassName drops
  // __className too. The select keeps updateType as a condition, so {a, updateType} gives "a = :a
  // and updateType = :updateType;". With empty or null parameters the select and the delete are
  // the head alone, without a where clause or a semicolon.
  const Case cases[] = {
      {1,
       "INSERT OR REPLACE INTO t_user",
       {{"userId", "1"}, {"realName", "x"}},
       &plain,
       "INSERT OR REPLACE INTO t_user (userId,realName) values(:userId,:realName)"},
      {1,
       "INSERT OR REPLACE INTO t_user",
       {{"userId", "1"}},
       &plain,
       "INSERT OR REPLACE INTO t_user (userId) values(:userId)"},
      {1, "INSERT OR REPLACE INTO t_user", rt::Json::object(), &plain,
       "INSERT OR REPLACE INTO t_user ( values("},
      {1,
       "INSERT OR REPLACE INTO t_user",
       {{"updateType", 1}},
       &plain,
       "INSERT OR REPLACE INTO t_user ( values("},
      {1,
       "INSERT OR REPLACE INTO t",
       {{"__className", "M"}, {"a", 1}},
       &noClassName,
       "INSERT OR REPLACE INTO t (a) values(:a)"},
      {1,
       "INSERT OR REPLACE INTO t",
       {{"__className", "M"}, {"a", 1}},
       &plain,
       "INSERT OR REPLACE INTO t (__className,a) values(:__className,:a)"},
      {2,
       "SELECT * FROM t_user",
       {{"userId", "1"}},
       &plain,
       "SELECT * FROM t_user where userId = :userId;"},
      {2,
       "SELECT * FROM t",
       {{"a", 1}, {"updateType", 2}},
       &plain,
       "SELECT * FROM t where a = :a and updateType = :updateType;"},
      {2, "SELECT * FROM t_user", rt::Json::object(), &plain, "SELECT * FROM t_user"},
      {3,
       "DELETE FROM t_notification_info",
       {{"msgId", "m"}},
       &plain,
       "DELETE FROM t_notification_info where msgId = :msgId;"},
      {3, "DELETE FROM t", nullptr, &plain, "DELETE FROM t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModelQueryBuilder::statementText(c.type, c.head, c.params, *c.options), c.expected);
  }
}

}  // namespace
