/*
 * Exercises the per-user relation store on a real database file: people, groups, classes,
 * discussions and public accounts. Models are built from dictionaries the way replies are, written
 * singly or in batches, and read back through the queries. The tests pin down that batches are
 * stored whole or not at all, that replacing a list keeps what the user had bound, and that the
 * change stamp follows the file's contents. A store answers with failure or nothing until
 * createDatabaseWithUserId() has bound it, which the fixture does first.
 */
#include "relations/list/SVListDB.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "foundation/model/me/SVModelDiscussInfos.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/store/SVUserDB.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "relations/RelationsRegistry.h"

namespace list_db_test {

namespace fs = std::filesystem;

// Builds a person row for a list. Values in extra are merged last and win over the defaults, so
// {"userName", "Bo"} replaces the generated name "u8" for id 8.
std::shared_ptr<SVFriendModel> person(const std::string& userId, const std::string& listId, int type = 0,
                                      rt::Json extra = rt::Json::object()) {
  rt::Json dict = {{"userId", userId}, {"groupId", listId}, {"groupOrClassType", type}, {"userName", "u" + userId}};
  dict.update(extra);
  return SVFriendModel::createWithDictionary(dict);
}

// Collects the arguments into a model list. The comma fold pushes them from left to right, so the
// list keeps the order of the call, which the ordering tests depend on.
template <typename List, typename... Items>
std::shared_ptr<List> listOf(Items... items) {
  auto list = SVModel::make<List>();
  (list->items().push_back(items), ...);
  return list;
}

// Reduces a result to its ids. A null list and an empty one both give an empty vector, so tests
// that care about the difference check the pointer or count() instead.
std::vector<std::string> idsOf(const std::shared_ptr<SVModels>& list) {
  std::vector<std::string> ids;
  if (!list) return ids;
  for (const auto& item : list->items()) {
    auto row = std::dynamic_pointer_cast<SVTableModel>(item);
    // The order of the choice matters: a person or discussion member has a userId and also the
    // groupId of its list, so userId must be asked first. The id is then read as text, which means
    // ids written as numbers, such as group 1, have to come back from the store as text.
    const SVField& id = row->userId ? row->userId : row->groupId ? row->groupId : row->classId ? row->classId : row->publicId;
    ids.push_back(id ? id->get<std::string>() : "?");
  }
  return ids;
}

class SVListDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRelationsClasses();
    ASSERT_TRUE(store->createDatabaseWithUserId("42"));
  }
  fs::path file() const { return store->databasePath(); }
  // Counts rows through a connection of its own, independent of the store's queries. It returns -1
  // if the file can't be opened, so that such a failure can't pass for an empty table.
  int rowsIn(const char* sql) const {
    auto connection = SQLiteConnection::connectionWithPath(file());
    if (!connection->open()) return -1;
    int count = 0;
    auto rows = connection->executeQuery(sql);
    while (rows && rows->next()) ++count;
    connection->close();
    return count;
  }
  std::shared_ptr<SVListDB> store = SVListDB::create();
};

