#include "relations/contact/ContactsData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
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

std::shared_ptr<SVFriendModel> person(const std::string& userId, const std::string& listId, const std::string& name,
                                      int type = 0) {
  return SVFriendModel::createWithDictionary(
      {{"userId", userId}, {"groupId", listId}, {"groupOrClassType", type}, {"userName", name}});
}

std::set<std::string> idsOf(const std::shared_ptr<SVURKeyModels>& buckets) {
  std::set<std::string> ids;
  for (const auto& item : *buckets)
    for (const auto& row : *std::static_pointer_cast<SVURKeyModel>(item)->models())
      ids.insert(relations::textOf(std::static_pointer_cast<SVFriendModel>(row)->userId));
  return ids;
}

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
    ASSERT_TRUE(store->createDatabaseWithUserId("42"));
    auto friends = SVModel::make<SVFriendModels>();
    for (auto row : {person("42", "-2", "我自己"), person("7", "-2", "张伟"), person("8", "-2", "Anna")})
      friends->addObject(row);
    ASSERT_TRUE(store->replaceListWithFriends("-2", friends));
    ASSERT_TRUE(store->insertFriendWithFriend(person("9", "-1", "妈妈")));
    ASSERT_TRUE(store->insertClassInfoWithClassInfo(
        SVModelClassInfo::createWithDictionary({{"classId", "5001"}, {"className", "一班"}, {"classType", "1"}})));
    ASSERT_TRUE(store->insertFriendWithFriend(person("10", "5001", "王老师", 4)));
  }

  ContactsData& data() { return UserSession::current()->component<ContactsData>(); }

  ContactsData::FriendsLoad load(const ContactsData::FriendsRequest& request = {}) {
    std::optional<ContactsData::FriendsLoad> done;
    data().loadFriends(request, [&](ContactsData::FriendsLoad load) { done = std::move(load); });
    EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return done.has_value(); }, std::chrono::seconds(5)));
    return done.value_or(ContactsData::FriendsLoad{});
  }

  std::shared_ptr<SVListDB> store;
};

TEST_F(ContactsDataTest, FriendsComeBucketedWithoutTheSignedInUserAndAreReadAgainOnlyAfterAChange) {
  const auto first = load();
  ASSERT_TRUE(first.buckets);
  EXPECT_EQ(idsOf(first.buckets), (std::set<std::string>{"7", "8"}));
  ASSERT_EQ(first.buckets->count(), 2u);
  EXPECT_EQ(std::static_pointer_cast<SVURKeyModel>(first.buckets->objectAtIndex(0))->key(), "A");

  // Unchanged store: the same sections, in a list of the load's own.
  const auto second = load();
  EXPECT_NE(second.buckets, first.buckets);
  EXPECT_EQ(second.buckets->objectAtIndex(0), first.buckets->objectAtIndex(0));
  second.buckets->items().clear();
  EXPECT_EQ(load().buckets->count(), 2u) << "a load's list is its own";

  ASSERT_TRUE(store->insertFriendWithFriend(person("11", "-2", "Bob")));
  const auto changed = load();
  EXPECT_EQ(idsOf(changed.buckets), (std::set<std::string>{"7", "8", "11"}));
}

TEST_F(ContactsDataTest, PickersGetModelsOfTheirOwnMarkedAndTheSharedOnesStayUnmarked) {
  ContactsData::FriendsRequest picker;
  picker.ownModels = true;
  picker.memberIds = {"7"};
  picker.chosenIds = {"8"};
  const auto marked = load(picker);
  EXPECT_EQ(personIn(marked.buckets, "7")->isMember, 1);
  EXPECT_EQ(personIn(marked.buckets, "8")->isSelect, 1);
  personIn(marked.buckets, "8")->isSelect = 1;

  const auto shared = load();
  EXPECT_EQ(personIn(shared.buckets, "7")->isMember, 0);
  EXPECT_EQ(personIn(shared.buckets, "8")->isSelect, 0);
  EXPECT_NE(personIn(shared.buckets, "8"), personIn(marked.buckets, "8"));
}

TEST_F(ContactsDataTest, SearchListsAreKeptUntilTheRelationsChange) {
  const auto lists = data().searchLists();
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->size(), 3u);
  EXPECT_EQ((*lists)[0].first, "我的好友");
  EXPECT_EQ((*lists)[1].first, "我的家人");
  EXPECT_EQ((*lists)[2].first, "一班");
  EXPECT_EQ((*lists)[2].second->count(), 1u);
  EXPECT_EQ(data().searchLists(), lists) << "nothing changed: nothing read again";

  ASSERT_TRUE(store->insertFriendWithFriend(person("12", "-1", "爸爸")));
  const auto fresh = data().searchLists();
  ASSERT_NE(fresh, lists);
  EXPECT_EQ((*fresh)[1].second->count(), 2u);
}

TEST_F(ContactsDataTest, AStoreBoundToAnotherUserGivesEmptyLists) {
  ASSERT_TRUE(store->createDatabaseWithUserId("43"));
  EXPECT_EQ(load().buckets->count(), 0u);
  EXPECT_TRUE(data().searchLists()->empty());
}

}  // namespace contacts_data_test
