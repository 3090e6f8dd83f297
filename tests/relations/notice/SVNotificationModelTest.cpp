#include "relations/notice/SVNotificationModel.h"

#include <gtest/gtest.h>

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/store/SVNotificationDB.h"
#include "platform/runtime/app/Home.h"
#include "relations/RelationsRegistry.h"

namespace {

std::shared_ptr<SVNotificationModel> friendRequest(const std::string& id) {
  auto notice = SVNotificationModel::create();
  notice->msgId = id;
  notice->msgTitle = "好友请求";
  notice->msgType = "901";
  notice->msgDesc = rt::Json{{"verifyMsg", "我是李雷"}, {"sex", 1}};
  notice->reoptUsers = rt::Json::array({{{"userId", "7"}, {"userName", "李雷"}}});
  notice->optUsers = rt::Json::array();
  notice->isRead = false;
  notice->isHandle = true;
  notice->handleResult = 2;
  notice->resultDescripe = "已同意";
  notice->msgTime = 1357000000.5;
  return notice;
}

class SVNotificationModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRelationsClasses();
    ASSERT_TRUE(store_->createDatabaseWithUserId("1001"));
  }
  std::shared_ptr<SVNotificationDB> store_ = SVNotificationDB::shareNotificationDB();
};

TEST_F(SVNotificationModelTest, StoreTableIsTheExactStatement) {
  EXPECT_EQ(
      SVNotificationModel::kCreateTableSql,
      std::string("CREATE TABLE IF NOT EXISTS t_notification_info (msgId varchar(50) NOT "
                  "NULL primary key,msgTitle varchar(50),msgType varchar(5),msgDesc "
                  "BLOB,reoptUsers BLOB,optUsers BLOB,isRead Boolean,isHandle "
                  "Boolean,handleResult Integer,resultDescripe varchar(20),msgTime double);"));
  SQLiteConnection db(rt::Home::shared().documents() / "database" / "1001" /
                      "notification_1001.sqlite");
  ASSERT_TRUE(db.open());
  auto rows = db.executeQuery("select sql from sqlite_master where name='t_notification_info'");
  ASSERT_TRUE(rows && rows->next());
  EXPECT_EQ(rows->stringForColumn("sql"),
            "CREATE TABLE t_notification_info (msgId varchar(50) NOT NULL primary key,msgTitle "
            "varchar(50),msgType varchar(5),msgDesc BLOB,reoptUsers BLOB,optUsers BLOB,isRead "
            "Boolean,isHandle Boolean,handleResult Integer,resultDescripe varchar(20),msgTime "
            "double)");
}

TEST_F(SVNotificationModelTest, NotificationRoundTripsThroughTheStore) {
  ASSERT_TRUE(store_->insertNotificationWithNotification(friendRequest("m1")));
  auto back =
      std::dynamic_pointer_cast<SVNotificationModel>(store_->queryNotificationByMsgId("m1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->toDictionary(), friendRequest("m1")->toDictionary());

  auto unread = store_->queryUnreadNotificationByMsgType(901);
  ASSERT_NE(unread, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<SVNotificationModels>(unread), nullptr);
  auto read = friendRequest("m1");
  read->isRead = true;
  ASSERT_TRUE(store_->insertNotificationWithNotification(read));
  EXPECT_EQ(store_->queryUnreadNotificationByMsgType(901), nullptr);
  EXPECT_EQ(store_->queryNotificationByMsgType(901)->count(), 1u);
}

TEST_F(SVNotificationModelTest, DictionaryHoldsOnlyWhatIsSet) {
  auto empty = SVNotificationModel::create();
  EXPECT_EQ(empty->toDictionary(), (rt::Json{{"__className", "SVNotificationModel"}}));
  auto read = SVNotificationModel::createWithDictionary(friendRequest("m2")->toDictionary());
  EXPECT_EQ(read->toDictionary(), friendRequest("m2")->toDictionary());
  EXPECT_EQ(empty->getSqlWithQueryType(4), std::nullopt);
}

}  // namespace
