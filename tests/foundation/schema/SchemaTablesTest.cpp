// The table helpers of the schema database and the shared lookups.

#include <gtest/gtest.h>

#include "foundation/schema/SVDBFindManager.h"
#include "foundation/schema/SVDBSettingManager.h"
#include "foundation/schema/SVDeskTable.h"
#include "foundation/schema/SVLoginDBController.h"
#include "foundation/schema/SVMemberTabel.h"
#include "foundation/schema/RelationDBLookups.h"
#include "foundation/schema/SVUserInfoTabel.h"
#include "platform/runtime/app/Home.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

// Each test starts as user 1001 with the schema database in place. The folder is made first
// because the database cannot be created without it, and the table helpers built in the tests rely
// on that file.
class SchemaTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(rt::Home::shared().documents() / "1001.db");
    store_test::signIn("1001");
    login_ = SVLoginDBController::create();  // makes the schema database
    // A fatal failure in SetUp keeps the test body from running, so the tests can use login_
    // without checking it again.
    ASSERT_NE(login_, nullptr);
  }
  std::shared_ptr<SVLoginDBController> login_;
};

rt::Json fullProfile(const std::string& name) {
  rt::Json profile = rt::Json::object();
  for (const char* column :
       {"avatar",      "birthday",      "birthdayType",    "bloodType",  "classInfo",
        "connAddress", "constellation", "email",           "homePage",   "homeTown",
        "language",    "mobile",        "myselfIntroduce", "nowAddress", "phone",
        "qq",          "realName",      "schoolInfo",      "sex",        "userId",
        "userRole"}) {
    // Each value carries its own column name, such as "sex-a", so two swapped columns or a missing
    // one make the comparison fail.
    profile[column] = std::string(column) + "-" + name;
  }
  return profile;
}

TEST_F(SchemaTablesTest, ProfileTableHoldsOneRowOfAllColumns) {
  SVUserInfoTabel table;
  ASSERT_TRUE(table.doUserInfoInsert(fullProfile("a")));
  EXPECT_EQ(table.selectUserInfo(), fullProfile("a"));
  // The second profile replaces the first, since the table is meant to hold a single row.
  ASSERT_TRUE(table.doUserInfoInsert(fullProfile("b")));
  EXPECT_EQ(table.selectUserInfo(), fullProfile("b"));

  EXPECT_FALSE(table.doUserInfoInsert(nullptr));
  EXPECT_EQ(table.selectUserInfo(), fullProfile("b"));
  // The two refusals differ in what they leave behind: null keeps the stored row, while an empty
  // object also answers false but the old row is gone afterwards.
  EXPECT_FALSE(table.doUserInfoInsert(rt::Json::object()));
  EXPECT_EQ(table.selectUserInfo(), std::nullopt);
}

TEST_F(SchemaTablesTest, MemberValuesAreStoredEscapedAndEveryValueIsBound) {
  SVMemberTabel members;
  // The number 42 is stored as text, which is why the query below finds it with "42" and reads
  // "42" back.
  ASSERT_TRUE(members.doFriendInfoInsert({{"userId", 42}, {"type", "1"}, {"userName", "李 雷"}}));
  auto row = members.doSelectIDUserInfo({{"type", "1"}, {"userId", "42"}});
  ASSERT_TRUE(row.has_value());
  // The select returns the stored form without decoding it. Each UTF-8 byte of the Chinese
  // characters is escaped, so 李 becomes %E6%9D%8E, and the space becomes %20.
  EXPECT_EQ((*row)["userName"], "%E6%9D%8E%20%E9%9B%B7");
  EXPECT_EQ((*row)["userId"], "42");

  EXPECT_TRUE(members.doSelectUserFriend({{"type", "1"}, {"userId", "42"}}));
  // Both conditions must hold for the same row: the right userId with another type is no match,
  // nor is the right type with another userId.
  EXPECT_FALSE(members.doSelectUserFriend({{"type", "2"}, {"userId", "42"}}));
  EXPECT_FALSE(members.doSelectUserFriend({{"type", "1"}, {"userId", "43"}}));

  // Quotes in values used to break (or change) the statement; now they are data.
  ASSERT_TRUE(
      members.doFriendInfoInsert({{"userId", "7"}, {"classId", "c'1"}, {"userName", "O'Brien"}}));
  ASSERT_TRUE(members.doFriendInfoInsert(
      {{"userId", "8"}, {"classId", "x'); delete from KPMenber_Info; --"}}));
  auto group = members.doSelectGroupIDMenber({{"classId", "c'1"}});
  ASSERT_TRUE(group.has_value());
  ASSERT_EQ(group->size(), 1u);
  EXPECT_EQ((*group)[0]["userName"], "O'Brien");
  // The whole text is compared with classId as a value, so it matches no row, and no match gives
  // an empty array instead of nullopt.
  EXPECT_EQ(members.doSelectGroupIDMenber({{"classId", "' or '1'='1"}}), rt::Json::array());
  // Users 42, 7 and 8 are all still there, so the delete inside the third one's classId was stored
  // and not run.
  EXPECT_EQ(members.selectFriendInfo()->size(), 3u);
  EXPECT_EQ(members.doSelectGroupIDMenber(rt::Json::object())->size(), 3u);

  // A "%" that starts no escape gives no statement and so no rows.
  EXPECT_EQ(members.doSelectGroupIDMenber({{"classId", "100%"}}), rt::Json::array());
  EXPECT_TRUE(members.deleteFriendInfoTable());
  EXPECT_EQ(members.selectFriendInfo(), rt::Json::array());
}

