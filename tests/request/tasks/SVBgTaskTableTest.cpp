/*
 * Exercises the background task table through its controller, and the task object's conversion to
 * and from a record. The fixture signs a user in, opens a controller, and the tests then insert,
 * update, select and delete JSON records and compare what is left. Most checks read back through
 * uuids(), so a statement that touches too many rows shows up as extra or missing names. Row
 * counts assume that a test starts with an empty table.
 */
#include "request/tasks/SVBgTaskTable.h"

#include <gtest/gtest.h>

#include "platform/runtime/text/Regex.h"
#include "request/tasks/SVBackGroundTask.h"
#include "request/tasks/SVBgTaskDBController.h"
#include "tests/request/tasks/TaskTestSupport.h"

namespace task_test {
namespace {

rt::Json record(const std::string& uuid, int state = 1, int type = kType, int userid = kUserId) {
  return rt::Json{{"uuid", uuid}, {"userid", userid}, {"retry", 3}, {"state", state}, {"subType", 503}, {"tType", type}};
}

class SVBgTaskTableTest : public ::testing::Test {
 protected:
  // Sign-in has to come first, since create() answers null without a user. A failed assertion here
  // keeps the test body from running on a null controller.
  void SetUp() override {
    signIn(kUserId);
    controller = SVBgTaskDBController::create();
    ASSERT_NE(controller, nullptr);
  }
  // A failed select is folded into an empty list, so an empty result alone does not tell "no rows"
  // from "query refused".
  std::vector<std::string> uuids(const rt::Json& conditions = rt::Json::object()) {
    std::vector<std::string> out;
    for (const auto& row : controller->selectTask(conditions).value_or(rt::Json::array())) {
      out.push_back(row["uuid"].get<std::string>());
    }
    return out;
  }

  std::shared_ptr<SVBgTaskDBController> controller;
};

TEST_F(SVBgTaskTableTest, ValuesAreBoundSoQuotesAndSqlInUuidsStayData) {
  // Spliced into quoted SQL, the second text would match every row, and the third would close the
  // value list and start a second statement.
  const std::vector<std::string> hostile = {"it's", "x' OR '1'='1", "a\"b'); drop table kelpa_bg_task;--"};
  ASSERT_TRUE(controller->insterTask(record("plain")));
  for (const auto& uuid : hostile) {
    ASSERT_TRUE(controller->insterTask(record(uuid))) << uuid;
    EXPECT_EQ(uuids({{"uuid", uuid}}), std::vector<std::string>{uuid});
  }

  // A rewrite and a delete touch exactly the row of their uuid.
  ASSERT_TRUE(controller->updateTask(record(hostile[1], SVBackGroundTask::kStateFinished)));
  auto rewritten = controller->selectTask({{"uuid", hostile[1]}});
  ASSERT_TRUE(rewritten && rewritten->size() == 1);
  EXPECT_EQ((*rewritten)[0]["state"], 4);
  // Filtering by the new state proves the other three rows were not rewritten along with this one.
  EXPECT_EQ(uuids({{"state", 4}}), std::vector<std::string>{hostile[1]});

  ASSERT_TRUE(controller->deleteTask(record(hostile[1])));
  // Four rows went in and one was deleted, leaving three.
  EXPECT_EQ(uuids().size(), 3u);
  EXPECT_TRUE(uuids({{"uuid", hostile[1]}}).empty());
}

TEST_F(SVBgTaskTableTest, RowsComeBackByColumnAndFilterOnEveryCondition) {
  ASSERT_TRUE(controller->insterTask(record("mine")));
  ASSERT_TRUE(controller->insterTask(record("other type", 1, 9)));
  ASSERT_TRUE(controller->insterTask(record("other user", 1, kType, 8)));
  // "insert or replace" on the uuid keeps one row per task.
  ASSERT_TRUE(controller->insterTask(record("mine", 5)));

  // Each of the other two rows meets one of the two conditions, so joining them with OR, or
  // dropping one, would return two rows.
  auto rows = controller->selectTask({{"tType", kType}, {"userid", kUserId}});
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0], (rt::Json{{"uuid", "mine"}, {"userid", 7}, {"retry", 3}, {"state", 5}, {"subType", 503},
                                  {"tType", 0}}));
  EXPECT_EQ(uuids().size(), 3u);
}

TEST_F(SVBgTaskTableTest, RefusesWhatIsNotARecordOfTheTable) {
  ASSERT_TRUE(controller->insterTask(record("kept")));
  auto table = controller->table();
  // All seven calls run while this list is built, before the first expectation. Column names
  // cannot be bound as values, so unknown ones must be refused outright.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"empty record", table->insertTable(rt::Json::object())},
      {"missing record", table->insertTable(nullptr)},
      {"unknown column", table->insertTable({{"uuid", "u"}, {"state) values(1); drop table kelpa_bg_task;--", 1}})},
      {"update without condition", table->updateTask(record("kept", 4), rt::Json::object())},
      {"update on unknown column", table->updateTask(record("kept", 4), {{"1=1 or uuid", "kept"}})},
      {"delete without condition", table->deleteTable(rt::Json::object())},
      {"delete on unknown column", table->deleteTable({{"uuid or 1=1 --", "x"}})},
  };
  for (const auto& [what, ok] : cases) EXPECT_FALSE(ok) << what;
  // Asked on the table directly because a refused select gives no value, which uuids() would turn
  // into an empty list.
  EXPECT_FALSE(table->selectTable({{"no_such_column", 1}}));
  EXPECT_EQ(uuids(), std::vector<std::string>{"kept"});
  // State 1 shows that neither refused update, both carrying state 4, reached the row.
  EXPECT_EQ((*controller->selectTask({{"uuid", "kept"}}))[0]["state"], 1);
}

TEST(SVBgTaskDBControllerTest, NeedsASignedInUser) {
  signIn(kUserId);
  EXPECT_NE(SVBgTaskDBController::create(), nullptr);
  // This provider stays installed after the test, so later code needing a user must sign in again,
  // as the fixture does.
  CurrentUser::installProvider([] { return std::nullopt; });
  EXPECT_EQ(SVBgTaskDBController::create(), nullptr);
}

TEST(SVBackGroundTaskTest, RecordRoundTripsAndIdentityIsAFreshUuid) {
  auto task = SVBackGroundTask::create();
  auto other = SVBackGroundTask::create();
  EXPECT_NE(task->uuid(), other->uuid());
  auto uuidForm = rt::Regex::create("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  ASSERT_TRUE(uuidForm.ok());
  EXPECT_TRUE(uuidForm->matchesWhole(task->uuid())) << task->uuid();

  // Numbers may come back as texts; the uuid is taken as it stands.
  auto rebuilt = SVBackGroundTask::createWithDictionary(
      {{"uuid", "stored"}, {"userid", "7"}, {"retry", 3}, {"state", "5"}, {"subType", 503}, {"tType", "2"}});
  EXPECT_EQ(rebuilt->toDictionary(), (rt::Json{{"uuid", "stored"}, {"userid", 7}, {"retry", 3}, {"state", 5},
                                               {"subType", 503}, {"tType", 2}}));
  // The retry count and the payload are not part of the record, so a rebuilt task starts with 0
  // and null, whatever "retry" says.
  EXPECT_EQ(rebuilt->retryCount(), 0);
  EXPECT_EQ(rebuilt->params(), nullptr);
}

}  // namespace
}  // namespace task_test
