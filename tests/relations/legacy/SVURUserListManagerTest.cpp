/*
 * Drives the in-memory list of contact sections and the older rows stored beside it. The tests set
 * the list on the shared manager, then sort it, send change notifications or fail status requests,
 * and read the list back through the manager's getters. Since the manager is a shared instance,
 * each test that needs a list sets its own first. Section -2 holds the friends and -1 the family;
 * classes and groups use other ids.
 */
#include "relations/legacy/SVURUserListManager.h"

#include <gtest/gtest.h>

#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/store/SVOtherDB.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "relations/RelationsRegistry.h"
#include "relations/legacy/GroupDetail.h"
#include "relations/legacy/SVFriendListChangeMessage.h"
#include "relations/list/SVListDB.h"

namespace user_list_test {

// Builds a section whose members carry nothing but a user id, which is what the sorting, merging
// and querying tests compare.
std::shared_ptr<SVURGroupInfoData> section(int32_t id, const std::string& name, std::vector<int> members = {}) {
  auto group = std::make_shared<SVURGroupInfoData>();
  group->groupId = id;
  group->groupName = name;
  for (int userId : members) {
    auto member = std::make_shared<UserInfo>();
    member->userID = userId;
    group->memberArray.push_back(member);
  }
  return group;
}

// Dereferences the optional list, so it may be called only while the manager holds one; after a
// logout there is none.
std::vector<int32_t> idsOf(const std::optional<SVURGroupInfoList>& list) {
  std::vector<int32_t> ids;
  for (const auto& group : *list) ids.push_back(group->groupId);
  return ids;
}

std::vector<int> membersOf(const SVURGroupInfoData& group) {
  std::vector<int> ids;
  for (const auto& member : group.memberArray) ids.push_back(member->userID);
  return ids;
}

class SVURUserListManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    registerRelationsClasses();
    // The relation store has to be bound to user 42 before a test asks it for groups, as the
    // older-rows test does.
    ASSERT_TRUE(SVListDB::shareListDB()->createDatabaseWithUserId("42"));
    manager = SVURUserListManager::sharedInstance();
  }
  std::shared_ptr<SVURUserListManager> manager;
};

TEST_F(SVURUserListManagerTest, SectionsGoByNameWithCompanionsBehindAndFriendsAndFamilyLast) {
  // By name the order would be Art, Bay, Cat. Section -5 is the companion of 5, so Cat moves
  // directly behind Art and ahead of Bay. Friends and family close the list although they were put
  // in earlier.
  manager->setGroupListArray(SVURGroupInfoList{section(-1, "我的家人"), section(-5, "Cat"), section(7, "Bay"),
                                               section(-2, "我的好友", {12, 10086, 30}), section(5, "Art")});
  manager->sortUserList();
  EXPECT_EQ(idsOf(manager->groupListArray()), (std::vector<int32_t>{5, -5, 7, -2, -1}));
  // 10086 is moved to the front of the friends; 12 and 30 keep their places relative to each
  // other.
  EXPECT_EQ(membersOf(*manager->groupListArray()->at(3)), (std::vector<int>{10086, 12, 30}));

  manager->setGroupListArray(SVURGroupInfoList{section(9, "Maths", {1})});
  // The list has neither friends nor family, so both sections are added at its end. They start
  // without members, which is why getGroupList() below returns one section out of three.
  manager->setFriendGroupAndFamilyGroup();
  EXPECT_EQ(idsOf(manager->groupListArray()), (std::vector<int32_t>{9, -2, -1}));
  EXPECT_EQ(manager->getGroupList().size(), 1u) << "sections without members are left out";
  EXPECT_EQ(manager->getGroupInfoByGroupId(-1)->className_, "我的家人");
}

// The older rows keep tables of their own in the other store; the relation
// store's t_group_info, of another layout, is left alone.
TEST_F(SVURUserListManagerTest, OlderGroupRowsAreStoredInTablesOfTheirOwn) {
  ASSERT_TRUE(SVOtherDB::shareOtherDB()->createUser("42"));
  auto row = std::make_shared<GroupInfo>();
  row->getdataFromDic({{"classId", "305"}, {"className", "一班"}}, 0);
  EXPECT_EQ(row->classID, 305);
  EXPECT_EQ(row->memberCount, 0);
  EXPECT_EQ(row->insertIntoDatabase(), 1);
  // Building the statement is not free of effects here: toInsertSql() stores the row as well.
  // Together with insertIntoDatabase() above that makes the two rows counted below.
  EXPECT_EQ(row->toInsertSql(), std::string(GroupInfo::kInsertSql));
  EXPECT_EQ(SVListDB::shareListDB()->getAllGroupInfos(), nullptr);
  auto detail = std::make_shared<GroupDetail>();
  detail->groupID = -1;
  detail->userID = 8;
  detail->relationName = "父亲";
  EXPECT_EQ(detail->insertIntoDatabase(), 1);

  auto stored = SVOtherDB::shareOtherDB()->executeSelectWithObjectClass(
      &svRowClass<GroupInfo>, "select * from t_group_info where classID = 305", {});
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 2u);  // inserted twice
  auto first = std::dynamic_pointer_cast<GroupInfo>(stored->front());
  EXPECT_EQ(first->classID, 305);
  EXPECT_EQ(first->className_, "一班");
  first->memberCount = 3;
  // toUpdateSql() also writes. The select by autoID further down sees the new memberCount of 3
  // without another call to save it.
  EXPECT_EQ(first->toUpdateSql(), std::string(GroupInfo::kUpdateSql));
  auto links = SVOtherDB::shareOtherDB()->executeSelectWithObjectClass(
      &svRowClass<GroupDetail>, "select * from t_group_detail", {});
  ASSERT_TRUE(links);
  ASSERT_EQ(links->size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<GroupDetail>(links->front())->relationName, "父亲");
  auto updated = SVOtherDB::shareOtherDB()->executeSelectWithObjectClass(
      &svRowClass<GroupInfo>, "select * from t_group_info where autoID = ?", {first->autoID});
  ASSERT_TRUE(updated);
  EXPECT_EQ(std::dynamic_pointer_cast<GroupInfo>(updated->front())->memberCount, 3);

  // Nobody bound: the row reports that it was not stored.
  SVOtherDB::shareOtherDB()->releaseUser();
  EXPECT_EQ(row->insertIntoDatabase(), 0);
}