TEST_F(SVListDBTest, BindingMakesTheSevenTablesAndAVersionChangeWipesTheFileAndForcesAFullSync) {
  auto connection = SQLiteConnection::connectionWithPath(file());
  ASSERT_TRUE(connection->open());
  for (const char* table : {"t_database_version", "t_user_info", "t_group_info", "t_class_info", "t_discuss_info",
                            "t_discuss_member", "t_public_info"}) {
    EXPECT_TRUE(connection->tableExists(table)) << table;
  }
  connection->close();
  EXPECT_EQ(rowsIn("select version from t_database_version"), 1);

  ASSERT_TRUE(store->insertFriendWithFriend(person("7", "-2")));
  // Binding again to the same user must not recreate the tables while the stored version matches.
  ASSERT_TRUE(store->createDatabaseWithUserId("42"));
  EXPECT_TRUE(store->isFriendWithUserID("7")) << "same version keeps the data";

  CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
  auto userDB = SVUserDB::sharedInstance();
  ASSERT_TRUE(userDB->createUserInfoDatabase("42"));
  // The value 900 stands for an earlier sync. It must be 0 after the version change, because a
  // wiped store needs everything sent again.
  ASSERT_TRUE(userDB->insertUserInfo(SVModelUserInfo::createWithDictionary({{"userId", "42"}, {"next_time", 900}})));
  const fs::path desk = rt::Home::shared().documents() / "Deskdb";
  fs::create_directories(desk);
  bool flagCleared = false;
  SVListDB::setRelationFetchFlagHook([&] { flagCleared = true; });
  ASSERT_TRUE(connection->open());
  // Changes the version behind the store's back, on a separate connection. The store notices
  // nothing until the next binding compares it.
  ASSERT_TRUE(connection->executeUpdate("update t_database_version set version = '0.9'"));
  connection->close();

  ASSERT_TRUE(store->createDatabaseWithUserId("42"));
  // The hook refers to a local variable of this test and would outlive it, so it is taken out as
  // soon as the binding is done.
  SVListDB::setRelationFetchFlagHook(nullptr);
  // The version change has four effects: the stored people are gone, the sync time is 0, the
  // Deskdb folder is removed and the hook has been called.
  EXPECT_FALSE(store->isFriendWithUserID("7"));
  EXPECT_EQ(userDB->getUserInfo()->next_time, 0);
  EXPECT_FALSE(fs::exists(desk));
  EXPECT_TRUE(flagCleared);
}

TEST_F(SVListDBTest, PersonLookupsPreferFriendsThenFamilyThenAnyList) {
  // Person 1 is inserted into the family before the friends, so a lookup that took the first row
  // would answer -1 instead of the expected -2. Person 2 is in group 800 alone and shows the last
  // fallback.
  ASSERT_TRUE(store->insertFriendsWithFriends(listOf<SVFriendModels>(
      person("1", "-1"), person("1", "-2"), person("2", "800", 4), person("3", "-1", 0, {{"relationRole", 103}}),
      person("4", "-1", 0, {{"relationRole", 104}}), person("5", "-1", 0, {{"relationRole", 105}}))));
  EXPECT_EQ(store->queryFriendWithFriendId("1")->groupId, rt::Json("-2"));
  EXPECT_EQ(store->queryFriendWithFriendId("2")->groupId, rt::Json("800"));
  EXPECT_EQ(store->queryFriendWithFriendId("9"), nullptr);
  EXPECT_EQ(idsOf(store->queryFriendsWithFriendId("1")).size(), 2u);
  // For an unknown id the list query gives an empty list, while the single query above gives null.
  EXPECT_EQ(store->queryFriendsWithFriendId("9")->count(), 0u);
  EXPECT_TRUE(store->queryFriendWithFriendId("2", "800", 4));
  // Id and list match here but the type is 1 instead of 4, so all three parts of the key count.
  EXPECT_FALSE(store->queryFriendWithFriendId("2", "800", 1));
  // The argument selects by relation code: 1 finds the rows with 103 and 104, 2 finds the one with
  // 105, and 3 selects no codes and answers null.
  EXPECT_EQ(idsOf(store->queryParentOrSon(1)), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(idsOf(store->queryParentOrSon(2)), (std::vector<std::string>{"5"}));
  EXPECT_EQ(store->queryParentOrSon(3), nullptr);
  EXPECT_EQ(idsOf(store->queryUserWithTypes({-2, 800, 0, -1})), (std::vector<std::string>{"1"}));
  // NULL integer columns read back as 0; a NULL duties column as nothing.
  auto row = store->queryFriendWithFriendId("2");
  EXPECT_EQ(row->userRole, rt::Json(0));
  EXPECT_FALSE(row->duties);
}

TEST_F(SVListDBTest, DutiesAndQuotesRoundTripBecauseEveryValueIsBound) {
  // The name contains both kinds of quotes and a second statement. Pasted into SQL text it would
  // break the insert or drop the table; as a bound value it has to come back unchanged. The duties
  // array likewise has to survive being stored in one column.
  auto model = person("6", "-2", 0, {{"duties", {"班长", "课代表"}}, {"realName", "O'Neil \"Jr\"; DROP TABLE t_user_info;--"}});
  ASSERT_TRUE(store->insertFriendWithFriend(model));
  auto back = store->queryFriendWithFriendId("6");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->duties, rt::Json({"班长", "课代表"}));
  EXPECT_EQ(back->realName, model->realName);
}

