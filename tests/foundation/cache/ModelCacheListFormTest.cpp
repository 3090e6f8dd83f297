#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FoundationRegistry.h"
#include "foundation/cache/CachedListFile.h"
#include "foundation/cache/SVCachedModel.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kKey = "SVFZMainViewController_1001";

fs::path cacheFolder() { return rt::Home::shared().documents() / "1001.db" / "cache"; }
fs::path cacheFile() { return cacheFolder() / "__AppModelCache.sqlite"; }
fs::path listFile(const std::string& key) { return cacheFolder() / "ModelLists" / (rt::md5Hex(key) + ".list"); }

// A list of three posts, each with children of its own, one item that is no
// dictionary, and list keys before and after "items".
rt::Json feed() {
  rt::Json items = rt::Json::array();
  for (int i = 0; i < 3; ++i) {
    const std::string id = "P" + std::to_string(i);
    rt::Json children = rt::Json::object();
    children[id + "c"] = {{"messageID", id + "c"}, {"content", "评论 " + id}, {"time", 1700000000000LL + i}};
    children[id + "r"] = {{"messageID", id + "r"}, {"type", 3}, {"size", 2.5}};
    items.push_back({{"messageID", id}, {"dicModels", children}, {"commentIDs", rt::Json::array({id + "c"})},
                     {"State", 0}, {"resource", {{"type", 1}, {"urlList", rt::Json::array()}}}});
  }
  items.push_back("not a post");
  return {{"__className", "SVFZContentModels"}, {"items", items}, {"next", "0"}};
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The little-endian u64 at `at`.
std::size_t littleEndian(const std::string& bytes, std::size_t at) {
  std::size_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// The row as the client wrote every entry before the list form: the XML
// property list of the dictionary in modelCache.
void writeXmlRow(const std::string& key, const rt::Json& value) {
  SQLiteConnection db(cacheFile());
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeUpdate("INSERT OR REPLACE INTO modelCache ('key','value') VALUES (?,?)",
                               {key, rt::Json::binary(bytesOf(*rt::PropertyList::toXml(value)))}));
}

int rowsFor(const std::string& key) {
  SQLiteConnection db(cacheFile());
  if (!db.open()) return -1;
  auto rows = db.executeQuery("select count(*) as n from modelCache where key=?", {key});
  return rows && rows->next() ? rows->intForColumn("n") : -1;
}

class ModelCacheListFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerFoundationClasses();
    fs::create_directories(cacheFolder());
    store_test::signIn("1001");
    ASSERT_EQ(cache_->dbPath(), cacheFile());  // the file made, as at the first use
    rt::Log::setConsole(false);
    rt::Log::setObserver([this](rt::Log::Level level, const std::string& line) {
      std::lock_guard<std::mutex> guard(mutex_);
      if (level == rt::Log::Level::Error) errors_.push_back(line);
    });
  }
  void TearDown() override { rt::Log::setObserver(nullptr); }
  void settle() { ASSERT_TRUE(cache_->waitForFileWork(5000ms)); }
  void storeList(const rt::Json& value, const std::string& key = kKey) {
    cache_->setValue(value, key, SVModelManager::ListForm{{"dicModels"}});
    settle();
  }
  std::vector<std::string> errors() {
    std::lock_guard<std::mutex> guard(mutex_);
    return errors_;
  }

  std::shared_ptr<SVCachedModel> cache_ = SVCachedModel::SObject();
  std::mutex mutex_;
  std::vector<std::string> errors_;
};

