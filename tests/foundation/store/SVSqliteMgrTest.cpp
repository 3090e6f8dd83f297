/*
 * Tests the facade that binds, releases and forwards to the per-user stores. Makers installed by
 * the fixture supply fake chat, relation and event stores that write each call they receive into a
 * shared log, while the user, other and notification stores are real. Comparing the log with an
 * expected list checks the order of calls, and files on disk show what the real stores did. The
 * last test installs no makers and expects failure values.
 */
#include "foundation/store/SVSqliteMgr.h"

#include <gtest/gtest.h>

#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVUserDB.h"
#include "platform/runtime/app/Home.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

using Log = std::vector<std::string>;

class FakeChat : public ChatStoreInterface {
 public:
  // The log is borrowed, not owned, so it must outlive every call made on the fake.
  explicit FakeChat(Log* log) : log_(log) {}
  bool createUser(const std::string& userId) override {
    // Bound after the user store and before the other store.
    bool order = !SVUserDB::sharedInstance()->databasePath().empty() &&
                 SVOtherDB::shareOtherDB()->userID() != userId;
    // A wrong order adds a suffix to the entry, so the comparison of the whole log fails and its
    // output names the store concerned.
    log_->push_back("chat " + userId + (order ? "" : " out of order"));
    return true;
  }
  void releaseUser() override { log_->push_back("chat released"); }
  // A fixed value that the forwarding test recognises as having come through the facade unchanged.
  int addMessageDataAndInsert(const Row&) override { return 5; }

 private:
  Log* log_;
};

// Overrides just the calls the tests log; for the rest the base class answers, which the
// forwarding test uses to check failure values.
class FakeRelations : public RelationStoreInterface {
 public:
  explicit FakeRelations(Log* log) : log_(log) {}
  bool createDatabaseWithUserId(const std::string& userId) override {
    log_->push_back("relations " + userId);
    return true;
  }
  void releaseUser() override { log_->push_back("relations released"); }
  bool deleteGroupInfowithGroupID(const std::string& groupId) override {
    log_->push_back("delete group " + groupId);
    return true;
  }

 private:
  Log* log_;
};

class FakeEvents : public RelationEventInterface {
 public:
  explicit FakeEvents(Log* log) : log_(log) {}
  void createUser(const std::string& userId) override {
    // The events may be bound only once the notification store has an open database.
    bool order = SVNotificationDB::shareNotificationDB()->db() != nullptr;
    log_->push_back("events " + userId + (order ? "" : " out of order"));
  }

 private:
  Log* log_;
};

class SVSqliteMgrTest : public ::testing::Test {
 protected:
  // The makers are installed before any createUser call, because that call is what brings the
  // fakes into the log.
  void SetUp() override {
    store_test::signIn("1001");
    facade_->setChatStoreMaker([this] { return std::make_shared<FakeChat>(&log_); });
    facade_->setRelationStoreMaker([this] { return std::make_shared<FakeRelations>(&log_); });
    facade_->setRelationEventMaker([this] { return std::make_shared<FakeEvents>(&log_); });
  }
  Log log_;
  std::shared_ptr<SVSqliteMgr> facade_ = SVSqliteMgr::sharedInstance();
};

TEST_F(SVSqliteMgrTest, CreateUserBindsEveryStoreInOrder) {
  facade_->createUser("1001");
  EXPECT_EQ(log_, (Log{"relations 1001", "chat 1001", "events 1001"}));
  auto folder = rt::Home::shared().documents() / "database" / "1001";
  for (const char* file : {"user_1001.sqlite", "other_1001.sqlite", "notification_1001.sqlite"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
  }
  // An id that cannot name a folder binds no store at all.
  log_.clear();
  for (const char* refused : {"", "..", "../1001", "/1001"}) facade_->createUser(refused);
  EXPECT_TRUE(log_.empty());
  // The refused ids, among them a parent folder and an absolute path, leave the earlier binding to
  // 1001 in place.
  EXPECT_EQ(SVUserDB::sharedInstance()->databasePath(), folder / "user_1001.sqlite");
}

// Logout releases the stores: nothing after it reaches the previous user's files.
TEST_F(SVSqliteMgrTest, LogoutReleasesEveryStore) {
  facade_->createUser("1001");
  // The row must exist before logout; otherwise a null afterwards could simply mean that no user
  // was stored.
  ASSERT_TRUE(SVUserDB::sharedInstance()->insertUserInfo(
      SVModelUserInfo::createWithDictionary({{"userId", "1001"}})));
  ASSERT_NE(facade_->getUserInfo(), nullptr);
  log_.clear();

  facade_->clearSharedInstance();
  EXPECT_EQ(log_, (Log{"relations released", "chat released"}));
  EXPECT_EQ(facade_->getUserInfo(), nullptr);
  EXPECT_FALSE(facade_->insertIntoDatabase(SVNotification()));
  EXPECT_EQ(facade_->getDatabaseRecordCount(), 0);
  EXPECT_EQ(SVNotificationDB::shareNotificationDB()->db(), nullptr);

  facade_->createUser("1001");
  // Binding again finds the same row, so logout let go of the file without erasing its data.
  EXPECT_NE(facade_->getUserInfo(), nullptr);
}

TEST_F(SVSqliteMgrTest, RowsInsertThemselvesAndForwardsPassAnswersThrough) {
  facade_->createUser("1001");
  auto favorite = std::make_shared<Favorite>();
  favorite->filePath = "/a.png";
  facade_->addTableObject(favorite);
  facade_->addTableObject(std::make_shared<TableObject>());
  auto stored = facade_->getFavoriteByFilePath("/a.png");
  ASSERT_TRUE(stored.has_value());
  // The plain TableObject passed as well adds no second favourite.
  EXPECT_EQ(stored->size(), 1u);

  EXPECT_EQ(facade_->insetMessageData(nullptr), 5);
  // The number 12 reaches the relation store as the text "12".
  EXPECT_TRUE(facade_->deleteGroupInfoWithGroupID(12));
  EXPECT_EQ(log_.back(), "delete group 12");
  // What the installed stores do not offer answers the failure values.
  EXPECT_EQ(facade_->getGroupByGroupId(12), nullptr);
  EXPECT_EQ(facade_->getMsgBySessionId(1, 1, 20), std::nullopt);
  EXPECT_EQ(facade_->getMessageTotalPages(20, 1), 0);
}

TEST(SVSqliteMgrWithoutHigherStoresTest, ForwardsAnswerFailures) {
  auto facade = SVSqliteMgr::sharedInstance();
  facade->createUser("1001");
  EXPECT_EQ(facade->getAllUserInfo(), std::nullopt);
  EXPECT_FALSE(facade->updateSession(nullptr));
  EXPECT_EQ(facade->insertIntoDatabaseWithMessageData(nullptr), 0);
  // Deleting the user removes the whole folder, and so every store file in it.
  facade->deleteUser("1001");
  EXPECT_FALSE(std::filesystem::exists(rt::Home::shared().documents() / "database" / "1001"));
}

}  // namespace
