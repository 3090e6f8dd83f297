/*
 * Checks how a class member's record is filled from JSON and from a database row. Both ways write
 * into an existing object: JSON touches the fields whose keys are present, and a row leaves fields
 * without a column unset. The last test joins the two by filling a record from JSON, inserting it
 * and reading it back.
 */
#include "foundation/store/rows/UserInfo.h"

#include <gtest/gtest.h>

#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/app/Home.h"

namespace {

TEST(UserInfoTest, FillsOnlyTheKeysTheDictionaryHolds) {
  UserInfo member;
  member.duties = "old";
  member.getDataFromJsonDictionary({{"userId", "1001"}, {"userName", "李雷"}, {"sex", 2}});
  EXPECT_EQ(member.userID, 1001);
  EXPECT_EQ(member.userName, "李雷");
  EXPECT_EQ(member.sex, 2);
  EXPECT_EQ(member.duties, "old");
  EXPECT_EQ(member.mobile, std::nullopt);

  // An array of duties is joined without a separator, the string "4" becomes the number 4, and
  // userName keeps its value from the first call.
  member.getdataFromDic({{"duties", {"班长", "学习委员"}}, {"mobile", "139"}, {"userRole", "4"}},
                        9);
  EXPECT_EQ(member.duties, "班长学习委员");
  EXPECT_EQ(member.mobile, "139");
  EXPECT_EQ(member.userRole, 4);
  EXPECT_EQ(member.userName, "李雷");
}

TEST(UserInfoTest, ArrayHelperSkipsWhatIsNoDictionary) {
  // Neither scalars in an array nor an object in place of the array is an error; both give an
  // empty list.
  EXPECT_TRUE(UserInfo::getObjectFromJsonDictionaryArray(rt::Json::array({"a", 1})).empty());
  EXPECT_TRUE(UserInfo::getObjectFromJsonDictionaryArray(rt::Json::object()).empty());
  auto members = UserInfo::getObjectFromJsonDictionaryArray(
      rt::Json::array({{{"userId", 1}}, "skip", {{"userId", 2}}}));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[1]->userID, 2);
}

TEST(UserInfoTest, RowReadingLeavesTheFieldsWithoutColumnUnset) {
  auto file = rt::Home::shared().documents() / "members.sqlite";
  SQLiteConnection db(file);
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeUpdate(UserInfo::kCreateTableSql));
  UserInfo written;
  written.getDataFromJsonDictionary(
      {{"userId", 5}, {"userName", "韩梅梅"}, {"mobile", "1"}, {"duties", {"a"}}});
  written.isOnline = 3;
  // Set before the insert but unset after the read, as is mobile: neither survives the trip
  // through the table.
  written.isAdmin = "1";
  ASSERT_TRUE(db.executeUpdate(*written.toInsertSql(), written.insertValues()));

  auto rows = db.executeQuery("select * from t_user_info");
  ASSERT_TRUE(rows && rows->next());
  UserInfo read;
  read.getDataFromFMResultSet(*rows);
  // The key is 1 only for the first row of a new table, so the test needs members.sqlite to start
  // out absent.
  EXPECT_EQ(read.autoID, 1);
  EXPECT_EQ(read.userID, 5);
  EXPECT_EQ(read.userName, "韩梅梅");
  EXPECT_EQ(read.duties, "a");
  EXPECT_EQ(read.isOnline, 1);  // kept as a boolean
  EXPECT_EQ(read.isAdmin, std::nullopt);
  EXPECT_EQ(read.mobile, std::nullopt);
}

}  // namespace