// Written to a file of its own, owner-only, the row of the key gone; read
// back whole by every reader, and item by item with the children left in the
// file until asked for.
TEST_F(ModelCacheListFormTest, AListComesBackWholeAndItemByItemFromItsFile) {
  writeXmlRow(kKey, rt::Json{{"__className", "SVFZContentModels"}, {"items", rt::Json::array()}});
  storeList(feed());
  ASSERT_TRUE(fs::exists(listFile(kKey)));
  EXPECT_EQ(fs::status(listFile(kKey)).permissions() & fs::perms::all, rt::Files::kFileMode);
  EXPECT_EQ(fs::status(listFile(kKey).parent_path()).permissions() & fs::perms::all, rt::Files::kFolderMode);
  EXPECT_EQ(rowsFor(kKey), 0) << "the older XML row goes";

  cache_->clearCache();
  EXPECT_EQ(cache_->valueForKey(kKey), feed());

  const auto list = cache_->sharedListForKey(kKey);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 4u);
  EXPECT_EQ(list->head().at("next"), "0");
  EXPECT_EQ(list->item(1)->value().at("messageID"), "P1");
  EXPECT_TRUE(list->item(1)->value().at("dicModels").is_null()) << "kept apart";
  EXPECT_EQ(list->item(1)->value().at("commentIDs"), feed()["items"][1]["commentIDs"]);
  EXPECT_EQ(list->item(3)->value(), "not a post");
  EXPECT_FALSE(list->item(3)->deferred("dicModels"));
  EXPECT_FALSE(list->item(1)->deferred("commentIDs"));
  EXPECT_FALSE(list->item(4).ok());
  const auto children = list->item(2)->deferred("dicModels");
  ASSERT_TRUE(children);
  EXPECT_EQ(*children->read(), feed()["items"][2]["dicModels"]);

  // A newer file under the name does not change what an open list reads.
  storeList(rt::Json{{"__className", "SVFZContentModels"}, {"items", rt::Json::array()}});
  EXPECT_EQ(*children->read(), feed()["items"][2]["dicModels"]);
  EXPECT_TRUE(errors().empty());
}

// A phone that kept its feed in the XML form before: read as before, then
// replaced by the list form on the next store; deletes reach both forms.
TEST_F(ModelCacheListFormTest, AnEntryOfTheXmlFormStillReadsAndDeletesReachBothForms) {
  writeXmlRow(kKey, feed());
  writeXmlRow("other", rt::Json{{"name", "kept"}});
  cache_->clearCache();
  EXPECT_EQ(cache_->valueForKey(kKey), feed());
  const auto list = cache_->sharedListForKey(kKey);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 4u);
  EXPECT_EQ(list->item(0)->value().at("dicModels"), feed()["items"][0]["dicModels"])
      << "read whole: nothing kept apart";
  EXPECT_FALSE(list->item(0)->deferred("dicModels"));

  storeList(feed());
  EXPECT_EQ(rowsFor(kKey), 0);
  // A plain store of the key afterwards replaces the list file.
  cache_->setValue(rt::Json{{"plain", true}}, kKey);
  settle();
  EXPECT_FALSE(fs::exists(listFile(kKey)));
  cache_->clearCache();
  EXPECT_EQ(cache_->valueForKey(kKey), (rt::Json{{"plain", true}}));

  storeList(feed());
  cache_->deleteForKey(kKey);
  settle();
  EXPECT_FALSE(fs::exists(listFile(kKey)));
  EXPECT_EQ(cache_->sharedListForKey(kKey), nullptr);

  storeList(feed(), "second");
  SVCachedModel::clearCacheAll();
  settle();
  EXPECT_FALSE(fs::exists(cacheFolder() / "ModelLists"));
  EXPECT_EQ(cache_->valueForKey("other"), std::nullopt);
}

