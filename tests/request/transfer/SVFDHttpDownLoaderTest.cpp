#include "foundation/session/UserSession.h"
#include "request/transfer/SVFDHttpDownLoader.h"

#include <gtest/gtest.h>

#include "platform/runtime/storage/Files.h"
#include "request/session/SVUserController.h"
#include "tests/request/RequestTestSupport.h"

namespace request_test {
namespace {

using backend::HttpFault;

// Keeps every call, repeats included, so the length of the list shows whether a waiter was told
// twice.
class Waiter : public SVFDHttpDownLoaderDelegate {
 public:
  void onDownloadComplete(const std::string& url) override { heard.push_back(url); }
  std::vector<std::string> heard;
};

class SVFDHttpDownLoaderTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    signIn();
    UserSession::begin(std::to_string(user.userId));
    loader = SVFDHttpDownLoader::getInstance();
  }
  std::string url(const std::string& path) const { return server->endpoints().resourceBaseURL() + path; }
  std::size_t fetchesOf(const std::string& path) const { return server->log().entriesFor(path).size(); }
  // Pumps until every download queued so far has been handled: the queue runs
  // one at a time, so a fresh download queued last is handled last.
  bool drainDownloads() {
    // The path must be new on each call, "/barrier/1.bin" and then "/barrier/2.bin": a URL whose
    // file exists is answered at once without a call, and the wait below would never be met. Each
    // barrier also adds a request of its own to the server's log.
    const std::string path = "/barrier/" + std::to_string(++barriers_) + ".bin";
    server->putResource(path, "barrier");
    auto waiter = std::make_shared<Waiter>();
    loader->loadUrl(url(path), waiter);
    return pumpUntil([&] { return !waiter->heard.empty(); });
  }
  // A missing file reads as empty text, so compare only with non-empty content. The URL must be
  // one getPath() accepts, as its result is dereferenced unchecked.
  std::string fileOf(const std::string& resourceURL) const {
    return rt::Files::readAll(*loader->getPath(resourceURL)).valueOr("");
  }

  std::shared_ptr<SVFDHttpDownLoader> loader;

 private:
  int barriers_ = 0;
};

TEST_F(SVFDHttpDownLoaderTest, FetchesIntoTheAudioFolderAndTellsEveryWaiterOnce) {
  server->putResource("/voice/a.mp3", "voice a");
  const std::string voice = url("/voice/a.mp3");
  auto first = std::make_shared<Waiter>();
  auto second = std::make_shared<Waiter>();

  // False means "not there yet" here, not failure; the waiter is called once the download is done.
  EXPECT_FALSE(loader->loadUrl(voice, first));
  EXPECT_FALSE(loader->loadUrl(voice, first));  // listed once, no second request
  EXPECT_FALSE(loader->loadUrl(voice, second));  // a second waiter queues one more
  ASSERT_TRUE(drainDownloads());

  EXPECT_EQ(first->heard, std::vector<std::string>{voice});
  EXPECT_EQ(second->heard, std::vector<std::string>{voice});
  EXPECT_EQ(fileOf(voice), "voice a");
  auto path = *loader->getPath(voice);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // file lies inside the user's audio folder. The URL's last part is kept at the end of the file
  // name, after an underscore.
  EXPECT_EQ(path.rfind(*SVUserController::SObject()->userAudiosDic() + "/", 0), 0u) << path;
  EXPECT_TRUE(path.ends_with("_a.mp3")) << path;

  // The request carried the session's OAuth query (the stand-in checks it).
  auto fetch = server->log().entriesFor("/voice/a.mp3").front();
  EXPECT_EQ(fetch.queryValue("access_token"), user.accessToken);
  EXPECT_EQ(fetch.queryValue("openid"), user.openId);
  EXPECT_EQ(fetch.queryValue("client_id"), "100018");

  // Once the file is there the answer is YES at once, with no request and no call.
  EXPECT_TRUE(loader->loadUrl(voice, first));
  // Draining again gives a wrongly queued request time to reach the log before it is counted.
  ASSERT_TRUE(drainDownloads());
  // Two requests, one for each waiter. The repeated call by the first waiter and the call made
  // after the file existed added none.
  EXPECT_EQ(fetchesOf("/voice/a.mp3"), 2u);
  EXPECT_EQ(first->heard.size(), 1u);
}

