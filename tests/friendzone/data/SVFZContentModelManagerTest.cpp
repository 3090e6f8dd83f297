/*
 * Checks the feed list that shows pending posts ahead of cached ones under a single row index, and
 * how that list is stored and read back. The first tests work on seven posts in memory. The later
 * ones save a feed through SVCachedModel, wait for the file work, clear the cache's memory and
 * load again, so that the posts come from the file. They also cover damaged data and a load that
 * reads only the first rows at once.
 */
#include "friendzone/data/SVFZContentModelManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/cache/SVCachedModel.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

// Each call makes a new object, so two posts with the same id are still different to a lookup by
// identity.
std::shared_ptr<SVFZContentModel> post(const std::string& id) {
  return SVFZContentModel::createWithDictionary({{"messageID", id}, {"type", 1}});
}

// Two pending posts in front of five cached ones.
class SVFZContentModelManagerTest : public ::testing::Test {
 protected:
  // Gives the rows t0, t1, c0, c1, c2, c3, c4, numbered 0 to 6. bgTaskArray returns the list
  // itself, so assigning to it sets the pending posts.
  void SetUp() override {
    auto cached = std::make_shared<SVFZContentModels>();
    cached->init();
    for (const char* id : {"c0", "c1", "c2", "c3", "c4"}) cached->addObject(post(id));
    feed.setModels(cached);
    feed.bgTaskArray() = {post("t0"), post("t1")};
  }
  SVFZContentModelManager feed{"SVFZMainViewController_42"};
};

TEST_F(SVFZContentModelManagerTest, OneIndexAddressesPendingThenCachedPosts) {
  EXPECT_EQ(feed.getCount(), 7);
  // A row past the two pending posts is a cached one, two places further up: row 6 is cached post
  // 6 - 2 = 4, c4.
  const std::vector<std::pair<int, const char*>> rows = {{0, "t0"}, {1, "t1"}, {2, "c0"}, {6, "c4"}};
  for (const auto& [index, id] : rows) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(feed.getModelByIndex(index));
    EXPECT_EQ(feed.getModelByIndex(index)->messageID, id);
    EXPECT_EQ(feed.getModelIndex(feed.getModelByIndex(index)), index);
  }
  // Rows run from 0 to 6, and either side of that range yields null.
  EXPECT_EQ(feed.getModelByIndex(7), nullptr);
  EXPECT_EQ(feed.getModelByIndex(-1), nullptr);
  EXPECT_EQ(feed.getModelIndex(post("c2")), SVFZContentModelManager::kNotFound) << "found by identity only";
}

TEST_F(SVFZContentModelManagerTest, LookupByIdAnswersTheRowOfThePost) {
  // c2 is third among the cached posts, at 2, and the two pending posts shift it to row 4.
  EXPECT_EQ(feed.getModelIndexByID("c2"), 4);
  EXPECT_EQ(feed.getModelIndexByID("c0"), 2);
  EXPECT_EQ(feed.getModelIndexByID("t0"), SVFZContentModelManager::kNotFound) << "pending posts are not searched";
  EXPECT_EQ(feed.getModelIndexByID(""), SVFZContentModelManager::kNotFound);
  EXPECT_EQ(feed.getModelByID("c3")->messageID, "c3");
  EXPECT_EQ(feed.getModelByID("nope"), nullptr);
}

TEST_F(SVFZContentModelManagerTest, RemovingAndAppendingKeepTheIndexSpace) {
  // Row 1 is t1, which leaves t0, c0, c1, c2, c3, c4. Row 2 is then c1, and row 40 doesn't exist
  // and changes nothing. Five rows remain: t0, c0, c2, c3, c4.
  feed.removeModelAtIndex(1);  // a pending post
  feed.removeModelAtIndex(2);  // the second cached post
  feed.removeModelAtIndex(40);
  EXPECT_EQ(feed.getCount(), 5);
  EXPECT_EQ(feed.getModelByIndex(1)->messageID, "c0");
  EXPECT_EQ(feed.getModelByIndex(2)->messageID, "c2");
  SVFZContentModels older;
  older.init();
  older.addObject(post("c9"));
  feed.appendModels(older);
  // Appended posts go behind the last cached one, here to row 5.
  EXPECT_EQ(feed.getModelByIndex(5)->messageID, "c9");
}

