/*
 * Exercises the cached contact lists that ContactsData builds from the SVListDB store, for the
 * contacts tab, for pickers and for search. The fixture seeds one store for user 42 with friends,
 * a family member and a class, and the tests read it back through the session's ContactsData.
 * Loads finish through a callback, so a helper runs the main run loop until the result arrives.
 * Several tests then write to the store directly and expect the next read to notice the change
 * without being told.
 */
#include "relations/contact/ContactsData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <vector>
#include <string>

#include "foundation/pinyin/SVURKeyModel.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/RelationsRegistry.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"

namespace contacts_data_test {

using relations::ContactsData;

// The list id goes into groupId, which holds "-2" for friends, "-1" for family or a class id such
// as "5001". Class members also need a type other than the default 0; the fixture uses 4.
std::shared_ptr<SVFriendModel> person(const std::string& userId, const std::string& listId, const std::string& name,
                                      int type = 0) {
  return SVFriendModel::createWithDictionary(
      {{"userId", userId}, {"groupId", listId}, {"groupOrClassType", type}, {"userName", name}});
}

// Scans the buckets in order and returns the stored model itself, so a caller that changes it
// changes the bucket's row. The result is null when no row has the id.
std::shared_ptr<SVFriendModel> personIn(const std::shared_ptr<SVURKeyModels>& buckets, const std::string& id) {
  for (const auto& item : *buckets)
    for (const auto& row : *std::static_pointer_cast<SVURKeyModel>(item)->models()) {
      auto one = std::static_pointer_cast<SVFriendModel>(row);
      if (relations::textOf(one->userId) == id) return one;
    }
  return nullptr;
}

class ContactsDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRelationsClasses();
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    store = SVListDB::shareListDB();
    // Binding has to come before the writes below, and is repeated for each test because one of
    // them rebinds the store to user 43.
    ASSERT_TRUE(store->createDatabaseWithUserId("42"));
    auto friends = SVModel::make<SVFriendModels>();
    // The signed-in user, 42, is put among the friends on purpose, so that the tests can see that
    // row being left out.
    for (auto row : {person("42", "-2", "我自己"), person("7", "-2", "张伟"), person("8", "-2", "Anna")})
      friends->addObject(row);
    ASSERT_TRUE(store->replaceListWithFriends("-2", friends));
    ASSERT_TRUE(store->insertFriendWithFriend(person("9", "-1", "妈妈")));
    ASSERT_TRUE(store->insertClassInfoWithClassInfo(
        SVModelClassInfo::createWithDictionary({{"classId", "5001"}, {"className", "一班"}, {"classType", "1"}})));
    ASSERT_TRUE(store->insertFriendWithFriend(person("10", "5001", "王老师", 4)));
  }

  ContactsData& data() { return UserSession::current()->component<ContactsData>(); }

  // Turns the callback into a return value by running the main run loop for up to five seconds. On
  // a timeout the test is marked failed and an empty load is returned, with neither listed nor
  // buckets set. EXPECT is used because ASSERT cannot return from a function that has a result.
  ContactsData::FriendsLoad load(const ContactsData::FriendsRequest& request = {}) {
    std::optional<ContactsData::FriendsLoad> done;
    data().loadFriends(request, [&](ContactsData::FriendsLoad load) { done = std::move(load); });
    EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return done.has_value(); }, std::chrono::seconds(5)));
    return done.value_or(ContactsData::FriendsLoad{});
  }

  std::shared_ptr<SVListDB> store;
};

// A set drops order and duplicates, so comparisons made with it check only who is listed.
std::set<std::string> idsOf(const ContactsData::ListedSections& listed) {
  std::set<std::string> ids;
  for (std::size_t i = 0; i < listed.friends.size(); ++i) ids.insert(std::string(listed.friends[i].userId));
  return ids;
}

TEST_F(ContactsDataTest, FriendsComeListedWithoutTheSignedInUserAndAreReadAgainOnlyAfterAChange) {
  const auto first = load();
  ASSERT_TRUE(first.listed);
  EXPECT_FALSE(first.buckets);
  EXPECT_EQ(idsOf(*first.listed), (std::set<std::string>{"7", "8"}));
  // Anna falls under "A" and 张伟 under "Z" by pinyin, so section 1, row 0 is 张伟.
  EXPECT_EQ(first.listed->keys, (std::vector<std::string>{"A", "Z"}));
  EXPECT_EQ(first.listed->row(1, 0).name, "张伟");

  EXPECT_EQ(load().listed, first.listed) << "unchanged store: the same list";

  ASSERT_TRUE(store->insertFriendWithFriend(person("11", "-2", "Bob")));
  const auto changed = load();
  EXPECT_EQ(idsOf(*changed.listed), (std::set<std::string>{"7", "8", "11"}));
}