// A voice address comes from a message: a host other than the client's own
// (here the stand-in under another name) is asked without the session's token.
// The stand-in's resources want the token, so that request is refused.
TEST_F(SVFDHttpDownLoaderTest, OnlyTheClientsOwnHostsGetTheSessionsToken) {
  server->putResource("/voice/elsewhere.mp3", "from elsewhere");
  std::string foreign = url("/voice/elsewhere.mp3");
  const std::string host = "127.0.0.1";
  ASSERT_EQ(foreign.find(host), 7u) << foreign;
  foreign.replace(7, host.size(), "localhost");
  auto waiter = std::make_shared<Waiter>();
  EXPECT_FALSE(loader->loadUrl(foreign, waiter));
  ASSERT_TRUE(drainDownloads());
  // The refused request is logged too, and there must be one entry before front() is read below.
  ASSERT_EQ(fetchesOf("/voice/elsewhere.mp3"), 1u);
  auto fetch = server->log().entriesFor("/voice/elsewhere.mp3").front();
  EXPECT_FALSE(fetch.queryValue("access_token"));
  EXPECT_FALSE(fetch.queryValue("openid"));
  EXPECT_FALSE(fetch.queryValue("client_id"));
}

TEST_F(SVFDHttpDownLoaderTest, ErrorRepliesAndFailuresLeaveNoFileAndTellNobody) {
  // Each fault is set for a single request, so the first round fails and the second gets the
  // resource. The third case, missing.mp3, fails because nothing is stored under its path until
  // later.
  server->faults().inject(HttpFault::Status500, "/voice/broken.mp3", 1);
  server->faults().inject(HttpFault::ResetConnection, "/voice/reset.mp3", 1);
  server->putResource("/voice/broken.mp3", "broken at first");
  server->putResource("/voice/reset.mp3", "reset at first");
  struct Case {
    std::string path;
    std::string content;
  };
  const std::vector<Case> cases = {{"/voice/missing.mp3", "added later"},
                                   {"/voice/broken.mp3", "broken at first"},
                                   {"/voice/reset.mp3", "reset at first"}};
  auto waiter = std::make_shared<Waiter>();
  for (const auto& c : cases) EXPECT_FALSE(loader->loadUrl(url(c.path), waiter)) << c.path;
  ASSERT_TRUE(drainDownloads());
  EXPECT_TRUE(waiter->heard.empty());
  for (const auto& c : cases) {
    EXPECT_FALSE(loader->getResource(url(c.path))) << c.path;
    // The name with ".temp" added must be gone as well, so a failed download leaves no partial
    // file beside the final path.
    EXPECT_FALSE(rt::Files::exists(*loader->getPath(url(c.path)) + ".temp")) << c.path;
  }

  // The wait has ended, so asking again fetches anew.
  server->putResource("/voice/missing.mp3", "added later");
  // Had a failure left the waiter listed, this would count as a repeat, as in the first test, and
  // no new request would be made.
  for (const auto& c : cases) EXPECT_FALSE(loader->loadUrl(url(c.path), waiter)) << c.path;
  ASSERT_TRUE(drainDownloads());
  // The list was empty after the first round, so these three calls all come from the second.
  EXPECT_EQ(waiter->heard.size(), cases.size());
  for (const auto& c : cases) EXPECT_EQ(fileOf(url(c.path)), c.content) << c.path;
}