TEST_F(SVListDBTest, BindingForChildLocationMovesTheFamilyRowToTypeTen) {
  ASSERT_TRUE(store->insertFriendWithFriend(person("8", "-1")));
  // Binding by id needs an existing family row to move, and there is none for 9.
  EXPECT_FALSE(store->bindFriendWithFriendId("9"));
  ASSERT_TRUE(store->bindFriendWithFriendId("8"));
  // The row was moved from type 0 to type 10 and not copied, so the query for type 0 finds nothing
  // and answers null.
  EXPECT_EQ(store->queryFriendsByGroupId("-1", 0), nullptr);
  EXPECT_EQ(idsOf(store->queryFriendsByGroupId("-1", 10)), std::vector<std::string>{"8"});
  // Unbinding does not return the row to type 0: afterwards 8 is not family in any form.
  ASSERT_TRUE(store->unBindFriendWithFriendId("8"));
  EXPECT_FALSE(store->isFamilyWithUserID("8"));
  // Given a whole model, binding succeeds even though the row for 8 has just been removed. The
  // id-only variant would fail at this point.
  ASSERT_TRUE(store->bindFriendWithFriend(person("8", "-1")));
  ASSERT_TRUE(store->deleteAllFamily());
  EXPECT_FALSE(store->isFamilyWithUserID("8"));
}

TEST_F(SVListDBTest, ABatchWithAFailingItemStoresNothingAndSaysSo) {
  auto broken = SVFriendModel::createWithDictionary({{"groupId", "-2"}});  // no userId: NOT NULL fails
  // The failing row stands between two valid ones, so the test covers both a row already written,
  // which must be undone, and one not yet reached.
  EXPECT_FALSE(store->insertFriendsWithFriends(listOf<SVFriendModels>(person("1", "-2"), broken, person("3", "-2"))));
  EXPECT_EQ(rowsIn("select * from t_user_info"), 0);
  EXPECT_TRUE(store->insertFriendsWithFriends(SVModel::make<SVFriendModels>())) << "an empty list is no failure";
  // Updating treats an empty list differently from inserting: with nothing to update it reports
  // failure.
  EXPECT_FALSE(store->updatePublicWithModels(SVModel::make<SVModelPublics>()));

  ASSERT_TRUE(store->insertClassInfosWithClassInfos(listOf<SVModelClassInfos>(
      SVModelClassInfo::createWithDictionary({{"classId", 1}, {"classType", "1"}}))));
  // Id 1 is deleted first, then the empty id fails the batch. The class must still be there, and a
  // batch with id 1 alone then deletes it.
  EXPECT_FALSE(store->deleteClassInfosWithClassInfoIds({"1", ""}));
  EXPECT_TRUE(store->queryClassInfoByClassId("1")) << "the failed batch rolled back";
  EXPECT_TRUE(store->deleteClassInfosWithClassInfoIds({"1"}));
  EXPECT_FALSE(store->queryClassInfoByClassId("1"));
}

