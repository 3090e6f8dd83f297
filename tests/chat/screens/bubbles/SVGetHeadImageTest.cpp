/*
 * Checks that an avatar lookup goes to the right stored list for a conversation kind. The fixture
 * fills the list database of one user with the same sender id under different avatars, so the file
 * name returned reveals which row was read. A table of cases then passes sender, conversation and
 * kind to getHeadImageWithId and compares the optional result. The rows must be in place before
 * the lookup, which is given no database and reads what the shared one holds.
 */
#include "chat/screens/bubbles/SVGetHeadImage.h"

#include <gtest/gtest.h>

#include "relations/RelationsRegistry.h"
#include "relations/list/SVListDB.h"

namespace {

// One sender, 7, stored in every list under another avatar, so that each
// conversation kind shows which row it read; 8 is a group member without one.
class SVGetHeadImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRelationsClasses();
    lists_ = SVListDB::shareListDB();
    ASSERT_TRUE(lists_->createDatabaseWithUserId("42"));
    // Friends, group members and class members share one model and differ by list id and type: 0
    // for the friends list, 1 for group "55", 4 for class "66".
    auto person = [](const char* id, const char* list, int type, const char* avatar) {
      return SVFriendModel::createWithDictionary(
          {{"userId", id}, {"groupId", list}, {"groupOrClassType", type}, {"userName", "u"}, {"avatar", avatar}});
    };
    ASSERT_TRUE(lists_->insertFriendWithFriend(person("7", SVFriendModel::kFriendsList, 0, "friend.png")));
    ASSERT_TRUE(lists_->insertFriendWithFriend(person("7", "55", 1, "group.png")));
    ASSERT_TRUE(lists_->insertFriendWithFriend(person("8", "55", 1, "")));
    ASSERT_TRUE(lists_->insertFriendWithFriend(person("7", "66", 4, "class.png")));
    // Discussion members go in through a container model, even when there is just one.
    auto members = SVModel::make<SVDiscussionMembers>();
    members->items().push_back(
        SVDiscussionMember::createWithDictionary({{"userId", "7"}, {"groupId", "77"}, {"avatar", "discussion.png"}}));
    ASSERT_TRUE(lists_->insertDiscussionMembersWithDiscussionMembers(members));
    // Two public accounts share the id 7 and differ only by type, so a lookup ignoring the type
    // could return the wrong avatar. Type "1" answers kind 6 and type "2" answers kind 7 in the
    // cases below.
    for (auto [type, avatar] : {std::pair{"1", "service.png"}, std::pair{"2", "subscription.png"}}) {
      ASSERT_TRUE(lists_->insertPublicWithPublic(
          SVModelPublic::createWithDictionary({{"publicId", "7"}, {"type", type}, {"avatar", avatar}})));
    }
  }
  // Undoes the opening of user 42's database in SetUp, as the list database is shared beyond this
  // fixture.
  void TearDown() override { lists_->releaseUser(); }

  std::shared_ptr<SVListDB> lists_;
};

TEST_F(SVGetHeadImageTest, TheConversationKindChoosesTheRowTheAvatarComesFrom) {
  const auto group = SVModelGroupInfo::createWithDictionary({{"groupId", "55"}});
  // No member is stored under group 56, so sender 7 must not be found there despite having a row
  // in group 55.
  const auto otherGroup = SVModelGroupInfo::createWithDictionary({{"groupId", "56"}});
  const auto classInfo = SVModelClassInfo::createWithDictionary({{"classId", "66"}});
  const auto discussion = SVModelDiscussInfo::createWithDictionary({{"groupId", "77"}});
  struct Case {
    int kind;
    const char* sender;
    std::shared_ptr<rt::Object> conversation;
    // An empty optional means no avatar was found. The member stored with an empty string is
    // expected to give this too, not an empty name.
    std::optional<std::string> avatar;
  };
  const Case cases[] = {
      {0, "7", nullptr, "friend.png"},
      {0, "9", nullptr, std::nullopt},
      {1, "7", group, "group.png"},
      {1, "7", otherGroup, std::nullopt},
      {1, "8", group, std::nullopt},  // stored without an avatar
      {2, "7", discussion, "discussion.png"},
      {4, "7", classInfo, "class.png"},
      {4, "7", group, std::nullopt},  // a class is found by its classId
      {6, "7", nullptr, "service.png"},
      {7, "7", nullptr, "subscription.png"},
      {3, "7", group, std::nullopt},
      {8, "7", group, std::nullopt},
      {9, "7", nullptr, std::nullopt},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the message names the kind and
  // sender that failed.
  for (const Case& c : cases) {
    EXPECT_EQ(SVGetHeadImage::getHeadImageWithId(c.sender, c.conversation, c.kind), c.avatar)
        << "kind " << c.kind << ", sender " << c.sender;
  }
}

}  // namespace