TEST_F(SVFDHttpDownLoaderTest, UrlsEndingAlikeKeepFilesOfTheirOwn) {
  server->putResource("/class1/voice.mp3", "first class");
  server->putResource("/class2/voice.mp3", "second class");
  const std::string one = url("/class1/voice.mp3");
  const std::string two = url("/class2/voice.mp3");
  auto waiter = std::make_shared<Waiter>();
  // Both URLs end in "voice.mp3", so the last part alone cannot name the file; the rest of the URL
  // has to count too.
  EXPECT_NE(*loader->getPath(one), *loader->getPath(two));
  loader->loadUrl(one, waiter);
  // The first file must be on disk before the second URL is asked for, or a mix-up of the two
  // could not show.
  ASSERT_TRUE(drainDownloads());
  // The second URL is not taken for fetched because the first one is.
  EXPECT_FALSE(loader->loadUrl(two, waiter));
  ASSERT_TRUE(drainDownloads());
  EXPECT_EQ(fileOf(one), "first class");
  EXPECT_EQ(fileOf(two), "second class");
}

TEST_F(SVFDHttpDownLoaderTest, WithdrawingEndsTheWaitButNotTheDownload) {
  server->putResource("/voice/only.mp3", "only");
  server->putResource("/voice/shared.mp3", "shared");
  auto leaving = std::make_shared<Waiter>();
  auto staying = std::make_shared<Waiter>();

  loader->loadUrl(url("/voice/only.mp3"), leaving);
  // Withdrawn before any pumping, while the download is still wanted by nobody else. The file is
  // expected all the same, which the last check confirms.
  loader->cancelDelegate(url("/voice/only.mp3"), leaving);
  loader->loadUrl(url("/voice/shared.mp3"), leaving);
  loader->loadUrl(url("/voice/shared.mp3"), staying);
  // Removes one waiter of two; the other must still be told, exactly once.
  loader->cancelDelegate(url("/voice/shared.mp3"), leaving);
  ASSERT_TRUE(drainDownloads());

  EXPECT_TRUE(leaving->heard.empty());
  EXPECT_EQ(staying->heard, std::vector<std::string>{url("/voice/shared.mp3")});
  EXPECT_EQ(fileOf(url("/voice/only.mp3")), "only");
}

TEST_F(SVFDHttpDownLoaderTest, RefusesWhatIsNotAnHttpUrl) {
  auto waiter = std::make_shared<Waiter>();
  // An empty text, a local path and two other schemes, https among them: only plain http is
  // fetched. False is also the answer for a queued download, so the return value alone does not
  // show a refusal, and the log is checked after the drain.
  for (const std::string& refused : {std::string(), std::string("/var/mobile/voice.mp3"),
                                     std::string("https://example.org/voice.mp3"), std::string("ftp://host/v.mp3")}) {
    EXPECT_FALSE(loader->loadUrl(refused, waiter)) << refused;
  }
  ASSERT_TRUE(drainDownloads());
  EXPECT_EQ(server->log().size(), 1u);  // the barrier alone
  EXPECT_FALSE(loader->getPath(""));
}

// The answer is an index, so 0 means found in first place and must not be read as "no". An absent
// waiter gives 2147483647, the largest 32-bit signed integer, and so does an empty list.
TEST(SVFDHttpDownLoaderListTest, FindsAWaiterAnywhereInTheList) {
  auto a = std::make_shared<Waiter>();
  auto b = std::make_shared<Waiter>();
  auto absent = std::make_shared<Waiter>();
  const SVFDHttpDownLoader::DelegateList list = {a, b};
  EXPECT_EQ(SVFDHttpDownLoader::containsObject(list, a), 0);
  EXPECT_EQ(SVFDHttpDownLoader::containsObject(list, b), 1);
  EXPECT_EQ(SVFDHttpDownLoader::containsObject(list, absent), 2147483647);
  EXPECT_EQ(SVFDHttpDownLoader::containsObject({}, a), 2147483647);
}

}  // namespace
}  // namespace request_test
