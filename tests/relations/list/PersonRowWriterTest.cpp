/*
 * Compares two ways of storing people in t_user_info: the bulk replacement of a list, which uses
 * the row writer, and the single insert through the model's dictionary. The same people are stored
 * under list 5002 by the first and under 5001 by the second, and the rows are then read through a
 * separate connection and compared column by column. Further tests cover a replacement that fails
 * halfway and one that updates a stored list. The store must be bound to a user before any of
 * this.
 */
#include "relations/list/PersonRowWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "relations/RelationsRegistry.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"

namespace person_row_writer_test {

// Every column of a row with its storage class, so that a text "3" and an
// integer 3 differ.
std::vector<std::string> rowOf(SQLiteConnection& connection, const std::string& userId, const std::string& listId) {
  static const char* columns[] = {"userId",   "groupId",      "groupOrClassType", "realName",   "avatar",
                                  "nickName", "userName",     "nameCard",         "sex",        "birthdayType",
                                  "birthday", "nowAddress",   "myselfIntroduce",  "relationRole", "userRole",
                                  "duties",   "role"};
  std::string sql = "select ";
  int index = 0;
  for (const char* column : columns) {
    // Makes one text per column out of storage class and value: the text 3 reads "text:3", the
    // integer 3 "integer:3" and a NULL "null:". Without ifnull the concatenation with NULL would
    // itself be NULL and lose the class. The aliases c0, c1 and so on let the loop below fetch the
    // expressions by number.
    sql += std::string("typeof(") + column + ") || ':' || ifnull(" + column + ", '') as c" + std::to_string(index++) + ",";
  }
  // Removes the comma left behind the last column, which SQL would reject in front of "from".
  sql.pop_back();
  sql += " from t_user_info where userId = ? and groupId = ?";
  std::vector<std::string> values;
  auto rows = connection.executeQuery(sql, {userId, listId});
  // Reads one row. If there is none, the result stays empty, and two missing rows would compare as
  // equal; that is why callers check for 17 values.
  if (rows && rows->next()) {
    for (int i = 0; i < index; ++i) values.push_back(rows->stringForColumn("c" + std::to_string(i)).value_or("?"));
  }
  return values;
}

class PersonRowWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRelationsClasses();
    ASSERT_TRUE(store->createDatabaseWithUserId("42"));
  }
  // A store of its own instead of the shared one, bound afresh for each test.
  std::shared_ptr<SVListDB> store = SVListDB::create();
};

// The list replacement writes through the writer; a single insert still goes
// through the row model's dictionary. Both must leave the same row.
TEST_F(PersonRowWriterTest, WritesTheRowTheDictionaryRoadWrites) {
  // The samples vary the JSON type per field: ids, sexes and roles as text and as numbers, an
  // array, an object, a boolean, a fraction, a null, quotes in a name, and a person with nothing
  // but an id.
  const rt::Json people[] = {
      {{"userId", "7"}, {"userName", "张伟"}, {"avatar", "http://a/7"}, {"sex", "1"}, {"userRole", 1}},
      {{"userId", 8}, {"realName", "李雷"}, {"relationRole", "104"}, {"duties", rt::Json::array({"班主任", 2})}},
      {{"userId", "9"}},
      {{"userId", "10"}, {"userName", "O'Neil \"x\""}, {"birthday", 1.5}, {"nameCard", true},
       {"nowAddress", {{"city", "北京"}}}, {"role", 3}, {"nickName", nullptr}},
  };
  auto viaDictionary = SVModel::make<SVFriendModels>();
  auto viaWriter = SVModel::make<SVFriendModels>();
  for (const auto& person : people) {
    auto one = SVFriendModel::createWithDictionary(person);
    // Two list ids keep both versions of a person side by side in the same table.
    one->groupId = rt::Json("5001");
    one->groupOrClassType = 4;
    ASSERT_TRUE(store->insertFriendWithFriend(one));
    auto other = SVFriendModel::createWithDictionary(person);
    other->groupId = rt::Json("5002");
    other->groupOrClassType = 4;
    viaWriter->addObject(other);
  }
  ASSERT_TRUE(store->replaceMembersOfList("5002", 4, viaWriter));

  // Reads the file through its own connection, so the comparison sees what was committed and not
  // what the store holds in memory.
  auto connection = SQLiteConnection::connectionWithPath(store->databasePath());
  ASSERT_TRUE(connection->open());
  for (const auto& person : people) {
    // Person 8 has a numeric userId and the others a text one, while the query needs text in both
    // cases.
    const std::string id = person["userId"].is_string() ? person["userId"].get<std::string>()
                                                         : std::to_string(person["userId"].get<int>());
    auto expected = rowOf(*connection, id, "5001");
    auto written = rowOf(*connection, id, "5002");
    ASSERT_EQ(expected.size(), 17u) << id;
    expected[1] = written[1];  // the list ids differ on purpose
    EXPECT_EQ(written, expected) << id;
  }
  connection->close();
}