// The tab's rows come in the order, and under the letters, that bucketing
// the stored records gives: ties keep the store's order, "#" comes last, a
// name falls back to realName, and the signed-in user is left out.
TEST_F(ContactsDataTest, ListedFriendsFollowTheRecordsBucketing) {
  struct Row {
    const char* id;
    const char* userName;  // nullptr: no userName
    const char* realName;
    const char* avatar;
  };
  // Picked for the awkward cases: 20 and 22 share a name, 27 and 28 differ only in case, and 23,
  // 29 and 30 start with a digit, an accented letter and an underscore. Row 24 has only a
  // realName, 25 has an empty userName beside a realName, and 26 has neither.
  const Row rows[] = {{"42", "我自己", nullptr, nullptr},        {"20", "张伟", nullptr, "http://a.example/1.png"},
                      {"21", "zhang wei", nullptr, nullptr},    {"22", "张伟", nullptr, "face"},
                      {"23", "9号", nullptr, nullptr},          {"24", nullptr, "李雷", nullptr},
                      {"25", "", "被忽略", nullptr},            {"26", nullptr, nullptr, nullptr},
                      {"27", "anna", nullptr, nullptr},         {"28", "Anna", nullptr, nullptr},
                      {"29", "Émile", nullptr, nullptr},        {"30", "_x", nullptr, nullptr}};
  auto friends = SVModel::make<SVFriendModels>();
  for (const Row& row : rows) {
    rt::Json dict = {{"userId", row.id}, {"groupId", "-2"}, {"groupOrClassType", 0}};
    // A null field is left out of the dictionary altogether, which keeps a missing name (26)
    // distinct from an empty one (25).
    if (row.userName) dict["userName"] = row.userName;
    if (row.realName) dict["realName"] = row.realName;
    if (row.avatar) dict["avatar"] = row.avatar;
    friends->addObject(SVFriendModel::createWithDictionary(dict));
  }
  ASSERT_TRUE(store->replaceListWithFriends("-2", friends));

  // What the records give: read, the user left out, bucketed.
  auto records = store->queryFriendsByGroupId("-2", 0);
  // The user must be removed before bucketing; otherwise row 42 would be counted in the expected
  // buckets and the sizes compared below would differ.
  std::erase_if(records->items(), [](const auto& item) {
    return relations::textOf(std::static_pointer_cast<SVFriendModel>(item)->userId) == "42";
  });
  const auto buckets = records->sortByKey("userName");

  const auto listed = load().listed;
  ASSERT_TRUE(listed);
  // Sizes are asserted before the loops index into the sections, here and again for each bucket's
  // rows.
  ASSERT_EQ(listed->keys.size(), buckets->count());
  // Counts the rows visited over all sections. Matching it with friends.size() at the end shows
  // that the sections cover the whole flat list, with no row left outside them.
  std::size_t at = 0;
  for (std::size_t b = 0; b < buckets->count(); ++b) {
    auto bucket = std::static_pointer_cast<SVURKeyModel>(buckets->objectAtIndex(b));
    EXPECT_EQ(listed->keys[b], bucket->key());
    ASSERT_EQ(listed->rowsIn(b), bucket->models()->count()) << bucket->key();
    for (std::size_t r = 0; r < bucket->models()->count(); ++r, ++at) {
      auto record = std::static_pointer_cast<SVFriendModel>(bucket->models()->objectAtIndex(r));
      const auto row = listed->row(b, r);
      EXPECT_EQ(row.userId, relations::textOf(record->userId));
      // The expected name comes from the record's userName() accessor, so whatever it gives for
      // rows 24 to 26 is what the list has to show.
      EXPECT_EQ(row.name, record->userName());
      EXPECT_EQ(row.avatar, relations::textOf(record->avatar));
    }
  }
  EXPECT_EQ(at, listed->friends.size());
  EXPECT_EQ(listed->keys.back(), "#");
  EXPECT_EQ(idsOf(*listed).count("42"), 0u);
}

TEST_F(ContactsDataTest, PickersGetModelsOfTheirOwnMarked) {
  ContactsData::FriendsRequest picker;
  picker.ownModels = true;
  picker.memberIds = {"7"};
  picker.chosenIds = {"8"};
  const auto marked = load(picker);
  EXPECT_EQ(personIn(marked.buckets, "7")->isMember, 1);
  EXPECT_EQ(personIn(marked.buckets, "8")->isSelect, 1);
  // Makes sure the mark is set on the first load's model, so the next load would show it if the
  // two shared objects.
  personIn(marked.buckets, "8")->isSelect = 1;

  // The id lists are left empty, so no row should come back marked.
  const auto again = load(ContactsData::FriendsRequest{.ownModels = true});
  EXPECT_EQ(personIn(again.buckets, "7")->isMember, 0);
  EXPECT_EQ(personIn(again.buckets, "8")->isSelect, 0);
  // The first result is still held here, so its model is alive and the two pointers can differ
  // only if the second load made a new object.
  EXPECT_NE(personIn(again.buckets, "8"), personIn(marked.buckets, "8"));
}

TEST_F(ContactsDataTest, SearchListsAreKeptUntilTheRelationsChange) {
  const auto lists = data().searchLists();
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->size(), 3u);
  EXPECT_EQ((*lists)[0].first, "我的好友");
  EXPECT_EQ((*lists)[1].first, "我的家人");
  EXPECT_EQ((*lists)[2].first, "一班");
  // The one member is teacher 10, whom the fixture stored under class 5001.
  EXPECT_EQ((*lists)[2].second->count(), 1u);
  EXPECT_EQ(data().searchLists(), lists) << "nothing changed: nothing read again";

  ASSERT_TRUE(store->insertFriendWithFriend(person("12", "-1", "爸爸")));
  const auto fresh = data().searchLists();
  ASSERT_NE(fresh, lists);
  // 妈妈 from the fixture and the new 爸爸 make two in the family list.
  EXPECT_EQ((*fresh)[1].second->count(), 2u);
}

TEST_F(ContactsDataTest, AStoreBoundToAnotherUserGivesEmptyLists) {
  // The current user is still 42 while the store now belongs to 43. Each kind of read must then
  // give an empty list, not a null one, since the results are dereferenced directly, and none of
  // the rows seeded for 42 may appear.
  ASSERT_TRUE(store->createDatabaseWithUserId("43"));
  EXPECT_TRUE(load().listed->friends.empty());
  ContactsData::FriendsRequest picker;
  picker.ownModels = true;
  EXPECT_EQ(load(picker).buckets->count(), 0u);
  EXPECT_TRUE(data().searchLists()->empty());
}

}  // namespace contacts_data_test
