#include "foundation/cache/SVCachedModel.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <thread>

#include "foundation/FoundationRegistry.h"
#include "foundation/model/account/SVModelUser.h"
#include "foundation/model/me/SVModelMember.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "platform/runtime/app/Home.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

using namespace std::chrono_literals;

std::filesystem::path cacheFolder(const std::string& userId) {
  return rt::Home::shared().documents() / (userId + ".db") / "cache";
}

// What the session store does at sign-in: the user's cache folder, then the user.
void signInWithFolders(const std::string& userId) {
  std::filesystem::create_directories(cacheFolder(userId));
  store_test::signIn(userId);
}

std::shared_ptr<SVModelUser> user(const std::string& name) {
  auto model = SVModelUser::create();
  model->userName = name;
  model->userId = 42;
  return model;
}

int rowsIn(const std::filesystem::path& file) {
  SQLiteConnection db(file);
  if (!std::filesystem::exists(file) || !db.open()) return -1;
  auto rows = db.executeQuery("select count(*) as n from modelCache");
  return rows && rows->next() ? rows->intForColumn("n") : -1;
}

class SVCachedModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerFoundationClasses();
    signInWithFolders("1001");
  }
  void settle() { ASSERT_TRUE(cache_->waitForFileWork(5000ms)); }
  std::shared_ptr<SVCachedModel> cache_ = SVCachedModel::SObject();
};

TEST_F(SVCachedModelTest, ModelComesBackAsItsOwnClassFromMemoryAndFromFile) {
  auto file = cacheFolder("1001") / "__AppModelCache.sqlite";
  EXPECT_EQ(cache_->dbPath(), file);
  EXPECT_EQ(store_test::schemaOf(file)["modelCache"],
            "CREATE TABLE modelCache (key TEXT NOT NULL UNIQUE, value BLOB)");

  cache_->setModelCache(user("李雷"), "SVMeVC_1001");
  settle();
  auto fromMemory = std::dynamic_pointer_cast<SVModelUser>(cache_->modelCacheForKey("SVMeVC_1001"));
  ASSERT_NE(fromMemory, nullptr);
  EXPECT_EQ(fromMemory->toDictionary(), user("李雷")->toDictionary());

  cache_->clearCache();
  auto fromFile = std::dynamic_pointer_cast<SVModelUser>(cache_->modelCacheForKey("SVMeVC_1001"));
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->toDictionary(), user("李雷")->toDictionary());

  SVCachedModel::clearCacheAll();
  settle();
  EXPECT_EQ(cache_->modelCacheForKey("SVMeVC_1001"), nullptr);
  EXPECT_EQ(rowsIn(file), 0);
}

// A page stores what it got and the next page reads it at once: the read must
// not miss while the put and the file write are still queued.
TEST_F(SVCachedModelTest, AModelJustStoredIsReadBackAtOnce) {
  for (int i = 0; i < 50; ++i) {
    const std::string key = "SVModelMeInfo" + std::to_string(i);
    cache_->setModelCache(user("韩梅梅" + std::to_string(i)), key);
    auto read = std::dynamic_pointer_cast<SVModelUser>(cache_->modelCacheForKey(key));
    ASSERT_NE(read, nullptr) << key;
    EXPECT_EQ(read->toDictionary(), user("韩梅梅" + std::to_string(i))->toDictionary());
  }
  settle();
  // With an older entry in memory, the read gives the new one, not the old.
  for (int i = 0; i < 50; ++i) {
    const std::string key = "SVModelMeInfo" + std::to_string(i);
    cache_->setModelCache(user("李雷" + std::to_string(i)), key);
    auto read = std::dynamic_pointer_cast<SVModelUser>(cache_->modelCacheForKey(key));
    ASSERT_NE(read, nullptr) << key;
    EXPECT_EQ(read->userName, rt::Json("李雷" + std::to_string(i)));
  }
  settle();
}

