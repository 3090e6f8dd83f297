// The incoming pipeline's names read from the relation store: the sender's
// name and a new conversation's name come from the stored friend, are kept
// while the relation store is unchanged, and a rename there reaches the next
// messages stored.

#include "chat/screens/RelationNamesFromLists.h"

#include <gtest/gtest.h>

#include "chat/store/SVCHChatDbOperation.h"
#include "relations/RelationsRegistry.h"
#include "relations/list/SVListDB.h"
#include "tests/chat/store/ChatStoreTestSupport.h"

namespace {

// Binds the relation store to the fixture's user and installs the name source that the storing
// pipeline asks. Messages go in through the pipeline, and sender names are read straight from the
// database file, so the tests see what was written and not a name held in memory.
class RelationNamesFromListsTest : public ChatStoreFixture {
 protected:
  void SetUp() override {
    ChatStoreFixture::SetUp();
    registerRelationsClasses();
    lists_ = SVListDB::shareListDB();
    // A store that cannot be opened ends SetUp here, before the name source is installed.
    ASSERT_TRUE(lists_->createDatabaseWithUserId(kUser));
    ChatRelationNames::install(names_);
  }
  void TearDown() override {
    // The installed source is static state. It is taken out before the store it reads is released,
    // and so does not reach the next test.
    ChatRelationNames::install(nullptr);
    lists_->releaseUser();
  }
  // Calling this again with the same id is how the test renames a friend.
  bool befriend(const std::string& id, const std::string& name) {
    return lists_->insertFriendWithFriend(SVFriendModel::createWithDictionary(
        {{"userId", id}, {"groupId", SVFriendModel::kFriendsList}, {"groupOrClassType", 0}, {"userName", name},
         {"avatar", "http://127.0.0.1:9/" + id + ".png"}}));
  }
  // Storing answers through a callback. kept is 0 while waiting and then 1 or -1, so a refused
  // page ends the wait at once and gives false.
  bool receive(const std::string& id, int32_t from) {
    std::atomic<int> kept{0};
    pipeline_->storeOfflinePage({text(id, from, "hello " + id)}, 1, false, [&](bool ok) { kept = ok ? 1 : -1; });
    return eventually([&] { return kept != 0; }) && kept == 1;
  }
  std::string senderOf(const std::string& id) const {
    SQLiteConnection db(file());
    // "?" means that no row was found, which keeps a missing message apart from one stored with an
    // empty name.
    auto rows = db.open() ? db.executeQuery("select userName from t_message_data_1 where msgID=?", {id}) : nullptr;
    return rows && rows->next() ? rows->stringForColumn("userName").value_or("") : "?";
  }
  std::shared_ptr<SVListDB> lists_;
  std::shared_ptr<RelationNamesFromLists> names_ = std::make_shared<RelationNamesFromLists>();
  std::shared_ptr<SVCHChatDbOperation> pipeline_ = SVCHChatDbOperation::sharedOperation();
};

TEST_F(RelationNamesFromListsTest, NamesComeFromTheStoredFriendAndFollowARename) {
  ASSERT_TRUE(befriend("7", "Ann"));
  ASSERT_TRUE(receive("a", 7));
  auto conversation = std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(7, 0));
  ASSERT_TRUE(conversation);
  EXPECT_EQ(conversation->userName, "Ann");
  EXPECT_EQ(conversation->avatar, "http://127.0.0.1:9/7.png");
  EXPECT_EQ(senderOf("a"), "Ann");

  const auto version = names_->version();
  ASSERT_TRUE(version);
  ASSERT_TRUE(receive("b", 7));
  EXPECT_EQ(names_->version(), version) << "storing messages leaves the relation store as it was";

  ASSERT_TRUE(befriend("7", "Bea"));
  EXPECT_NE(names_->version(), version);
  ASSERT_TRUE(receive("c", 7));
  // Message "b" was stored before the rename and keeps "Ann": the name is written with the
  // message, not looked up when it is read.
  EXPECT_EQ(senderOf("b"), "Ann");
  EXPECT_EQ(senderOf("c"), "Bea");

  lists_->releaseUser();
  EXPECT_FALSE(names_->version()) << "an unbound relation store has no version";
}

}  // namespace