// A phone gone back to an earlier client, which writes the feed as a row and
// knows nothing of list files, then forward again: the row is the newer and
// is read, and the stale list file goes.
TEST_F(ModelCacheListFormTest, ARowWrittenBesideAListFileByAnEarlierClientIsTheOneRead) {
  storeList(feed());
  ASSERT_TRUE(fs::exists(listFile(kKey)));
  const rt::Json newer{{"__className", "SVFZContentModels"}, {"items", rt::Json::array({"newer"})}};
  writeXmlRow(kKey, newer);
  cache_->clearCache();
  const auto list = cache_->sharedListForKey(kKey);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 1u);
  EXPECT_EQ(list->item(0)->value(), "newer");
  EXPECT_FALSE(fs::exists(listFile(kKey)));
  cache_->clearCache();
  EXPECT_EQ(cache_->valueForKey(kKey), newer);

  // Stored again in the list form: the list file only.
  storeList(feed());
  EXPECT_EQ(rowsFor(kKey), 0);
  cache_->clearCache();
  EXPECT_EQ(cache_->valueForKey(kKey), feed());
  EXPECT_TRUE(errors().empty());
}

// As with the XML form, a value without a property-list form stays in
// memory, and without the user's cache folder nothing reaches a file; a value
// only too large for the XML form is written.
TEST_F(ModelCacheListFormTest, WhatTheXmlFormRefusesTheListFormRefusesToo) {
  rt::Json withNull = feed();
  withNull["items"][0]["dicModels"]["P0c"]["content"] = nullptr;
  storeList(withNull);
  EXPECT_EQ(cache_->valueForKey(kKey), withNull) << "in memory";
  EXPECT_FALSE(fs::exists(listFile(kKey)));

  // The XML form's size budget is not the list form's: a feed over it is
  // written and read back.
  rt::Json large = feed();
  large["items"][1]["content"] = std::string(rt::PropertyList::kMaxXmlBytes + 1024, 'x');
  ASSERT_EQ(rt::PropertyList::check(large).code(), rt::PropertyList::kTooLarge);
  storeList(large);
  EXPECT_TRUE(fs::exists(listFile(kKey)));
  cache_->clearCache();
  EXPECT_EQ(cache_->valueForKey(kKey), large);

  store_test::signIn("2002");  // no cache folder made for this one
  storeList(feed());
  cache_->clearCache();
  EXPECT_EQ(cache_->valueForKey(kKey), std::nullopt);
  EXPECT_FALSE(fs::exists(rt::Home::shared().documents() / "2002.db"));
}

// A list file cut short or changed: a log line that names the file and what
// is wrong, the entry reads as nothing, every other entry still reads. A
// damaged value kept apart fails alone, when it is read.
TEST_F(ModelCacheListFormTest, ADamagedListFileIsLoggedAndReadsAsNothing) {
  storeList(feed());
  const std::string good = *rt::Files::readAll(listFile(kKey));
  // The header's 40 bytes, the head (its length at 8), the table (the item count at 16).
  const std::size_t indexEnd = 40 + littleEndian(good, 8) + 24 * littleEndian(good, 16);
  struct Case {
    const char* name;
    std::function<std::string(std::string)> damage;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"empty", [](std::string) { return std::string(); }, "shorter than its header"},
      {"cut in the header", [](std::string b) { return b.substr(0, 20); }, "shorter than its header"},
      {"cut in the index", [&](std::string b) { return b.substr(0, indexEnd - 5); }, "is truncated or damaged"},
      {"cut in the children", [](std::string b) { return b.substr(0, b.size() - 7); }, "is truncated or damaged"},
      {"a byte of the index changed", [](std::string b) { b[40] ^= 0x20; return b; }, "index checksum differs"},
      {"another form", [](std::string b) { b[0] = '<'; return b; }, "is no list file"},
      {"a later version", [](std::string b) { b[4] = 3; return b; }, "of version 3"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    storeList(rt::Json{{"name", "kept"}}, "other");
    ASSERT_TRUE(rt::Files::writeAtomically(listFile(kKey), test.damage(good)).ok());
    cache_->clearCache();
    {
      std::lock_guard<std::mutex> guard(mutex_);
      errors_.clear();
    }
    EXPECT_EQ(cache_->sharedListForKey(kKey), nullptr);
    EXPECT_EQ(cache_->valueForKey(kKey), std::nullopt);
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(listFile(kKey).filename().string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(test.logged), std::string::npos) << lines[0];
    EXPECT_EQ(cache_->valueForKey("other"), (rt::Json{{"name", "kept"}})) << "nothing else lost";
  }

  // One post's children changed in the file: the list reads, those children
  // fail with their own error, the others read.
  std::string changed = good;
  changed[changed.find("评论 P2") + 1] ^= 0x01;
  ASSERT_TRUE(rt::Files::writeAtomically(listFile(kKey), changed).ok());
  auto list = cache_->sharedListForKey(kKey);
  ASSERT_NE(list, nullptr);
  const auto last = list->item(2)->deferred("dicModels")->read();
  ASSERT_FALSE(last.ok());
  EXPECT_NE(last.status().toString().find("fails its checksum"), std::string::npos) << last.status().toString();
  EXPECT_EQ(list->item(2)->deferred("dicModels")->readShared(), nullptr);
  EXPECT_EQ(*list->item(0)->deferred("dicModels")->read(), feed()["items"][0]["dicModels"]);
  EXPECT_EQ(list->whole().ok(), false);

  // One item changed: it fails alone, when it is read.
  changed = good;
  const std::size_t regionStart = indexEnd;
  changed[regionStart + littleEndian(good, 40 + littleEndian(good, 8) + 24) + 2] ^= 0x01;
  ASSERT_TRUE(rt::Files::writeAtomically(listFile(kKey), changed).ok());
  list = cache_->sharedListForKey(kKey);
  ASSERT_NE(list, nullptr);
  const auto second = list->item(1);
  ASSERT_FALSE(second.ok());
  EXPECT_NE(second.status().toString().find("item 1"), std::string::npos) << second.status().toString();
  EXPECT_EQ(list->item(2)->value().at("messageID"), "P2");
  EXPECT_EQ(list->whole().ok(), false);
}