TEST_F(SVListDBTest, ReplacingTheFamilyKeepsBindingsOfMembersStillOnTheList) {
  ASSERT_TRUE(store->insertFriendsWithFriends(listOf<SVFriendModels>(person("1", "-1", 10), person("2", "-1"))));
  // The new list names person 1 with type 0, but the stored row has type 10 and keeps it. Person 2
  // is missing from the new list and goes, and person 3 is added with type 0.
  ASSERT_TRUE(store->replaceListWithFriends("-1", listOf<SVFriendModels>(person("1", "-1"), person("3", "-1"))));
  EXPECT_EQ(idsOf(store->queryFriendsByGroupId("-1", 10)), std::vector<std::string>{"1"});
  EXPECT_EQ(idsOf(store->queryFriendsByGroupId("-1", 0)), std::vector<std::string>{"3"});

  ASSERT_TRUE(store->replaceMembersOfList("700", 4, listOf<SVFriendModels>(person("1", "700", 4), person("2", "700", 4))));
  // For a plain group the list is replaced outright: 1 and 2 are stored, the new list holds 2, and
  // 1 is gone.
  ASSERT_TRUE(store->replaceMembersOfList("700", 4, listOf<SVFriendModels>(person("2", "700", 4))));
  EXPECT_EQ(idsOf(store->queryFriendsByGroupId("700", 4)), std::vector<std::string>{"2"}) << "the ex-member is gone";

  auto broken = SVFriendModel::createWithDictionary({{"groupId", "-2"}});
  ASSERT_TRUE(store->insertFriendWithFriend(person("5", "-2")));
  // The replacement row has no userId and is refused, so the removal of the old friends has to be
  // rolled back with it.
  EXPECT_FALSE(store->replaceListWithFriends("-2", listOf<SVFriendModels>(broken)));
  EXPECT_TRUE(store->isFriendWithUserID("5")) << "a failed replacement keeps the old list";
}

TEST_F(SVListDBTest, ClassesWithKeysThatHaveNoColumnAreStillStored) {
  // The dictionary carries more keys than the table has columns for; they must not fail the
  // insert. The school is a nested object and has to come back as an object, not as its text.
  auto info = SVModelClassInfo::createWithDictionary(
      {{"classId", 9}, {"className", "一班"}, {"classType", "3"}, {"owner", "5"}, {"qunType", "1"},
       {"school", {{"schoolId", 1}, {"schoolName", "一中"}}}});
  ASSERT_TRUE(store->insertClassInfoWithClassInfo(info));
  auto back = store->queryClassInfoByClassId("9");
  ASSERT_TRUE(back);
  EXPECT_EQ((*back->school)["schoolName"], "一中");
  EXPECT_EQ(idsOf(store->getAllClassInfos()), std::vector<std::string>{"9"});
}

TEST_F(SVListDBTest, ClassListsJoinTheirTypesInOrder) {
  for (auto [id, type] : std::vector<std::pair<int, const char*>>{{1, "2"}, {2, "5"}, {3, "3"}, {4, "1"}, {5, "7"}}) {
    ASSERT_TRUE(store->insertClassInfoWithClassInfo(SVModelClassInfo::createWithDictionary({{"classId", id}, {"classType", type}})));
  }
  // The types are joined in the order 1, 3, 2, which gives ids 4, 3, 1. The list with authority
  // uses 5, 3, 2 and gives 2, 3, 1, and the school list takes type 5 alone. Class 5 with type 7
  // appears in none of them.
  EXPECT_EQ(idsOf(store->getAllClassInfos()), (std::vector<std::string>{"4", "3", "1"}));
  EXPECT_EQ(idsOf(store->getAllHasAuthorityClassInfos()), (std::vector<std::string>{"2", "3", "1"}));
  EXPECT_EQ(idsOf(store->getAllSchoolClassInfos()), std::vector<std::string>{"2"});
}

