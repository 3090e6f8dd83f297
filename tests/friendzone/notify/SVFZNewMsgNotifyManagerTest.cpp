/*
 * Checks how a user's friend-zone notices move from newly pushed to read. Pushed JSON goes through
 * SVFDNewMsgNotify, which holds it as a pending list; a manager's load() takes that list over, and
 * once the manager is gone the merged notices are found in the model cache under a key ending in
 * the user id. A later manager then meets them as read ones. The tests vary this order of push,
 * load and close, and some write to the cache key directly to start empty or to plant a foreign
 * model.
 */
#include "friendzone/notify/SVFZNewMsgNotifyManager.h"

#include <gtest/gtest.h>

#include <chrono>

#include "foundation/cache/SVCachedModel.h"
#include "foundation/session/CurrentUser.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// A notice pushed at `time` (ms): "c<n>" comments, "r<n>" praises.
rt::Json readNotice(const std::string& id, long long time, const std::string& parent = "P", int type = 2,
                    long long user = 7) {
  return {{"messageID", id}, {"parentID", parent}, {"type", type}, {"userID", user}, {"time", time},
          {"content", "text " + id}};
}

class NewMsgNotifyManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The id given here is the suffix of the cache key the tests spell out,
    // SVFZNewMsgNotifyManager_42; change both together.
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    registerFriendZoneClasses();
  }
  // Pushes `count` comments, times from `from` on, one push each.
  void push(int count, long long from, const std::string& prefix = "c") {
    // Times rise with the index, so the last notice pushed is the newest: three pushes with the
    // prefix "new" give new0, new1, new2, and a list sorted newest first starts with new2.
    for (int i = 0; i < count; ++i) {
      rt::Json one = rt::Json::array({readNotice(prefix + std::to_string(i), from + i)});
      SVFDNewMsgNotify::getInstance()->receivedNotify(one.dump());
    }
  }
  // Opens and closes a list once, so what was pending is read.
  void openAndClose() { SVFZNewMsgNotifyManager().load(); }

  static std::vector<std::string> ids(const SVFZNewMsgNotifyManager::Notices& notices) {
    std::vector<std::string> out;
    for (const auto& n : notices) out.push_back(n->messageID.value_or("?"));
    return out;
  }
};

// Each case stores some read notices, adds fresh ones and then asks for older pages. With 25 read
// and 3 fresh the list holds 3 rows, then 13, 23 and 28, the last page bringing the 5 that are
// left.
TEST_F(NewMsgNotifyManagerTest, PagesOlderNoticesByTenAfterTheNewOnes) {
  struct Case {
    int read, fresh;
    bool more;
    std::vector<std::size_t> pages;  // rows after each page asked for
  };
  const Case cases[] = {
      {25, 3, true, {13, 23, 28, 28}},
      {0, 3, false, {3}},
      {25, 0, true, {10, 20, 25, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.read) + " read, " + std::to_string(c.fresh) + " new");
    // The cases share one cache key, so each waits for the cache's file work and then empties the
    // key; otherwise the notices of the case before would be counted too.
    ASSERT_TRUE(SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(5)));
    SVCachedModel::SObject()->setModelCache(nullptr, "SVFZNewMsgNotifyManager_42");
    push(c.read, 1000, "old");
    openAndClose();
    push(c.fresh, 5000, "new");
    SVFZNewMsgNotifyManager manager;
    // The count is available before load(), while the notices are still pending.
    EXPECT_EQ(manager.newNotifyCount(), c.fresh);
    EXPECT_EQ(manager.load(), c.more);
    EXPECT_TRUE(SVFDNewMsgNotify::getInstance()->loadModel().empty()) << "the pending list is taken over";
    SVFZNewMsgNotifyManager::Notices rows;
    if (manager.newestModels()) {
      rows = *manager.newestModels();
      if (c.fresh == 3) {
        EXPECT_EQ(ids(rows), (std::vector<std::string>{"new2", "new1", "new0"}));
      }
    }
    for (std::size_t expected : c.pages) {
      // No page is asked for once all notices are shown, which is why the last expected size
      // repeats. With 0 read and 3 fresh the condition is false at once and the rows stay at 3.
      if (rows.size() < manager.readModels().size()) rows = manager.getMoreEarlierMsg(rows);
      EXPECT_EQ(rows.size(), expected);
    }
    if (c.read == 25) {
      EXPECT_EQ(manager.newestModels(), nullptr) << "gone once older notices were asked for";
      // Older and older: the last row is the first notice ever read.
      EXPECT_EQ(rows.back()->messageID, "old0");
      // The first read notice follows directly after the fresh ones: index 3 with three fresh,
      // index 0 with none.
      EXPECT_EQ(rows[c.fresh]->messageID, "old24");
    }
  }
}

// User 7 praises post X twice, user 8 once. Taking in r3 drops r1, which has the same user and
// post, while r2 stays because its user differs. The result is r2, r3, in stored order with the
// oldest first.
TEST_F(NewMsgNotifyManagerTest, ANewPraiseReplacesTheReadOneOfTheSameUserAndPost) {
  auto praise = [](const std::string& id, long long user, long long time) {
    return rt::Json::array({readNotice(id, time, "X", 3, user)}).dump();
  };
  SVFDNewMsgNotify::getInstance()->receivedNotify(praise("r1", 7, 10));
  SVFDNewMsgNotify::getInstance()->receivedNotify(praise("r2", 8, 11));
  openAndClose();
  SVFDNewMsgNotify::getInstance()->receivedNotify(praise("r3", 7, 20));
  SVFZNewMsgNotifyManager manager;
  // True because r2 is an older notice beyond the new one.
  EXPECT_TRUE(manager.load());
  EXPECT_EQ(ids(manager.readModels()), (std::vector<std::string>{"r2", "r3"}));
}

