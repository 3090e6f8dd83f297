/*
 * Checks the table that queues comments until they are posted. A row is inserted under its date,
 * which serves as its key; setting its status takes it out of the request queue, and the server's
 * id is stored beside it. Clearing then removes the finished rows and keeps those still to post.
 */
#include "friendzone/offline/SVCommentTable.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/schema/SVSQLiteCreate.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

class SVCommentTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder below carries this user's id and is made before the database is created.
    CurrentUser::installProvider([] { return std::optional<std::string>("77"); });
    (void)rt::Files::createDirectories(rt::Home::shared().documents() / "77.db");
    ASSERT_TRUE(SVSQLiteCreate::createDatasbase());
  }
  void TearDown() override { CurrentUser::installProvider(nullptr); }

  static rt::Json row(const std::string& date, const std::string& content, int status = 0) {
    return {{"type", 2},       {"messageID", date},     {"parentID", "P1"}, {"userID", ""},
            {"time", "1700"},  {"content", content},    {"replyMessageID", nullptr},
            {"date", date},    {"status", status}};
  }
};

TEST_F(SVCommentTableTest, ValuesAreBoundSoQuotesAndSqlInThemStayData) {
  SVCommentTable table;
  ASSERT_TRUE(table.db());
  EXPECT_EQ(table.getRequestQueue(), std::nullopt) << "an empty queue is nothing, not an empty list";
  // Pasted into a statement, this would close the string and start a DELETE of its own.
  const std::string hostile = "it's'); DELETE FROM comments;--";
  ASSERT_TRUE(table.insertWithDisctionary(row("d1", hostile)));
  // As a key, this text would match every row if it were pasted into a WHERE clause, so the
  // updates below would change d1 as well.
  ASSERT_TRUE(table.insertWithDisctionary(row("x' OR '1'='1", "second")));
  // An object without any values is refused and adds no row, so two are pending.
  EXPECT_FALSE(table.insertWithDisctionary(rt::Json::object()));

  auto pending = table.getRequestQueue();
  ASSERT_TRUE(pending);
  ASSERT_EQ(pending->size(), 2u);
  EXPECT_EQ((*pending)[0]["content"], hostile);
  EXPECT_EQ((*pending)[0]["date"], "d1") << "each value in its own column";
  EXPECT_EQ(rt::intValue((*pending)[0]["status"]), 0);

  // Posted: the row of that key alone gets its status and the server's id.
  ASSERT_TRUE(table.updateStatusWithID("x' OR '1'='1", true));
  ASSERT_TRUE(table.updateCommentIdWithID("x' OR '1'='1", "fz-8"));
  EXPECT_EQ(table.getCommentBycommentID("x' OR '1'='1"), "fz-8");
  EXPECT_EQ(table.getCommentBycommentID("d1"), std::nullopt) << "still to post";
  EXPECT_EQ(table.getRequestQueue()->size(), 1u);

  // The posted row goes and d1 remains.
  table.clearHasFinished();
  EXPECT_EQ(table.selectRows("SELECT * FROM comments")->size(), 1u);
  EXPECT_EQ(SVRunBackground::SObject(), nullptr) << "nothing runs the queue";
}

}  // namespace
