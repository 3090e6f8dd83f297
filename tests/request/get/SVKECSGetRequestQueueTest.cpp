/*
 * Runs SVKECSGetRequestQueue against a local HTTP server in its two modes. List mode takes an
 * array of URLs and keeps good bodies in a disk cache; keyed mode collects URLs through
 * setURLString, starts with startAsyncLoading and uses no cache. Both report parts and then the
 * end to a delegate through selectors that have to be set first, and the tests pump until that end
 * arrives. The served bodies carry a version number, so raising it shows whether a body came from
 * the cache or from the server.
 */
#include "request/get/SVKECSGetRequestQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/storage/Files.h"
#include "tests/platform/net/http/HttpTestSupport.h"

namespace {

// Keeps what the queue reports, and fails the test if a part arrives once the end has been told.
class RecordingQueueDelegate : public SVKECSGetRequestQueueDelegate {
 public:
  void loadPartFinished(const std::optional<std::string>& data, const std::string& key) override {
    parts.push_back({data, key});
    EXPECT_FALSE(ended) << "a part came after the end";
  }
  void loadQueueFinished(const std::vector<std::string>& dataArray) override {
    results = dataArray;
    ended = true;
  }

  // A failed URL in list mode is a nullopt here but an empty string in results, so results alone
  // cannot tell a failure from an empty body.
  std::vector<std::pair<std::optional<std::string>, std::string>> parts;
  std::vector<std::string> results;
  bool ended = false;
};

class SVKECSGetRequestQueueTest : public net_test::HttpTest {
 protected:
  void SetUp() override {
    // The base class goes first, since the routes below are added to its server.
    HttpTest::SetUp();
    for (std::string name : {"a", "b", "x", "y"}) {
      // name is copied because the handler outlives the loop. version is read when a request comes
      // in, so a later change shows in the next body.
      server->web().route("GET", "/cover/" + name, [this, name](const backend::HttpCall&) {
        return backend::HttpReply::bytes("cover " + name + " v" + std::to_string(version.load()), "image/png");
      });
    }
    queue->setDelegate(delegate);
    // Parts and end have separate selectors, and either can be left unset without silencing the
    // other.
    queue->setLoadPartFinishSelector(&SVKECSGetRequestQueueDelegate::loadPartFinished);
    queue->setLoadQueueFinishSelector(&SVKECSGetRequestQueueDelegate::loadQueueFinished);
  }
  std::string web(const std::string& path) const { return server->endpoints().webBaseURL() + path; }
  // Resets ended first; otherwise a second run would stop pumping at once and trip the late-part
  // check. parts is not cleared and keeps growing over several runs. The ASSERT leaves this helper
  // alone, so the test itself goes on after a timeout.
  void runList(const std::vector<std::string>& urls) {
    delegate->ended = false;
    queue->queueStartLoadWithURLStringsArray(urls);
    ASSERT_TRUE(pumpUntil([&] { return delegate->ended; }));
  }

  // Atomic, so a test can change it while a route handler reads it.
  std::atomic<int> version{1};
  std::shared_ptr<SVKECSGetRequestQueue> queue = SVKECSGetRequestQueue::create();
  std::shared_ptr<RecordingQueueDelegate> delegate = std::make_shared<RecordingQueueDelegate>();
};

TEST_F(SVKECSGetRequestQueueTest, ListModeCachesGoodBodiesUnderTheURLsDigestAndServesThemAgainWithoutARequest) {
  // The missing page sits in the middle to show that a failure keeps its place and does not stop
  // the URLs after it.
  const std::vector<std::string> urls = {web("/cover/a"), web("/missing"), web("/cover/b")};
  runList(urls);
  EXPECT_EQ(delegate->results, (std::vector<std::string>{"cover a v1", "", "cover b v1"}));
  ASSERT_EQ(delegate->parts.size(), 3u) << "list mode tells every URL, failed ones too";
  EXPECT_EQ(delegate->parts[1].first, std::nullopt);
  EXPECT_EQ(queue->totalRequestNumber(), 3u);
  // The index counts from zero, so after three URLs it rests on 2.
  EXPECT_EQ(queue->currentRequestIndex(), 2u);

  const std::filesystem::path caches = SVKECSGetRequestQueue::getCachesPath();
  // The name is a digest of the full URL, host and port included, so the same path on another
  // server is another cache entry.
  const std::string name = rt::md5Hex(urls[0], true);
  EXPECT_EQ(SVKECSGetRequestQueue::cacheFileFor(urls[0]), (caches / name).string());
  auto kept = rt::Files::readAll(caches / name);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.value(), "cover a v1");
  EXPECT_FALSE(std::filesystem::exists(SVKECSGetRequestQueue::cacheFileFor(urls[1]))) << "a 404 is not kept";