TEST_F(NewMsgNotifyManagerTest, TheReadStoreIsBoundedDroppingWhatWasReadLongestAgo) {
  // Twenty above the limit, so reading the batch drops c0 to c19. The later notice pushes out one
  // more, c20, and leaves c21 as the oldest.
  const int over = static_cast<int>(SVFZNewMsgNotifyManager::kReadLimit) + 20;
  rt::Json batch = rt::Json::array();
  for (int i = 0; i < over; ++i) batch.push_back(readNotice("c" + std::to_string(i), 1000 + i));
  SVFDNewMsgNotify::getInstance()->receivedNotify(batch.dump());
  openAndClose();
  push(1, 9000, "latest");
  {
    SVFZNewMsgNotifyManager manager;
    manager.load();
    // The limit already holds in the manager that did the merging, not just in what the next one
    // reads back.
    ASSERT_EQ(manager.readModels().size(), SVFZNewMsgNotifyManager::kReadLimit);
    EXPECT_EQ(manager.readModels().back()->messageID, "latest0");
  }
  SVFZNewMsgNotifyManager again;
  EXPECT_TRUE(again.load());
  ASSERT_EQ(again.readModels().size(), SVFZNewMsgNotifyManager::kReadLimit);
  // Stored oldest first; the oldest 21 are gone.
  EXPECT_EQ(again.readModels().front()->messageID, "c21");
  EXPECT_EQ(again.readModels().back()->messageID, "latest0");
}

TEST_F(NewMsgNotifyManagerTest, ClearingForgetsEverythingAndAStoreOfAnotherClassReadsEmpty) {
  push(4, 100);
  {
    SVFZNewMsgNotifyManager manager;
    manager.load();
    // Clearing comes after load(), so the manager has notices in hand that it must not write back
    // when the scope ends.
    manager.removeAllCache();
    EXPECT_TRUE(manager.readModels().empty());
    EXPECT_EQ(manager.newestModels(), nullptr);
  }
  SVFZNewMsgNotifyManager after;
  EXPECT_FALSE(after.load());
  EXPECT_TRUE(after.readModels().empty()) << "nothing comes back after a clear";

  auto other = std::make_shared<SVFZMsgModels>();
  other->init();
  other->addValueWithDictionary(readNotice("x", 1));
  // A model of a different class is put under the manager's own key; loading has to treat it as an
  // empty store.
  SVCachedModel::SObject()->setModelCache(other, "SVFZNewMsgNotifyManager_42");
  SVFZNewMsgNotifyManager foreign;
  foreign.load();
  EXPECT_TRUE(foreign.readModels().empty());
}

// A manager that never loaded holds no notices, so storing its list on the way out would wipe the
// three read before.
TEST_F(NewMsgNotifyManagerTest, AListClosedBeforeLoadingLeavesTheStoreAsItWas) {
  push(3, 100);
  openAndClose();
  { SVFZNewMsgNotifyManager unused; }
  SVFZNewMsgNotifyManager manager;
  manager.load();
  EXPECT_EQ(manager.readModels().size(), 3u);
}

// A notice parsed while the relation store did not know its author names the
// author by id; once the store knows the name, the list shows it, for a new
// notice and for one read before.
TEST_F(NewMsgNotifyManagerTest, AnAuthorShownByIdTakesTheNameTheStoreKnowsNow) {
  ASSERT_TRUE(SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(5)));
  SVCachedModel::SObject()->setModelCache(nullptr, "SVFZNewMsgNotifyManager_42");
  // Names found earlier are cached, so the cache is emptied before the lookup is replaced.
  SVFZParseController::clearUserInfoCache();
  bool known = false;
  // The flag is captured by reference, so setting it later changes the answer of the lookup
  // already installed.
  SVFZParseController::setFriendLookup([&known](long long userId) -> std::optional<friendzone::AuthorProfile> {
    if (!known || userId != 10003) return std::nullopt;
    return friendzone::AuthorProfile{"李爸爸", std::nullopt, std::nullopt};
  });
  auto accounts = [](const SVFZNewMsgNotifyManager::Notices& notices) {
    std::vector<std::string> out;
    for (const auto& n : notices) out.push_back(n->account.value_or(""));
    return out;
  };
  auto pushFrom = [](const std::string& id, long long time) {
    SVFDNewMsgNotify::getInstance()->receivedNotify(
        rt::Json::array({readNotice(id, time, "P", 2, 10003)}).dump());
  };
  pushFrom("early", 1000);
  {
    SVFZNewMsgNotifyManager manager;
    manager.load();
    EXPECT_EQ(accounts(manager.readModels()), std::vector<std::string>{"10003"}) << "nobody knows the name yet";
  }
  pushFrom("later", 2000);
  known = true;  // the relation store has fetched its lists
  SVFZNewMsgNotifyManager manager;
  // The name is already right in the newest notices before load() is called.
  ASSERT_TRUE(manager.newestModels());
  EXPECT_EQ(accounts(*manager.newestModels()), std::vector<std::string>{"李爸爸"});
  manager.load();
  EXPECT_EQ(accounts(manager.readModels()), (std::vector<std::string>{"李爸爸", "李爸爸"}));
  // The lookup refers to a local flag and must not outlive this test; the cached names go with it.
  SVFZParseController::setFriendLookup(nullptr);
  SVFZParseController::clearUserInfoCache();
}

}  // namespace