TEST_F(SVListDBTest, DroppingGroupsAndClassesThatANewListLacksTakesTheirMembers) {
  auto group = [](int id) { return SVModelGroupInfo::createWithDictionary({{"groupId", id}, {"groupName", "g"}}); };
  ASSERT_TRUE(store->insertGroupInfosWithGroupInfos(listOf<SVModelGroupInfos>(group(1), group(3))));
  ASSERT_TRUE(store->insertFriendsWithFriends(listOf<SVFriendModels>(person("5", "1", 1), person("5", "3", 1))));
  // Stored are 1 and 3, the new list has 1 and 2. Group 3 is dropped with its members; group 2 is
  // not added, because this call deletes and leaves inserting to the caller.
  ASSERT_TRUE(store->deleteOldGroupInfoWithNewGroupInfo(listOf<SVModelGroupInfos>(group(1), group(2))));
  EXPECT_EQ(idsOf(store->getAllGroupInfos()), std::vector<std::string>{"1"});
  EXPECT_TRUE(store->queryFriendsByGroupId("1", 1));
  EXPECT_FALSE(store->queryFriendsByGroupId("3", 1));
  // Storing group 1 a second time must not add a row, so the count stays at 1.
  ASSERT_TRUE(store->insertGroupInfoWithGroupInfo(group(1)));
  EXPECT_EQ(rowsIn("select * from t_group_info"), 1) << "insert replaces";

  auto info = [](int id, const char* type) { return SVModelClassInfo::createWithDictionary({{"classId", id}, {"classType", type}}); };
  ASSERT_TRUE(store->insertClassInfosWithClassInfos(listOf<SVModelClassInfos>(info(10, "1"), info(11, "5"))));
  ASSERT_TRUE(store->insertFriendWithFriend(person("5", "10", 4)));
  // An empty new list means that no class is left, so class 10 and its members go. Class 11 has
  // type 5, the school type, and is exempt.
  ASSERT_TRUE(store->deleteOldClassInfoWithNewClassInfo(SVModel::make<SVModelClassInfos>()));
  EXPECT_FALSE(store->queryClassInfoByClassId("10"));
  EXPECT_TRUE(store->queryClassInfoByClassId("11")) << "school classes are never dropped here";
  EXPECT_FALSE(store->queryFriendsByGroupId("10", 4));
}

TEST_F(SVListDBTest, DiscussionMembersComeByIdTextWithTheCreatorFirst) {
  auto member = [](const char* id, const char* role) {
    return SVDiscussionMember::createWithDictionary({{"userId", id}, {"groupId", 66}, {"role", role}});
  };
  ASSERT_TRUE(store->insertDiscussionMembersWithDiscussionMembers(
      listOf<SVDiscussionMembers>(member("12", "1"), member("5", "3"), member("30", "2"))));
  // The members go in as 12, 5, 30 and come out as 5, 30, 12, so the order is made by the query
  // and not by the inserts. Compared as numbers, the ids would be neither rising nor falling.
  EXPECT_EQ(idsOf(store->queryDiscussionMembersWithGroupId("66")), (std::vector<std::string>{"5", "30", "12"}));
  EXPECT_TRUE(store->isDiscussionMember("30"));
  EXPECT_TRUE(store->queryDiscussionMemberWithUserId("30", "66"));
  // Replacing swaps the whole membership of discussion 66, so 5 and 30 disappear and 12 stays.
  ASSERT_TRUE(store->replaceDiscussionMembers("66", listOf<SVDiscussionMembers>(member("12", "1"))));
  EXPECT_EQ(idsOf(store->queryDiscussionMembersWithGroupId("66")), std::vector<std::string>{"12"});

  auto discussion = [](int id) { return SVModelDiscussInfo::createWithDictionary({{"groupId", id}, {"count", 2}}); };
  ASSERT_TRUE(store->insertDiscussionsWithDiscussions(listOf<SVModelDiscussInfos>(discussion(66), discussion(67))));
  // Discussion 66 is missing from the new list and is deleted together with its member 12, while
  // 67 keeps its stored count of 2.
  ASSERT_TRUE(store->deleteOldDiscussionsWithNewDiscussions(listOf<SVModelDiscussInfos>(discussion(67))));
  EXPECT_FALSE(store->queryDiscussInfoByGroupId("66"));
  EXPECT_FALSE(store->isDiscussionMember("12")) << "members go with their discussion";
  EXPECT_EQ(store->queryDiscussInfoByGroupId("67")->count, 2);
}