// Puts and deletes of one key issued back to back, the model's put still
// queued when the next comes: the last one wins in memory and in the file.
TEST_F(SVCachedModelTest, TheLastOfPutsAndDeletesIssuedTogetherWins) {
  struct Case {
    const char* name;
    std::function<void(SVCachedModel&)> issue;
    std::optional<std::string> left;  // the userName left, or nothing
  };
  const std::vector<Case> cases = {
      {"put then delete", [](SVCachedModel& c) { c.setModelCache(user("put"), "k"); c.deleteForKey("k"); },
       std::nullopt},
      {"put then nothing", [](SVCachedModel& c) { c.setModelCache(user("put"), "k"); c.setModelCache(nullptr, "k"); },
       std::nullopt},
      {"put then plain value",
       [](SVCachedModel& c) {
         c.setModelCache(user("put"), "k");
         c.setValue(user("plain")->toDictionary(), "k");
       },
       "plain"},
      {"delete then put", [](SVCachedModel& c) { c.deleteForKey("k"); c.setModelCache(user("put"), "k"); }, "put"},
      {"two puts", [](SVCachedModel& c) { c.setModelCache(user("a"), "k"); c.setModelCache(user("b"), "k"); }, "b"},
      {"put then delete all",
       [](SVCachedModel& c) { c.setModelCache(user("put"), "k"); c.deleteAllCache(); }, std::nullopt},
      // The same between the XML form and the list form of one key.
      {"list put then delete", [](SVCachedModel& c) { c.setModelCache(user("put"), "k", {}); c.deleteForKey("k"); },
       std::nullopt},
      {"list put then put", [](SVCachedModel& c) { c.setModelCache(user("a"), "k", {}); c.setModelCache(user("b"), "k"); },
       "b"},
      {"put then list put", [](SVCachedModel& c) { c.setModelCache(user("a"), "k"); c.setModelCache(user("b"), "k", {}); },
       "b"},
      {"list put then delete all",
       [](SVCachedModel& c) { c.setModelCache(user("put"), "k", {}); c.deleteAllCache(); }, std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    cache_->setModelCache(user("before"), "k");
    settle();
    test.issue(*cache_);
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "from the file" : "from memory");
      auto read = std::dynamic_pointer_cast<SVModelUser>(cache_->modelCacheForKey("k"));
      if (test.left) {
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->userName, rt::Json(*test.left));
      } else {
        EXPECT_EQ(read, nullptr);
      }
      settle();
      cache_->clearCache();
    }
  }
}

// The model stays its owner's: the owner goes on changing it as soon as it
// is handed over (the feed appends the next page, a praise renames a post),
// while the cache's file queue still works. The cache keeps the model as it
// was when handed over, and nothing reads it on another thread meanwhile.
TEST_F(SVCachedModelTest, AModelChangedRightAfterItIsHandedOverIsKeptAsItWas) {
  auto users = SVModelUsers::create();
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    // Long texts, so that each copy is a block of its own on the heap.
    users->addObject(user(std::string(200, 'a') + std::to_string(round)));
    const rt::Json handedOver = users->toDictionary();
    cache_->setModelCache(users, "feed");
    for (auto& item : users->items()) {
      std::static_pointer_cast<SVModelUser>(item)->userName = rt::Json(std::string(300, 'b') + std::to_string(round));
    }
    for (int more = 0; more < 8; ++more) users->addObject(user(std::string(200, 'c')));
    users->items().resize(static_cast<std::size_t>(round) + 1);
    settle();
    const auto kept = cache_->sharedValueForKey("feed");
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(*kept, handedOver);
  }
}

TEST_F(SVCachedModelTest, WhatCannotBeRecreatedIsNotReadBack) {
  cache_->setModelCache(SVModelUserInfo::create(), "profile");  // writes no "__className"
  cache_->setModelCache(SVModelMember::createWithDictionary({{"userId", 1}}), "member");
  cache_->setModelCache(SVBoxedValue::create("text"), "boxed");  // no model: not stored
  settle();
  EXPECT_EQ(cache_->modelCacheForKey("profile"), nullptr);
  EXPECT_EQ(cache_->modelCacheForKey("member"), nullptr);
  EXPECT_EQ(cache_->valueForKey("boxed"), std::nullopt);
  EXPECT_EQ(cache_->modelCacheForKey(""), nullptr);
  cache_->setValue(rt::Json{{"__className", "NoSuchModel"}}, "unknown");
  EXPECT_EQ(cache_->modelCacheForKey("unknown"), nullptr);
}

TEST_F(SVCachedModelTest, StoringNothingDeletesAndTheSameKeyKeepsOneRow) {
  auto file = cacheFolder("1001") / "__AppModelCache.sqlite";
  cache_->setModelCache(user("first"), "k");
  settle();
  cache_->setModelCache(user("second"), "k");
  settle();
  EXPECT_EQ(rowsIn(file), 1);
  cache_->clearCache();
  auto stored = std::dynamic_pointer_cast<SVModelUser>(cache_->modelCacheForKey("k"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->userName, rt::Json("second"));

  cache_->setModelCache(nullptr, "k");
  settle();
  EXPECT_EQ(cache_->valueForKey("k"), std::nullopt);
  EXPECT_EQ(rowsIn(file), 0);
}

TEST_F(SVCachedModelTest, ValueWithoutPropertyListFormLivesInMemoryOnly) {
  cache_->setValue(rt::Json{{"a", 1}}, "k");
  settle();
  cache_->setValue(rt::Json{{"a", nullptr}}, "k");
  settle();
  EXPECT_EQ(cache_->valueForKey("k"), (rt::Json{{"a", nullptr}}));
  // A new run finds what the file held before.
  SVCachedModel::free();
  EXPECT_EQ(SVCachedModel::SObject()->valueForKey("k"), (rt::Json{{"a", 1}}));
}

TEST_F(SVCachedModelTest, ASharedReadIsTheStoredValueAndAnEntryStoredAgainLeavesItAlone) {
  cache_->setValue(rt::Json{{"a", 1}}, "k");
  const auto first = cache_->sharedValueForKey("k");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache_->sharedValueForKey("k"), first) << "a memory hit is not copied";
  cache_->setValue(rt::Json{{"a", 2}}, "k");
  EXPECT_EQ(*first, (rt::Json{{"a", 1}})) << "a value read earlier never changes";
  EXPECT_EQ(*cache_->sharedValueForKey("k"), (rt::Json{{"a", 2}}));
  settle();
  SVCachedModel::free();
  const auto fromFile = SVCachedModel::SObject()->sharedValueForKey("k");
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(*fromFile, (rt::Json{{"a", 2}}));
  EXPECT_EQ(SVCachedModel::SObject()->sharedValueForKey("none"), nullptr);
}