// A list file of the first form (one index of every item), as a phone keeps
// it from an earlier client: read whole and item by item as before.
TEST_F(ModelCacheListFormTest, AListFileOfTheFirstFormStillReads) {
  // The first form: "KLCL", version 1, the index's length, the file's length
  // and the index's checksum, then the index, then the values kept apart.
  rt::Json items = rt::Json::array();
  rt::Json deferred = rt::Json::array();
  std::string values;
  const rt::Json stored = feed();
  for (const auto& item : stored["items"]) {
    rt::Json spans = rt::Json::object();
    rt::Json own = item;
    if (item.is_object()) {
      const std::size_t offset = values.size();
      rt::Json::to_cbor(item["dicModels"], values);
      const std::string_view bytes(values.data() + offset, values.size() - offset);
      spans["dicModels"] = rt::Json::array({offset, bytes.size(), CachedListFile::checksum(bytes)});
      own["dicModels"] = nullptr;
    }
    items.push_back(own);
    deferred.push_back(spans);
  }
  rt::Json head = feed();
  head["items"] = rt::Json::array();
  rt::Json index = {{"head", head}, {"items", items}, {"deferred", deferred}};
  std::string indexBytes;
  rt::Json::to_cbor(index, indexBytes);
  std::string file = "KLCL";
  const auto put = [&file](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  put(1, 4);
  put(indexBytes.size(), 8);
  put(32 + indexBytes.size() + values.size(), 8);
  put(CachedListFile::checksum(indexBytes), 8);
  file += indexBytes + values;
  fs::create_directories(listFile(kKey).parent_path());
  ASSERT_TRUE(rt::Files::writeAtomically(listFile(kKey), file).ok());

  cache_->clearCache();
  EXPECT_EQ(cache_->valueForKey(kKey), feed());
  const auto list = cache_->sharedListForKey(kKey);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 4u);
  EXPECT_EQ(list->item(1)->value().at("messageID"), "P1");
  EXPECT_EQ(*list->item(1)->deferred("dicModels")->read(), feed()["items"][1]["dicModels"]);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
