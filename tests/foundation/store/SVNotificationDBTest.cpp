// The notification store's own behaviour (its builder points, the batch), with
// a stand-in for the relation area's notification model.

#include "foundation/store/SVNotificationDB.h"

#include <gtest/gtest.h>

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/values/JsonValue.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

// Stands in for one notification row and for its SQL: getSqlWithQueryType supplies the statements,
// toDictionary the values for a write, and getModelFromFMResultSet the way back from a result row.
// The column names in the three must agree.
class Notice : public SVTableModel {
 public:
  std::string className() const override { return "SVNotificationModel"; }
  // The type number picks the statement: 0 creates the table, 1 starts an insert, 2 a select and 3
  // a delete. The insert has no columns or values yet, and the select and delete have no WHERE, so
  // run as they stand they would cover the whole table.
  std::optional<std::string> getSqlWithQueryType(int type) const override {
    switch (type) {
      case 0:
        return "CREATE TABLE IF NOT EXISTS t_notification_info (msgId varchar(50) NOT NULL primary "
               "key,msgTitle varchar(50),msgType varchar(5),msgDesc BLOB,reoptUsers BLOB,isRead "
               "Boolean)";
      // OR REPLACE works together with the primary key on msgId: a second write of the same id
      // replaces the row instead of failing.
      case 1:
        return "INSERT OR REPLACE INTO t_notification_info";
      case 2:
        return "SELECT * FROM t_notification_info";
      case 3:
        return "DELETE FROM t_notification_info";
      default:
        return std::nullopt;
    }
  }
  rt::Json toDictionary() const override {
    rt::Json dict = SVModel::toDictionary();  // carries "__className"
    writeField(dict, "msgId", msgId);
    writeField(dict, "msgTitle", msgTitle);
    writeField(dict, "msgType", msgType);
    writeField(dict, "msgDesc", msgDesc);
    writeField(dict, "reoptUsers", reoptUsers);
    writeField(dict, "isRead", isRead);
    writeField(dict, "noSuchColumn", noSuchColumn);
    // The table has no updateType column, yet inserts are expected to succeed, so the store must
    // keep this key out of the statement.
    dict["updateType"] = 1;
    return dict;
  }
  // Fills this object and returns it rather than a new one, so reading several rows needs one
  // object for each row.
  std::shared_ptr<SVTableModel> getModelFromFMResultSet(const SQLiteResultSet* row) override {
    if (!row) return nullptr;
    // A NULL column becomes an unset field, which stays distinct from an empty text.
    auto text = [&](const char* column) -> SVField {
      auto value = row->stringForColumn(column);
      return value ? SVField(rt::Json(*value)) : SVField();
    };
    msgId = text("msgId");
    msgTitle = text("msgTitle");
    msgType = text("msgType");
    // Structured columns hold JSON text and are parsed back into values. If the column is NULL,
    // the field keeps what it held before.
    if (auto desc = row->stringForColumn("msgDesc")) msgDesc = rt::parseJson(*desc);
    if (auto users = row->stringForColumn("reoptUsers")) reoptUsers = rt::parseJson(*users);
    isRead = rt::Json(row->boolForColumn("isRead"));
    return self();
  }
  SVField msgTitle;
  SVField msgType;
  SVField msgDesc;
  SVField reoptUsers;
  SVField isRead;
  // Has no column in the create statement. Setting it makes the insert of that item fail, which
  // the batch test uses.
  SVField noSuchColumn;
};

class Notices : public SVModels {
 public:
  std::string className() const override { return "SVNotificationModels"; }
};

// Builds a valid row. The type goes in as text, so 901 is stored as "901", while msgDesc and
// reoptUsers stay structured to exercise the conversion to JSON text.
std::shared_ptr<Notice> notice(const std::string& id, int type, bool read = false) {
  auto n = SVModel::make<Notice>();
  n->msgId = id;
  n->msgTitle = "title " + id;
  n->msgType = std::to_string(type);
  n->isRead = read;
  n->msgDesc = rt::Json{{"groupName", "三年二班"}, {"groupId", 12}};
  n->reoptUsers = rt::Json::array({{{"userName", "李雷"}}});
  return n;
}

// Keeps the items in the given order. An empty vector gives an empty list, which the store is
// expected to refuse.
std::shared_ptr<Notices> batch(std::vector<std::shared_ptr<Notice>> items) {
  auto list = SVModel::make<Notices>();
  for (auto& item : items) list->addObject(item);
  return list;
}

class SVNotificationDBTest : public ::testing::Test {
 protected:
  // Registers both classes under the same names their className methods return. This runs once,
  // before the first fixture object asks for the store.
  static void SetUpTestSuite() {
    rt::ClassRegistry::shared().registerClass<Notice>("SVNotificationModel");
    rt::ClassRegistry::shared().registerClass<Notices>("SVNotificationModels");
  }
  // A fatal failure here skips the test body, so no test goes on with a store that could not be
  // bound.
  void SetUp() override { ASSERT_TRUE(store_->createDatabaseWithUserId("1001")); }
  std::shared_ptr<SVNotificationDB> store_ = SVNotificationDB::shareNotificationDB();
};