TEST_F(SVListDBTest, PublicAccountsFromRepliesAddRowsWhileStoredOnesReplaceTheirOwn) {
  auto account = [](const char* name) {
    return SVModelPublic::createWithDictionary({{"publicId", 12}, {"type", "1"}, {"publicName", name}});
  };
  ASSERT_TRUE(store->insertPublicWithPublic(account("first")));
  // Both accounts have publicId 12, but neither was read from the store, so the second insert adds
  // a row instead of replacing the first. The query then answers with the later one.
  ASSERT_TRUE(store->insertPublicWithPublic(account("second")));
  auto last = store->queryPublicWithPublicId("12", 1);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->publicName, rt::Json("second"));
  last->menus = rt::Json{{"button", {{{"name", "校历"}}}}};
  // This model was read from the store and belongs to an existing row, so inserting it again
  // replaces that row and the count stays at 2.
  ASSERT_TRUE(store->insertPublicWithPublic(last));
  EXPECT_EQ(rowsIn("select * from t_public_info"), 2);
  EXPECT_EQ((*store->queryPublicWithPublicId("12", 1)->menus)["button"][0]["name"], "校历");
  EXPECT_FALSE(store->queryPublicWithPublicId("12", 3));

  auto renamed = account("it's \"new\"");
  renamed->isCancern = rt::Json("1");
  // The model was built anew and has no menus. The update writes the new name but must not
  // overwrite the stored menus with nothing.
  ASSERT_TRUE(store->updatePublicWithModel(renamed));
  EXPECT_EQ(store->queryPublicWithPublicId("12", 1)->publicName, rt::Json("it's \"new\""));
  EXPECT_EQ(store->queryPublicWithPublicId("12", 1)->menus, last->menus) << "an update without menus keeps them";
  // The account passed in shares no name with the stored rows, yet both are deleted: the match
  // does not depend on the name.
  ASSERT_TRUE(store->deletePublicsWithPublics(listOf<SVModelPublics>(account("x"))));
  EXPECT_EQ(rowsIn("select * from t_public_info"), 0);
}

TEST_F(SVListDBTest, UnboundStoresAndMissingIdsAnswerFailure) {
  auto unbound = SVListDB::create();
  EXPECT_FALSE(unbound->insertFriendWithFriend(person("1", "-2")));
  EXPECT_FALSE(unbound->getAllUserInfo());
  // An unbound store answers a query with a nil result instead of a row. The next line gets the
  // same from a bound store for the kind 5.
  EXPECT_TRUE(unbound->queryModelWithModelClass(svMakeTableModel<SVFriendModel>, 2, rt::Json::object(), false).isNil);
  EXPECT_TRUE(store->queryModelWithModelClass(svMakeTableModel<SVFriendModel>, 5, rt::Json::object(), false).isNil);
  EXPECT_FALSE(store->createDatabaseWithUserId(""));
  EXPECT_FALSE(store->isFriendWithUserID(""));
  EXPECT_FALSE(store->deleteGroupInfowithGroupID(""));
  // The shared accessor hands out one instance, while create() makes a separate store, so these
  // tests can bind and release theirs without touching the shared one.
  EXPECT_EQ(SVListDB::shareListDB(), SVListDB::shareListDB());
  EXPECT_NE(SVListDB::create(), SVListDB::shareListDB());
}