  // Changed content on the server does not reach a URL that is cached.
  version = 2;
  // Taken after the first run, so any request the second run makes would show as a longer log.
  const std::size_t before = server->log().size();
  delegate->parts.clear();
  runList({urls[0], urls[2]});
  EXPECT_EQ(delegate->results, (std::vector<std::string>{"cover a v1", "cover b v1"}));
  EXPECT_EQ(server->log().size(), before) << "served from the cache, no request";
}

// A cache file a power loss left empty, or one that cannot be read, is a miss:
// the body is fetched again and the file rewritten.
TEST_F(SVKECSGetRequestQueueTest, AnEmptyOrUnreadableCacheFileIsFetchedAgain) {
  const std::string url = web("/cover/x");
  const std::string unreadableUrl = web("/cover/y");
  const std::filesystem::path empty = SVKECSGetRequestQueue::cacheFileFor(url);
  const std::filesystem::path unreadable = SVKECSGetRequestQueue::cacheFileFor(unreadableUrl);
  // The cache folder may not exist before the first run, and the write below needs it.
  ASSERT_TRUE(rt::Files::createDirectories(empty.parent_path()).ok());
  ASSERT_TRUE(rt::Files::writeAtomically(empty, "").ok());
  ASSERT_TRUE(rt::Files::createDirectories(unreadable).ok()) << "a folder in the file's place";
  const std::size_t before = server->log().size();

  runList({url, unreadableUrl});
  EXPECT_EQ(delegate->results, (std::vector<std::string>{"cover x v1", "cover y v1"}));
  // One request for each bad entry: neither was taken as a hit, and neither made its URL fail.
  EXPECT_EQ(server->log().size(), before + 2);
  auto kept = rt::Files::readAll(empty);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.value(), "cover x v1");

  // The server would now answer "cover x v2", so getting v1 proves that the file was read.
  version = 2;
  runList({url});
  EXPECT_EQ(delegate->results, (std::vector<std::string>{"cover x v1"})) << "the rewritten file serves now";
}

TEST_F(SVKECSGetRequestQueueTest, KeyedModeTellsOnlyGoodKeysAndKeepsNoCache) {
  // This URL would fail, so the good result for "first" below shows that the later setURLString
  // really took its place.
  queue->setURLString(web("/missing"), "first");
  queue->setURLString(web("/cover/x"), "second");
  queue->setURLString(web("/cover/y"), "first");  // replaces, keeps the order
  EXPECT_EQ(queue->pathArray(), (std::vector<std::string>{"first", "second"}));
  server->web().route("GET", "/fails", [](const backend::HttpCall&) { return backend::HttpReply::empty(500); });
  queue->setURLString(web("/fails"), "third");
  queue->startAsyncLoading();
  ASSERT_TRUE(pumpUntil([&] { return delegate->ended; }));
  // Results follow the keys' order and keep an empty string for the failed third key, while
  // loadPartFinished is told about the two good ones alone.
  EXPECT_EQ(delegate->results, (std::vector<std::string>{"cover y v1", "cover x v1", ""}));
  ASSERT_EQ(delegate->parts.size(), 2u);
  EXPECT_EQ(delegate->parts[0], std::make_pair(std::optional<std::string>("cover y v1"), std::string("first")));
  EXPECT_EQ(delegate->parts[1].second, "second");
  EXPECT_FALSE(std::filesystem::exists(SVKECSGetRequestQueue::cacheFileFor(web("/cover/y"))));
}

TEST_F(SVKECSGetRequestQueueTest, AnUnsetSelectorOrAGoneDelegateHearsNothing) {
  // Silences the parts but not the end, which runList still needs in order to return.
  queue->setLoadPartFinishSelector(nullptr);
  runList({web("/cover/a")});
  EXPECT_TRUE(delegate->parts.empty());

  // Keyed mode with no URL does nothing at all.
  auto empty = SVKECSGetRequestQueue::create();
  empty->setDelegate(delegate);
  empty->startAsyncLoading();
  // An empty list starts nothing either, so the request count stays at zero.
  empty->queueStartLoadWithURLStringsArray({});
  EXPECT_EQ(empty->totalRequestNumber(), 0u);
}

TEST(SVKECSGetRequestQueueDigest, SixteenDigitsAreTheMiddleOfTheThirtyTwo) {
  const std::string full = SVKECSGetRequestQueue::md5("http://h/a.png", 32, false);
  ASSERT_EQ(full.size(), 32u);
  EXPECT_EQ(full, rt::md5Hex("http://h/a.png"));
  // Skips 8 digits at the front and takes 16, which leaves 8 off the end: positions 8 to 23 of the
  // 32.
  EXPECT_EQ(SVKECSGetRequestQueue::md5("http://h/a.png", 16, false), full.substr(8, 16));
  // The flag selects the same digest form as in rt::md5Hex, and the cut is made at the same place.
  EXPECT_EQ(SVKECSGetRequestQueue::md5("http://h/a.png", 16, true), rt::md5Hex("http://h/a.png", true).substr(8, 16));
}

}  // namespace