TEST_F(SVCachedModelTest, WithoutTheUserFolderNothingReachesAFile) {
  std::filesystem::remove_all(cacheFolder("1001"));
  SVCachedModel::free();
  auto cache = SVCachedModel::SObject();
  cache->setValue(rt::Json{{"a", 1}}, "k");
  ASSERT_TRUE(cache->waitForFileWork(5000ms));
  EXPECT_EQ(cache->valueForKey("k"), (rt::Json{{"a", 1}}));
  cache->clearCache();
  EXPECT_EQ(cache->valueForKey("k"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(cacheFolder("1001")));
}

TEST_F(SVCachedModelTest, BlockReadAnswersAtOnceFromMemoryElseFromAnotherThread) {
  cache_->setValue(rt::Json{{"v", 1}}, "k");
  settle();
  std::thread::id caller = std::this_thread::get_id();
  std::optional<std::thread::id> answeredOn;
  cache_->valueForKey("k", [&](std::optional<rt::Json> value) {
    EXPECT_EQ(value, (rt::Json{{"v", 1}}));
    answeredOn = std::this_thread::get_id();
  });
  EXPECT_EQ(answeredOn, caller);

  cache_->clearCache();
  std::mutex mutex;
  std::condition_variable done;
  std::optional<rt::Json> fromFile;
  std::thread::id worker;
  cache_->valueForKey("k", [&](std::optional<rt::Json> value) {
    std::lock_guard<std::mutex> lock(mutex);
    fromFile = value.value_or(rt::Json("missing"));
    worker = std::this_thread::get_id();
    done.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex);
  ASSERT_TRUE(done.wait_for(lock, 5s, [&] { return fromFile.has_value(); }));
  EXPECT_EQ(*fromFile, (rt::Json{{"v", 1}}));
  EXPECT_NE(worker, caller);
}

// The memory map keeps only the entries used last; the others are read from the file.
TEST_F(SVCachedModelTest, MemoryIsBounded) {
  auto file = cacheFolder("1001") / "__AppModelCache.sqlite";
  cache_->setMemoryCapacity(2);
  for (const char* key : {"a", "b", "c"}) cache_->setValue(rt::Json{{"key", key}}, key);
  settle();
  ASSERT_EQ(cache_->valueForKey("b"), (rt::Json{{"key", "b"}}));  // b is now the newest
  SQLiteConnection db(file);
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeUpdate("delete from modelCache"));
  EXPECT_EQ(cache_->valueForKey("a"), std::nullopt);  // left memory, gone from the file
  EXPECT_EQ(cache_->valueForKey("b"), (rt::Json{{"key", "b"}}));
  EXPECT_EQ(cache_->valueForKey("c"), (rt::Json{{"key", "c"}}));
}

// The cache follows the signed-in user: one user's entries never reach
// another's file, and sign-out forgets the user.
TEST_F(SVCachedModelTest, EachLoginGetsItsOwnCache) {
  cache_->setModelCache(user("first user"), "me");
  settle();

  SVCachedModel::clearCacheAll();  // sign-out
  settle();
  signInWithFolders("2002");
  EXPECT_EQ(cache_->dbPath(), cacheFolder("2002") / "__AppModelCache.sqlite");
  EXPECT_EQ(cache_->modelCacheForKey("me"), nullptr);
  cache_->setModelCache(user("second user"), "me");
  settle();
  EXPECT_EQ(rowsIn(cacheFolder("2002") / "__AppModelCache.sqlite"), 1);
  EXPECT_EQ(rowsIn(cacheFolder("1001") / "__AppModelCache.sqlite"), 0);

  // A user change without sign-out also switches files and memory.
  cache_->setValue(rt::Json{{"owner", "2002"}}, "only2002");
  settle();
  signInWithFolders("1001");
  EXPECT_EQ(cache_->valueForKey("only2002"), std::nullopt);
  signInWithFolders("2002");
  EXPECT_EQ(cache_->valueForKey("only2002"), (rt::Json{{"owner", "2002"}}));
}

TEST(SVModelManagerTest, ManagerAndCachedModelAreSeparateSharedInstances) {
  auto manager = SVModelManager::SObject();
  auto cached = SVCachedModel::SObject();
  EXPECT_EQ(manager, SVModelManager::SObject());
  EXPECT_NE(static_cast<SVModelManager*>(cached.get()), manager.get());
  EXPECT_EQ(SVShare::SObject(), nullptr);
  SVModelManager::free();
  EXPECT_NE(SVModelManager::SObject(), manager);
}

}  // namespace