TEST_F(SVNotificationDBTest, StructuredFieldsGoInAsJsonTextAndComeBack) {
  ASSERT_TRUE(store_->insertNotificationWithNotification(notice("m1", 901)));
  // A second connection reads the file directly, so the stored text is checked apart from the
  // store's own decoding.
  SQLiteConnection raw(rt::Home::shared().documents() / "database" / "1001" /
                       "notification_1001.sqlite");
  ASSERT_TRUE(raw.open());
  auto row = raw.executeQuery("select msgDesc, reoptUsers, msgType from t_notification_info");
  ASSERT_TRUE(row && row->next());
  // The text is compact and keeps the keys in the order they were written: groupName comes before
  // groupId, where sorting would swap them.
  EXPECT_EQ(row->stringForColumn("msgDesc"), R"({"groupName":"三年二班","groupId":12})");
  EXPECT_EQ(row->stringForColumn("reoptUsers"), R"([{"userName":"李雷"}])");
  EXPECT_EQ(row->stringForColumn("msgType"), "901");

  auto back = std::dynamic_pointer_cast<Notice>(store_->queryNotificationByMsgId("m1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->msgDesc, notice("m1", 901)->msgDesc);
  EXPECT_EQ(back->reoptUsers, notice("m1", 901)->reoptUsers);
  // An unknown id gives null, not an empty model.
  EXPECT_EQ(store_->queryNotificationByMsgId("none"), nullptr);
}

TEST_F(SVNotificationDBTest, QueriesByKindAndReadState) {
  // A kind without rows also gives null rather than an empty list, so callers must check before
  // counting.
  EXPECT_EQ(store_->queryNotificationByMsgType(501), nullptr);
  // Two rows of kind 501, one of them read, and one of kind 104: the kind query must find 2 and
  // the unread query 1.
  ASSERT_TRUE(store_->insertNotificationWithNotification(notice("a", 501)));
  ASSERT_TRUE(store_->insertNotificationWithNotification(notice("b", 501, true)));
  ASSERT_TRUE(store_->insertNotificationWithNotification(notice("c", 104)));
  auto kind = store_->queryNotificationByMsgType(501);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->className(), "SVNotificationModels");
  EXPECT_EQ(kind->count(), 2u);
  auto unread = store_->queryUnreadNotificationByMsgType(501);
  ASSERT_NE(unread, nullptr);
  ASSERT_EQ(unread->count(), 1u);
  EXPECT_EQ(unread->objectAtIndexAs<Notice>(0)->msgId, rt::Json("a"));

  // The same message id twice keeps one row with the later values.
  auto again = notice("a", 501);
  again->msgTitle = "second";
  ASSERT_TRUE(store_->insertNotificationWithNotification(again));
  EXPECT_EQ(std::dynamic_pointer_cast<Notice>(store_->queryNotificationByMsgId("a"))->msgTitle,
            rt::Json("second"));
  // Deleting an id that has no row still counts as success, because a DELETE that matches nothing
  // is no SQL error.
  EXPECT_TRUE(store_->deleteNotificationWithMsgId("unknown"));
  EXPECT_TRUE(store_->deleteNotificationWithNotification(again));
  EXPECT_EQ(store_->queryNotificationByMsgId("a"), nullptr);
}

// A failing item no longer hides behind a good last item: the batch answers NO,
// and the good items are kept.
TEST_F(SVNotificationDBTest, BatchAnswersFailureWhenAnyItemFails) {
  // The broken item sits in the middle, so the test shows both that the failure is remembered past
  // a good last item and that the work goes on after it.
  auto broken = notice("2", 901);
  broken->noSuchColumn = "x";
  EXPECT_FALSE(store_->insertNotificationsWithNotifications(
      batch({notice("1", 901), broken, notice("3", 901)})));
  EXPECT_NE(store_->queryNotificationByMsgId("1"), nullptr);
  EXPECT_EQ(store_->queryNotificationByMsgId("2"), nullptr);
  EXPECT_NE(store_->queryNotificationByMsgId("3"), nullptr);

  EXPECT_TRUE(
      store_->insertNotificationsWithNotifications(batch({notice("4", 901), notice("5", 901)})));
  EXPECT_TRUE(
      store_->deleteNotificationsWithNotifications(batch({notice("1", 901), notice("4", 901)})));
  // Items 1, 3, 4 and 5 were stored and 1 and 4 deleted, which leaves 3 and 5.
  EXPECT_EQ(store_->queryNotificationByMsgType(901)->count(), 2u);

  // Three refused calls: an empty batch, the operation number 2, and a list of the base class,
  // although its item is valid. The unchanged count of 2 at the end shows that items 6 and 7 were
  // not written.
  EXPECT_FALSE(store_->insertNotificationsWithNotifications(batch({})));
  EXPECT_FALSE(store_->operatorObjectsWithObjeccts(batch({notice("6", 901)}), 2));
  auto plainList = SVModels::create();
  plainList->addObject(notice("7", 901));
  EXPECT_FALSE(store_->insertNotificationsWithNotifications(plainList));
  EXPECT_EQ(store_->queryNotificationByMsgType(901)->count(), 2u);
}

TEST_F(SVNotificationDBTest, UnboundOrReleasedStoreAnswersFailures) {
  store_->releaseUser();
  EXPECT_FALSE(store_->insertNotificationWithNotification(notice("1", 901)));
  EXPECT_EQ(store_->queryNotificationByMsgType(901), nullptr);
  EXPECT_FALSE(store_->insertNotificationsWithNotifications(batch({notice("1", 901)})));
  // After the release a query by class answers with a result marked nil, as the typed calls above
  // answer false or null.
  EXPECT_TRUE(store_
                  ->queryModelWithModelClass(&SVNotificationDB::makeNotificationModel, 2,
                                             rt::Json::object(), false)
                  .isNil);
  EXPECT_FALSE(store_->createDatabaseWithUserId(""));
}

}  // namespace