// A reader may keep what it read while the stamp stays the same: it must
// move with every kind of change, and only then.
// Lists stored again: read back in the new reply's order whatever the
// stored one was, bindings kept, and a list stored again unchanged changes
// nothing the change stamp sees.
TEST_F(SVListDBTest, AListStoredAgainReadsInTheNewOrderAndUnchangedChangesNothing) {
  using Ids = std::vector<std::string>;
  auto members = [](const Ids& ids) {
    auto list = SVModel::make<SVFriendModels>();
    for (const auto& id : ids) list->items().push_back(person(id, "700", 4));
    return list;
  };
  const Ids first{"7", "8", "9"};
  const std::vector<std::pair<const char*, Ids>> cases = {
      {"the same order", first}, {"reordered", {"9", "7", "8"}}, {"one gone", {"7", "9"}},
      {"one added", {"7", "8", "9", "10"}}, {"one replaced", {"7", "11", "9"}},
  };
  for (const auto& [what, ids] : cases) {
    // Restores 7, 8, 9 before each case, so that the second call meets the same stored list
    // whatever the previous case left.
    ASSERT_TRUE(store->replaceMembersOfList("700", 4, members(first))) << what;
    ASSERT_TRUE(store->replaceMembersOfList("700", 4, members(ids))) << what;
    // Reading has to follow the new reply even where stored rows could have been kept: for 9, 7, 8
    // the members are unchanged and only their order differs.
    EXPECT_EQ(idsOf(store->queryFriendsByGroupId("700", 4)), ids) << what;
  }

  ASSERT_TRUE(store->replaceMembersOfList("700", 4, members(first)));
  auto stamp = store->changeStamp();
  ASSERT_TRUE(store->replaceMembersOfList("700", 4, members(first)));
  // The stamp shows whether the file was written. Storing an identical list must therefore avoid
  // writing its rows again, or readers would discard what they kept for no reason.
  EXPECT_EQ(store->changeStamp(), stamp) << "the same list again";
  auto renamed = members(first);
  // Changes one value in the middle of the list while ids and order stay the same, so a comparison
  // of ids alone would wrongly take the list as unchanged.
  std::static_pointer_cast<SVFriendModel>(renamed->items()[1])->userName_ = rt::Json("Bo");
  ASSERT_TRUE(store->replaceMembersOfList("700", 4, renamed));
  EXPECT_NE(store->changeStamp(), stamp) << "a renamed member";
  EXPECT_EQ(store->queryFriendWithFriendId("8", "700", 4)->userName(), "Bo");

  // The family stored again as it was: the bound member stays bound.
  ASSERT_TRUE(store->insertFriendsWithFriends(listOf<SVFriendModels>(person("1", "-1", 10), person("2", "-1"))));
  // The stored row of person 1 has type 10 and the new one type 0. This difference is the binding,
  // which must be kept and not treated as a change to write.
  ASSERT_TRUE(store->replaceListWithFriends("-1", listOf<SVFriendModels>(person("1", "-1"), person("2", "-1"))));
  EXPECT_EQ(idsOf(store->queryFriendsByGroupId("-1", 10)), Ids{"1"});
  EXPECT_EQ(idsOf(store->queryFriendsByGroupId("-1", 0)), Ids{"2"});
}

TEST_F(SVListDBTest, TheChangeStampMovesWithEveryChangeOfTheFileAndOnlyThen) {
  ASSERT_TRUE(store->insertFriendWithFriend(person("7", SVFriendModel::kFriendsList)));
  auto stamp = store->changeStamp();
  ASSERT_TRUE(stamp);
  ASSERT_TRUE(store->queryFriendWithFriendId("7"));
  EXPECT_EQ(store->changeStamp(), stamp) << "a read changes nothing";

  // Writes to the same file past the store, so the stamp can't rest on a counter the store raises
  // in its own methods.
  auto otherConnection = [&](const char* sql) {
    auto other = SQLiteConnection::connectionWithPath(file());
    return other->open() && other->executeStatements(sql);
  };
  // The order of the steps matters: the insert adds 8, the next step replaces that row under a new
  // name, and the delete removes it. The update from outside then uses 7, which is still there.
  const std::vector<std::pair<const char*, std::function<bool()>>> changes = {
      {"insert", [&] { return store->insertFriendWithFriend(person("8", SVFriendModel::kFriendsList)); }},
      {"replace", [&] { return store->insertFriendWithFriend(person("8", SVFriendModel::kFriendsList, 0, {{"userName", "Bo"}})); }},
      {"delete", [&] { return store->deleteFriendWithFriendId("8"); }},
      {"another connection's commit", [&] { return otherConnection("update t_user_info set userName='Cy' where userId='7'"); }},
      {"a schema change", [&] { return otherConnection("create table t_extra(x)"); }},
      {"rebinding", [&] { return store->createDatabaseWithUserId("42"); }},
  };
  for (const auto& [what, change] : changes) {
    ASSERT_TRUE(change()) << what;
    const auto next = store->changeStamp();
    // Makes sure there is a stamp at all, since a missing one would also differ from the previous
    // value and pass the comparison.
    ASSERT_TRUE(next) << what;
    EXPECT_NE(next, stamp) << what;
    // Each step is compared with the stamp just before it, so a change that fails to move the
    // stamp can't hide behind an earlier one.
    stamp = next;
  }
  store->releaseUser();
  // After releasing the user there is no file to describe, so the stamp is empty, as it is for a
  // store that was not bound.
  EXPECT_FALSE(store->changeStamp());
  EXPECT_FALSE(SVListDB::create()->changeStamp());
}

}  // namespace list_db_test