TEST_F(SVURUserListManagerTest, ChangeMessagesApplyToTheSignedInUsersListOnly) {
  struct Case {
    int type;
    std::vector<int32_t> sections;
    std::vector<int> classMembers;  // members of section 9 after the change
  };
  // Each case starts from friends plus section 9 with member 1, and the message names member 2, or
  // member 1 for type 1. Type 0 adds the member, giving {1, 2}; type 1 removes it and leaves an
  // empty section; types 2 and 5 replace the members; type 3 removes section 9; type 4 replaces
  // the whole list, so -2 goes too; type 6 changes nothing.
  const std::vector<Case> cases{
      {0, {-2, 9}, {1, 2}}, {1, {-2, 9}, {}}, {2, {-2, 9}, {2}}, {3, {-2}, {}}, {4, {9}, {2}}, {5, {-2, 9}, {2}}, {6, {-2, 9}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    manager->setGroupListArray(SVURGroupInfoList{section(-2, "我的好友"), section(9, "Maths", {1})});
    auto message = std::make_shared<SVFriendListChangeMessage>();
    message->friendListChangeType = c.type;
    message->targetUserId = 42;
    message->groupInfoArray = {section(9, "Maths", {c.type == 1 ? 1 : 2})};
    rt::NotificationCenter::defaultCenter().postNotificationName(SVURUserListManager::kListChangeNotification, message);
    std::vector<int32_t> ids = idsOf(manager->groupListArray());
    // The order of sections is not under test here, so the ids are sorted to match the expected
    // lists.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.sections);
    // For type 3 the section is gone and there is no list to read, for type 1 the list is empty.
    // Both end as an empty memberIds.
    auto members = manager->getUserListByGroupId(9);
    std::vector<int> memberIds;
    if (members) {
      for (const auto& m : *members) memberIds.push_back(m->userID);
    }
    EXPECT_EQ(memberIds, c.classMembers);
  }
  auto foreign = std::make_shared<SVFriendListChangeMessage>();
  // Type 4 replaces the whole list and this message carries no sections, so applying it would
  // empty the list. It is addressed to user 43 and must be ignored.
  foreign->friendListChangeType = 4;
  foreign->targetUserId = 43;
  rt::NotificationCenter::defaultCenter().postNotificationName(SVURUserListManager::kListChangeNotification, foreign);
  EXPECT_FALSE(manager->groupListArray()->empty());
  rt::NotificationCenter::defaultCenter().postNotificationName("USER_LOGOUT");
  // Logging out leaves no list at all, which the getters tell apart from an empty one.
  EXPECT_FALSE(manager->groupListArray());
  EXPECT_FALSE(manager->getAllGroupInfo());
}

TEST_F(SVURUserListManagerTest, FailedStatusRequestsBackOffAndGiveUp) {
  // With the manual clock, time moves only through advance(), so the test can look at the state
  // before the retry is due.
  rt::Clock::shared().setManual(true);
  manager->setGroupListArray(SVURGroupInfoList{section(9, "Maths", {1, 2}), section(8, "Art", {2})});
  manager->onlieUserRequestFailCode(500);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(manager->relationDict().empty()) << "no retry at once";
  rt::Clock::shared().advance(std::chrono::seconds(1));
  rt::RunLoop::main().drain();
  // The entries are keyed by user id, not by section: user 1 has one, and user 2 has one that
  // holds its two sections, 9 and 8.
  ASSERT_EQ(manager->relationDict().size(), 2u);
  EXPECT_EQ(manager->relationDict().at("2").size(), 2u) << "one user in two sections is queried once";
  // With the failure above these make eleven in a row, yet the counter stops at the limit. An
  // answer, even an empty one, sets it back to 0.
  for (int i = 0; i < 10; ++i) manager->timeoutOrDisconnectWithError(rt::Status());
  EXPECT_EQ(manager->retries(), SVURUserListManager::kMaxRetries);
  manager->onlineUserResponse({});
  EXPECT_EQ(manager->retries(), 0);
}

}  // namespace user_list_test