// A post with children of each kind, as the feed cache stores it.
std::shared_ptr<SVFZContentModel> postWithChildren(const std::string& id) {
  // Children are held in dicModels under their own ids, while commentIDs and praiseIDs list those
  // ids by kind. For "P2" they are "P2c1" and "P2r1".
  auto item = post(id);
  item->commentIDs = {id + "c1"};
  item->praiseIDs = {id + "r1"};
  item->dicModels.put(id + "c1", rt::Json{{"messageID", id + "c1"}, {"type", 2}, {"content", "hi " + id},
                                          {"resource", {{"type", 1}, {"urlList", rt::Json::array({{{"url", "u"}}})}}}});
  item->dicModels.put(id + "r1", rt::Json{{"messageID", id + "r1"}, {"type", 3}, {"avatar", "a"}});
  return item;
}

// The feed read back from the cache's memory and, as after a restart of the
// client, from its file: the same posts with the same children, and written
// back to the cache key for key as they were stored.
TEST(SVFZContentModelManagerCacheTest, AFeedComesBackWholeFromMemoryAndFromTheFile) {
  // The user's cache folder has to be there before anything is saved; its name matches the id
  // signed in below.
  std::filesystem::create_directories(rt::Home::shared().documents() / "1001.db" / "cache");
  store_test::signIn("1001");
  auto cache = SVCachedModel::SObject();
  SVFZContentModelManager written("SVFZMainViewController_1001");
  auto list = std::make_shared<SVFZContentModels>();
  list->init();
  for (const char* id : {"P1", "P2", "P3"}) list->addObject(postWithChildren(id));
  written.setModels(list);
  written.save();
  // Saving leaves the file to be written in the background, so wait for it before relying on the
  // file.
  ASSERT_TRUE(cache->waitForFileWork(std::chrono::seconds(5)));
  const rt::Json storedForm = list->toDictionary();

  for (const bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "from the file" : "from memory");
    // Dropping the cache's memory forces the next load to read the file, as after a restart.
    if (fromFile) cache->clearCache();
    SVFZContentModelManager feed("SVFZMainViewController_1001");
    feed.load({post("t0")});
    // Three stored posts and the one pending post passed to load.
    ASSERT_EQ(feed.getCount(), 4);
    EXPECT_EQ(feed.getModelByIndex(0)->messageID, "t0");
    const auto second = feed.getModelByID("P2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->dicModels.size(), 2u);
    EXPECT_EQ(second->dicModels.find("P2c1")->content, "hi P2");
    EXPECT_EQ(second->dicModels.find("P2r1")->avatar, "a");
    EXPECT_EQ(feed.models()->toDictionary(), storedForm);
    feed.save();
    ASSERT_TRUE(cache->waitForFileWork(std::chrono::seconds(5)));
    // The stored form has no t0, so this also shows that saving leaves pending posts out.
    EXPECT_EQ(cache->valueForKey("SVFZMainViewController_1001"), storedForm) << "written back as it was stored";
  }

  // One post's children damaged in the file: that post shows none (logged),
  // the others theirs.
  const auto file = rt::Home::shared().documents() / "1001.db" / "cache" / "ModelLists" /
                    (rt::md5Hex("SVFZMainViewController_1001") + ".list");
  // Flipping the lowest bit turns the "i" of "hi P3" into "h". The length stays the same, so only
  // the checksum can reveal the change.
  std::string bytes = *rt::Files::readAll(file);
  bytes[bytes.find("hi P3") + 1] ^= 0x01;  // inside the last post's children
  ASSERT_TRUE(rt::Files::writeAtomically(file, bytes).ok());
  // Without this the intact entry in memory would be used and the damaged file never read.
  cache->clearCache();
  std::string lines;
  // Collects error lines only. It writes to a local string, so it is taken off again before the
  // test ends.
  rt::Log::setObserver([&](rt::Log::Level level, const std::string& line) {
    if (level == rt::Log::Level::Error) lines += line;
  });
  SVFZContentModelManager damaged("SVFZMainViewController_1001");
  damaged.load();
  ASSERT_EQ(damaged.getCount(), 3);
  // The order of these checks matters: P1 is read without an error, and the damage is reported
  // only when P3's children are asked for.
  EXPECT_EQ(damaged.getModelByID("P1")->dicModels.size(), 2u);
  EXPECT_TRUE(lines.empty()) << "read only when asked for";
  EXPECT_EQ(damaged.getModelByID("P3")->dicModels.size(), 0u);
  rt::Log::setObserver(nullptr);
  EXPECT_NE(lines.find("fails its checksum"), std::string::npos) << lines;

  // An entry of another class under the key reads as an empty list.
  cache->setValue(rt::Json{{"__className", "SVModels"}, {"items", rt::Json::array()}}, "SVFZMainViewController_1001");
  SVFZContentModelManager other("SVFZMainViewController_1001");
  other.load();
  // The entry names another class, so it is turned down although its items are a valid list.
  EXPECT_EQ(other.getCount(), 0);
}

