/*
 * Checks the notice model as a table row, as a dictionary and as a source of typed people. The
 * store tests open a database for user 1001, write a notice and compare what comes back. The
 * typing tests need no store: msgType and the description together decide whether the people
 * become friends or discussion members and which list they belong to. The description also turns
 * into the group, discussion, class or person it concerns.
 */
#include "relations/notice/SVNotificationModel.h"

#include <gtest/gtest.h>

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/store/SVNotificationDB.h"
#include "platform/runtime/app/Home.h"
#include "relations/RelationsRegistry.h"

namespace {

// Every column of the table gets a value, so a field lost on the way through the store shows up
// when the dictionaries are compared. Each call builds a new, equal notice, which lets a test use
// a second call as the expected value.
std::shared_ptr<SVNotificationModel> friendRequest(const std::string& id) {
  auto notice = SVNotificationModel::create();
  notice->msgId = id;
  notice->msgTitle = "好友请求";
  notice->msgType = "901";
  notice->msgDesc = rt::Json{{"verifyMsg", "我是李雷"}, {"sex", 1}};
  notice->reoptUsers = rt::Json::array({{{"userId", "7"}, {"userName", "李雷"}}});
  // Set but empty, which is not the same as unset: it has to come back as an empty array and not
  // as a missing key.
  notice->optUsers = rt::Json::array();
  notice->isRead = false;
  notice->isHandle = true;
  notice->handleResult = 2;
  notice->resultDescripe = "已同意";
  // The half second shows whether the time is cut to whole seconds, and .5 is exact in binary, so
  // plain equality holds.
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

// The text is fixed to the letter because CREATE TABLE IF NOT EXISTS leaves an existing table as
// it is: changed columns would reach new databases only.
TEST_F(SVNotificationModelTest, StoreTableIsTheExactStatement) {
  EXPECT_EQ(
      SVNotificationModel::kCreateTableSql,
      std::string("CREATE TABLE IF NOT EXISTS t_notification_info (msgId varchar(50) NOT "
                  "NULL primary key,msgTitle varchar(50),msgType varchar(5),msgDesc "
                  "BLOB,reoptUsers BLOB,optUsers BLOB,isRead Boolean,isHandle "
                  "Boolean,handleResult Integer,resultDescripe varchar(20),msgTime double);"));
  // A separate connection to the user's file reads the table SQLite really made, independent of
  // the constant compared above.
  SQLiteConnection db(rt::Home::shared().documents() / "database" / "1001" /
                      "notification_1001.sqlite");
  ASSERT_TRUE(db.open());
  auto rows = db.executeQuery("select sql from sqlite_master where name='t_notification_info'");
  ASSERT_TRUE(rows && rows->next());
  // SQLite keeps the statement in its own form, without IF NOT EXISTS and without the closing
  // semicolon, so this text differs from the constant.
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

  // The type is asked for as a number although the notice carries it as the text "901".
  auto unread = store_->queryUnreadNotificationByMsgType(901);
  ASSERT_NE(unread, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<SVNotificationModels>(unread), nullptr);
  auto read = friendRequest("m1");
  read->isRead = true;
  // Storing the same msgId again replaces the row: the notice is no longer unread, and the type
  // still has one notice, not two.
  ASSERT_TRUE(store_->insertNotificationWithNotification(read));
  // When nothing matches, the result is a null pointer and not an empty list, so callers must
  // check it before counting.
  EXPECT_EQ(store_->queryUnreadNotificationByMsgType(901), nullptr);
  EXPECT_EQ(store_->queryNotificationByMsgType(901)->count(), 1u);
}

TEST_F(SVNotificationModelTest, DictionaryHoldsOnlyWhatIsSet) {
  auto empty = SVNotificationModel::create();
  // Unset fields are left out rather than written as null, so an empty model writes only its class
  // name.
  EXPECT_EQ(empty->toDictionary(), (rt::Json{{"__className", "SVNotificationModel"}}));
  auto read = SVNotificationModel::createWithDictionary(friendRequest("m2")->toDictionary());
  EXPECT_EQ(read->toDictionary(), friendRequest("m2")->toDictionary());
  EXPECT_EQ(empty->getSqlWithQueryType(4), std::nullopt);
}

}  // namespace

#include "platform/runtime/values/JsonValue.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/notice/SVMsgDescModel.h"

namespace {

TEST(SVNotificationModelTypingTest, PeopleAreTypedByTheNoticeTypeAndTheDescription) {
  struct Case {
    int type;
    rt::Json desc;
    bool discussion;   // discussion members instead of people
    const char* list;  // groupId of every element
    int listType;
    const char* userRole;
    const char* relationRole;
  };
  // For 105 the qunType decides: 1 gives people in list type 1, 2 gives discussion members. 103
  // without a qunType also gives discussion members. 501 and 901 use the fixed lists "-2" and
  // "-1". The description's role becomes userRole for 403 but relationRole for 901.
  const std::vector<Case> cases{
      {105, {{"qunType", 1}, {"qunId", 3001}}, false, "3001", 1, nullptr, nullptr},
      {105, {{"qunType", 2}, {"qunId", 3001}}, true, "3001", 0, nullptr, nullptr},
      {103, {{"qunId", "3002"}}, true, "3002", 0, nullptr, nullptr},
      {403, {{"qunId", 801}, {"role", 2}}, false, "801", 4, "2", nullptr},
      {501, rt::Json::object(), false, "-2", 0, nullptr, nullptr},
      {901, {{"role", 102}}, false, "-1", 0, nullptr, "102"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.desc.dump());
    // The second acting user has no userName and must still become an element, hence the count of
    // 2.
    auto notice = SVNotificationModel::createWithDictionary(
        {{"msgId", "n"}, {"msgType", c.type}, {"msgDesc", c.desc},
         {"optUsers", rt::Json::array({{{"userId", "7"}, {"userName", "李雷"}}, {{"userId", "8"}}})},
         {"reoptUsers", rt::Json::array({{{"userId", "9"}}})}});
    const auto opt = notice->optModels();
    const auto reopt = notice->reoptModels();
    ASSERT_TRUE(opt);
    ASSERT_TRUE(reopt);
    ASSERT_EQ(opt->count(), 2u);
    ASSERT_EQ(reopt->count(), 1u);
    for (const auto& item : opt->items()) {
      if (c.discussion) {
        auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item);
        ASSERT_TRUE(member);
        EXPECT_EQ(member->groupId, rt::Json(c.list));
        continue;
      }
      auto person = std::dynamic_pointer_cast<SVFriendModel>(item);
      ASSERT_TRUE(person);
      EXPECT_EQ(person->groupId, rt::Json(c.list));
      EXPECT_EQ(person->groupOrClassType, c.listType);
      if (c.userRole) {
        // The role is a number in the description, so both sides are compared as text; an unset
        // role turns into JSON null first and then fails the comparison.
        EXPECT_EQ(rt::stringValue(person->userRole.value_or(nullptr)), c.userRole);
      }
      if (c.relationRole) {
        EXPECT_EQ(rt::stringValue(person->relationRole.value_or(nullptr)), c.relationRole);
      }
    }
    // userId is reached through the shared base SVTableModel, so one check serves friends and
    // discussion members alike.
    EXPECT_EQ(std::dynamic_pointer_cast<SVTableModel>(opt->items()[0])->userId, rt::Json("7"));
  }
}

TEST(SVNotificationModelTypingTest, TypesWithoutPeopleAndMissingArraysGiveNothing) {
  auto created = SVNotificationModel::createWithDictionary(
      {{"msgId", "n"}, {"msgType", 101}, {"msgDesc", {{"qunType", 1}, {"qunId", 5}}},
       {"optUsers", rt::Json::array({{{"userId", "7"}}})}});
  EXPECT_FALSE(created->optModels()) << "a group creation has no people";
  ASSERT_TRUE(created->msgDescModel());
  EXPECT_TRUE(std::dynamic_pointer_cast<SVModelGroupInfo>(created->msgDescModel()->toModelWithType(101)))
      << "but it still names its group";
  EXPECT_FALSE(created->reoptModels()) << "no array";
  // The description exists here, but an unknown type such as 777 yields no record, so the result
  // needs a check before use.
  EXPECT_FALSE(created->msgDescModel()->toModelWithType(777));

  // This notice does carry a user; it is the unknown type 700 that leaves it without people, and
  // the absent msgDesc that leaves it without a description model.
  auto unknown = SVNotificationModel::createWithDictionary(
      {{"msgId", "u"}, {"msgType", 700}, {"optUsers", rt::Json::array({{{"userId", "7"}}})}});
  EXPECT_FALSE(unknown->optModels());
  EXPECT_FALSE(unknown->msgDescModel());
}

TEST(SVMsgDescModelTest, TurnsIntoTheRecordItConcerns) {
  auto desc = SVMsgDescModel::createWithDictionary(
      {{"qunId", 77}, {"qunName", "英语角"}, {"qunAvatar", "a.png"}, {"qunType", 3}, {"role", 102},
       {"action", 1}, {"verifyMsg", "你好"}});
  auto info = desc->toClassModel();
  // The one qunId fills both classId and groupId, converted from the number 77 to text.
  EXPECT_EQ(info->classId, rt::Json("77"));
  EXPECT_EQ(info->groupId, rt::Json("77"));
  auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(desc->toModelWithType(104));
  ASSERT_TRUE(discussion) << "any qunType but 1 is a discussion";
  EXPECT_EQ(discussion->groupId, rt::Json("77"));
  EXPECT_EQ(discussion->action, 1);
  auto group = desc->toGroupModel();
  EXPECT_EQ(group->verifyMsg, rt::Json("你好"));
  EXPECT_EQ(group->groupName, rt::Json("英语角"));
  auto person = desc->toFriendModel();
  // For a person the role is read as the family relation and keeps its number form, unlike the
  // ids.
  EXPECT_EQ(person->relationRole, rt::Json(102));
  EXPECT_EQ(person->verifyMsg, rt::Json("你好"));
  EXPECT_EQ(person->action, 1);

  auto none = SVMsgDescModel::createWithDictionary(rt::Json::object());
  EXPECT_FALSE(none->toClassModel()->classId) << "no qunId, no id";

  // The description is written with its keys in a fixed order after the base keys.
  std::vector<std::string> keys;
  // The dictionary is held in a variable because items() only refers to it; looping over the items
  // of a temporary would read a destroyed object.
  const rt::Json written = desc->toDictionary();
  for (const auto& [key, value] : written.items()) keys.push_back(key);
  const std::vector<std::string> tail{"qunName", "verifyMsg", "qunId", "role", "action", "qunAvatar", "qunType"};
  ASSERT_GE(keys.size(), tail.size());
  // Only the last seven keys are compared, so the base keys in front may change. The expected
  // order is not alphabetical, so the JSON type has to keep the order of insertion.
  EXPECT_EQ(std::vector<std::string>(keys.end() - static_cast<long>(tail.size()), keys.end()), tail);
}

}  // namespace