TEST_F(SchemaTablesTest, MemberStatementsKeepTheirShape) {
  SVMemberTabel members;
  auto query = members.appQuearyDictionaryparams({{"type", "1"}, {"userId", "42"}});
  ASSERT_TRUE(query.has_value());
  // The conditions follow the order of the dictionary and the arguments follow the same order, so
  // each "?" meets its own value. The doubled spaces are part of the compared text.
  EXPECT_EQ(query->sql, "SELECT  * FROM KPMenber_Info where  type=?  and  userId=? ;");
  EXPECT_EQ(query->args, (std::vector<rt::Json>{"1", "42"}));
  EXPECT_EQ(members.appQuearyDictionaryparams(rt::Json::object())->sql,
            "SELECT  * FROM KPMenber_Info;");

  std::string insert = "insert or replace into KPMenber_Info (";
  // The column list is appended to the text passed in, and the values to bind are returned. Both
  // keep the order in which the keys were given, here userId before type, and 42 becomes the text
  // "42".
  auto values = members.appDictionary(insert, {{"userId", 42}, {"type", "1"}});
  EXPECT_EQ(insert, "insert or replace into KPMenber_Info ('userId','type')values(?,?)");
  EXPECT_EQ(values, (std::vector<rt::Json>{"42", "1"}));
}

TEST_F(SchemaTablesTest, LoginTableKeepsTheLastAccountOnly) {
  EXPECT_EQ(SVUserTabel::kInsertSql,
            std::string("INSERT OR REPLACE INTO 'KNUser'               "
                        "(username,nickname,email,avatar,age,sex) VALUES               (?, ?, ?, "
                        "?, ?, ?);"));
  ASSERT_TRUE(login_->updateWithUserLoginTableModel({{"username", "a"},
                                                     {"nickname", "A"},
                                                     {"email", "a@x"},
                                                     {"avatar", "p"},
                                                     {"age", 9},
                                                     {"sex", 1}}));
  // The username differs from the first one, yet only this account may remain. Columns it does not
  // give read back as null and do not keep the values of account "a".
  ASSERT_TRUE(login_->updateWithUserLoginTableModel({{"username", "b"}, {"nickname", "B"}}));
  EXPECT_EQ(login_->selectUserLogin(), (rt::Json{{"username", "b"},
                                                 {"nickname", "B"},
                                                 {"email", nullptr},
                                                 {"avatar", nullptr},
                                                 {"age", nullptr},
                                                 {"sex", nullptr}}));
  EXPECT_TRUE(login_->deleteUserLoginTable());
  EXPECT_EQ(login_->selectUserLogin(), std::nullopt);
}

TEST_F(SchemaTablesTest, DeskTableIsAHandleOnItsOwnFile) {
  SVDeskTable desk;
  ASSERT_NE(desk.db(), nullptr);
  EXPECT_EQ(desk.db()->path(), rt::Home::shared().documents() / "1001.db" / "2.0v_MoveDesk.sqlite");
  // Making the table object only prepares the connection; nothing has opened it yet.
  EXPECT_FALSE(desk.db()->isOpen());
}

// The answers repeat the id they were asked with, so a test can see that the lookup passed its
// argument on unchanged.
class FakeMenber : public MenberDBLookup {
 public:
  bool selectUserFriend(const std::string& userId) override { return userId == "42"; }
  std::optional<rt::Json> doDBSelectGroupMember(const std::string& groupId) override {
    return rt::Json::array({{{"classId", groupId}}});
  }
  std::optional<rt::Json> doDBSelectIDMumberInfo(const std::string& userId) override {
    return rt::Json{{"userId", userId}};
  }
};

class FakeGroupInfo : public GroupInfoDBLookup {
 public:
  // Counts constructions in the test's own variable, which shows when a lookup makes a new
  // controller and when it reuses none.
  explicit FakeGroupInfo(int* made) { ++*made; }
  std::optional<rt::Json> selectGroupInfo() override {
    return rt::Json::array({{{"classId", "9"}}});
  }
  std::optional<rt::Json> doDBSelectGroupInfo(const std::string& groupId) override {
    return rt::Json{{"classId", groupId}};
  }
};

TEST_F(SchemaTablesTest, SharedLookupsAskAFreshRelationController) {
  // Before anything is installed the lookups answer "not found" and do not fail.
  EXPECT_EQ(SVDBFindManager::SObject()->doSelectIDMumberInfo("42"), std::nullopt);
  EXPECT_FALSE(SVDBSettingManager::SObject()->doSelectUserFriend("42"));

  int groupControllersMade = 0;
  RelationDBLookups::install(
      [] { return std::make_shared<FakeMenber>(); },
      [&] { return std::make_shared<FakeGroupInfo>(&groupControllersMade); });
  auto settings = SVDBSettingManager::SObject();
  EXPECT_EQ(SVDBFindManager::SObject()->doSelectIDMumberInfo("42"), (rt::Json{{"userId", "42"}}));
  EXPECT_TRUE(settings->doSelectUserFriend("42"));
  EXPECT_EQ(settings->doSelectIDGroupMenber("5"), rt::Json::array({{{"classId", "5"}}}));
  EXPECT_EQ(settings->doSelectIDGroupInfo("5"), (rt::Json{{"classId", "5"}}));
  // The member questions went to the other factory, so only the group question above has made a
  // group controller.
  EXPECT_EQ(groupControllersMade, 1);
  // Only the signed-in user's groups can be asked for. Another id gets nullopt before a controller
  // is made, so the count stays at 1, while "1001" below makes a second one.
  EXPECT_EQ(settings->doSelectUserGroupInfo("2002"), std::nullopt);
  EXPECT_EQ(groupControllersMade, 1);
  EXPECT_EQ(settings->doSelectUserGroupInfo("1001"), rt::Json::array({{{"classId", "9"}}}));
  EXPECT_EQ(groupControllersMade, 2);
}

}  // namespace