// A feed of 30 posts read back from its file for a first screen of 4 rows:
// those 4 are made at once, the other 26 join later in the stored order, and
// whatever needs them before (a row further down, a save) waits for them.
TEST(SVFZContentModelManagerCacheTest, OnlyTheFirstScreensPostsAreReadAtOpenAndTheRestJoinLater) {
  std::filesystem::create_directories(rt::Home::shared().documents() / "1001.db" / "cache");
  store_test::signIn("1001");
  auto cache = SVCachedModel::SObject();
  const std::string key = "SVFZMainViewController_1001";
  auto list = std::make_shared<SVFZContentModels>();
  list->init();
  // The ids in stored order, to compare with the rows once all posts have joined.
  std::vector<std::string> ids;
  for (int i = 0; i < 30; ++i) {
    ids.push_back("P" + std::to_string(i));
    list->addObject(postWithChildren(ids.back()));
  }
  {
    SVFZContentModelManager written(key);
    written.setModels(list);
    written.save();
  }
  ASSERT_TRUE(cache->waitForFileWork(std::chrono::seconds(5)));
  const rt::Json storedForm = list->toDictionary();
  // Walks over every row, and so makes the feed wait for posts that haven't joined. Check
  // joinedCount before calling it.
  const auto idsOf = [](const SVFZContentModelManager& feed) {
    std::vector<std::string> read;
    for (int i = 0; i < feed.getCount(); ++i) read.push_back(feed.getModelByIndex(i)->messageID.value_or(""));
    return read;
  };

  cache->clearCache();
  SVFZContentModelManager feed(key);
  int countChanges = 0;
  // The row limit of 4 concerns cached posts; the pending t0 comes on top. joinedCount therefore
  // says 4, while getCount says 30 + 1 = 31.
  feed.load({post("t0")}, 4, [&] { ++countChanges; });
  EXPECT_EQ(feed.joinedCount(), 4u) << "only the first screen's posts are read at open";
  EXPECT_EQ(feed.getCount(), 31) << "the rest counted from the start";
  // Row 4 is cached post 4 - 1 = 3, the last of the four read at once, so this needs no waiting.
  EXPECT_EQ(feed.getModelByIndex(4)->messageID, "P3");
  EXPECT_EQ(feed.getModelIndexByID("P3"), 4);
  EXPECT_EQ(feed.joinedCount(), 30u) << "a lookup by id waits for the rest";

  cache->clearCache();
  SVFZContentModelManager later(key);
  later.load({}, 4, [&] { ++countChanges; });
  EXPECT_EQ(later.joinedCount(), 4u);
  // Only the run loop is turned and nothing is asked of the feed, so the posts must join without a
  // request.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return later.joinedCount() == 30; }, std::chrono::seconds(10)))
      << "the rest joins by itself";
  EXPECT_EQ(idsOf(later), ids);
  EXPECT_EQ(later.getModelByID("P29")->dicModels.size(), 2u);
  EXPECT_EQ(later.models()->toDictionary(), storedForm);

  // Needed before it joined: a row past the first screen, a save.
  for (const bool byRow : {true, false}) {
    SCOPED_TRACE(byRow ? "a row further down" : "a save");
    cache->clearCache();
    SVFZContentModelManager early(key);
    early.load({}, 4);
    if (byRow) {
      // Row 29 lies beyond the four posts read, so the call has to wait for the rest before it can
      // answer.
      EXPECT_EQ(early.getModelByIndex(29)->messageID, "P29");
      EXPECT_EQ(idsOf(early), ids);
    } else {
      // Saving at once must not store just the four posts read so far.
      early.save();
      ASSERT_TRUE(cache->waitForFileWork(std::chrono::seconds(5)));
      // With the memory cleared, the value compared below is the one the save wrote to the file.
      cache->clearCache();
      EXPECT_EQ(cache->valueForKey(key), storedForm) << "nothing lost";
    }
  }
  (void)rt::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(500));
  // The half second above gives late callbacks time to run. There must be none, because the count
  // was right from the start and joining doesn't change it.
  EXPECT_EQ(countChanges, 0);
}

}  // namespace