TEST_F(PersonRowWriterTest, ARowTheTableRefusesFailsTheWholeReplacement) {
  // Stores one valid member first, so that the failing replacement has something it could destroy.
  // The lambda is called on the spot to build the list inside the argument.
  ASSERT_TRUE(store->replaceMembersOfList("5001", 4, [] {
    auto list = SVModel::make<SVFriendModels>();
    list->addObject(SVFriendModel::createWithDictionary({{"userId", "1"}, {"groupId", "5001"}, {"groupOrClassType", 4}}));
    return list;
  }()));
  auto broken = SVModel::make<SVFriendModels>();
  broken->addObject(SVFriendModel::createWithDictionary({{"userId", "2"}, {"groupId", "5001"}, {"groupOrClassType", 4}}));
  broken->addObject(SVFriendModel::createWithDictionary({{"groupId", "5001"}, {"groupOrClassType", 4}}));  // no userId: NOT NULL
  // Person 2 is valid and comes before the failing row, so its insert has to be undone along with
  // the removal of the old list. One row must remain afterwards.
  EXPECT_FALSE(store->replaceMembersOfList("5001", 4, broken));
  auto kept = store->queryFriendsByGroupId("5001", 4);
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->count(), 1u);
}

// A list stored again with the same people in the same order is brought up to
// date in place; its rows must still be the rows the dictionary road writes,
// storage classes included, whatever changed in between.
TEST_F(PersonRowWriterTest, AListStoredAgainInItsOrderEndsWithTheRowsANewWriteLeaves) {
  const rt::Json before[] = {
      {{"userId", "7"}, {"userName", "张伟"}, {"avatar", "http://a/7"}, {"sex", "1"}, {"userRole", 1}},
      {{"userId", "8"}, {"realName", "李雷"}, {"relationRole", "104"}, {"duties", rt::Json::array({"班主任"})}},
      {{"userId", "9"}, {"nameCard", "x"}, {"role", 2}},
      {{"userId", "10"}, {"userName", "同"}, {"sex", "2"}},
  };
  // Ids and order match the first list, which is the condition for updating in place. The values
  // differ in ways such an update can miss: 104 turns from text into a number, a name card
  // disappears, and a null takes the place of an absent key.
  const rt::Json after[] = {
      {{"userId", "7"}, {"userName", "张伟"}, {"avatar", "http://a/7"}, {"sex", "1"}, {"userRole", 1}},  // unchanged
      {{"userId", "8"}, {"realName", "李雷"}, {"relationRole", 104}, {"duties", rt::Json::array({"班主任", 2})}},
      {{"userId", "9"}, {"role", "2"}, {"birthday", 1.5}, {"nowAddress", {{"city", "北京"}}}},  // a value gone, others new
      {{"userId", "10"}, {"userName", "同学"}, {"sex", 2}, {"nickName", nullptr}},
  };
  auto listOf = [](const rt::Json* people, size_t count, const char* listId) {
    auto list = SVModel::make<SVFriendModels>();
    for (size_t i = 0; i < count; ++i) {
      auto one = SVFriendModel::createWithDictionary(people[i]);
      one->groupId = rt::Json(listId);
      one->groupOrClassType = 4;
      list->addObject(one);
    }
    return list;
  };
  ASSERT_TRUE(store->replaceMembersOfList("5002", 4, listOf(before, std::size(before), "5002")));
  // The second call meets the rows of the first, so it exercises the update instead of a fresh
  // write.
  ASSERT_TRUE(store->replaceMembersOfList("5002", 4, listOf(after, std::size(after), "5002")));
  // The reference rows are inserted anew under 5001 and have no earlier values, so anything left
  // over from the first list in 5002 shows as a difference.
  for (const auto& person : after) {
    auto one = SVFriendModel::createWithDictionary(person);
    one->groupId = rt::Json("5001");
    one->groupOrClassType = 4;
    ASSERT_TRUE(store->insertFriendWithFriend(one));
  }

  auto connection = SQLiteConnection::connectionWithPath(store->databasePath());
  ASSERT_TRUE(connection->open());
  for (const auto& person : after) {
    const std::string id = person["userId"];
    auto expected = rowOf(*connection, id, "5001");
    auto written = rowOf(*connection, id, "5002");
    ASSERT_EQ(expected.size(), 17u) << id;
    // Column 1 is the groupId, which differs by design, so it is taken over before comparing.
    expected[1] = written[1];
    EXPECT_EQ(written, expected) << id;
  }
  connection->close();
  std::vector<std::string> order;
  auto stored = store->queryFriendsByGroupId("5002", 4);
  ASSERT_TRUE(stored);
  for (const auto& item : stored->items()) {
    order.push_back(relations::textOf(std::static_pointer_cast<SVFriendModel>(item)->userId));
  }
  // An update in place must also keep the reading order of the list.
  EXPECT_EQ(order, (std::vector<std::string>{"7", "8", "9", "10"}));
}

}  // namespace person_row_writer_test
