#include "request/graph/SVRequestHelper.h"

#include <gtest/gtest.h>

#include <mutex>

#include "foundation/helpers/SVCommonServe.h"
#include "foundation/support/SharedInstance.h"
#include "platform/net/http/HttpURL.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVRequestController.h"
#include "tests/request/RequestTestSupport.h"

namespace request_test {
namespace {

using backend::HttpFault;
using backend::HttpReply;

class SVRequestHelperTest : public StandInTest {
 protected:
  // The base set-up must come first, because the graph address is taken from the running server.
  void SetUp() override {
    StandInTest::SetUp();
    graph = server->endpoints().graphBaseURL() + "/";
  }
  // Joins the session values as they are, without escaping, so it equals the real query only while
  // the tokens hold no reserved characters.
  std::string token() const {
    return "oauth_version=2.0&scope=all&clientip=192.168.1.100&access_token=" + user.accessToken +
           "&openid=" + user.openId + "&client_id=100018";
  }

  std::string graph;
};

TEST_F(SVRequestHelperTest, OAuthQueryOfTheSessionOrNullWithoutOne) {
  // Without a session both fields stay in the query with the text (null) as their value; they are
  // not left out.
  EXPECT_EQ(SVRequestHelper::getTokenETCString(),
            "oauth_version=2.0&scope=all&clientip=192.168.1.100&access_token=(null)&openid=(null)&client_id=100018");
  signIn();
  EXPECT_EQ(SVRequestHelper::getTokenETCString(), token());
  // An unescaped & would end the token early and start a new parameter, so it has to appear as %26
  // and the = as %3D.
  SVKPManager::sharedInstance()->setAccessToken("tok&en=1");
  EXPECT_NE(SVRequestHelper::getTokenETCString().find("access_token=tok%26en%3D1&"), std::string::npos);
}

TEST_F(SVRequestHelperTest, UrlBuildersPutPathQueryAndTheirField) {
  signIn();
  struct Case {
    std::optional<std::string> url;
    std::string pathAndField;  // "<path>" or "<path>|<field>"
  };
  // The URLs are built while this table is initialised, so the sign-in has to come before it. The
  // last entry also pins the order filter before time, and its time is too large for 32 bits,
  // which would expose a narrowed number.
  const std::vector<Case> cases = {
      {SVRequestHelper::urlOfGetUserInfo(31), "user/info|userid=31"},
      {SVRequestHelper::urlOfGetClassInfo(8), "v2/classes/single|classId=8"},
      {SVRequestHelper::urlOfGetQunInfo(9), "v2/groups/single|groupID=9"},
      {SVRequestHelper::urlOfGetAllGroupInfoAndMember(), "v2/user/groups"},
      {SVRequestHelper::urlOfGetClassMember(8), "class/get_classmembers|classId=8"},
      {SVRequestHelper::urlOfGetFamilyMember(), "v2/familys"},
      {SVRequestHelper::urlOfGetFriendList(), "v2/friends|pageSize=10000"},
      {SVRequestHelper::urlOfGetClassParents(8), "class/get_class_parents|classId=8"},
      {SVRequestHelper::urlOfGetChildrenClassInfo(), "family/get_children_class"},
      {SVRequestHelper::urlOfAgreeVerify(500), "v2/notice/agree|noticeID=500"},
      {SVRequestHelper::urlOfDisagreeVerify(501), "v2/notice/refuse|noticeID=501"},
      {SVRequestHelper::urlOfDeleteFriendMember(32), "v2/friends/delete|frienduserid=32"},
      {SVRequestHelper::urlOfdeleteFamilyMember(33), "v2/familys/delete|familyUserId=33"},
      {SVRequestHelper::urlOfGetShuoShuoList(), "v2/t/list"},
      {SVRequestHelper::urlOfGetTopicList(), "v2/t/topics"},
      {SVRequestHelper::urlOfFriendQuanMessageLike(), "v2/t/setlike"},
      {SVRequestHelper::urlOfFriendQuanMessageComment(), "v2/t/comment"},
      {SVRequestHelper::urlOfFriendQuanMessageForward(), "v2/t/re_add"},
      {SVRequestHelper::urlOfFriendQuanGetCommentList(), "v2/t/re_list"},
      {SVRequestHelper::urlOfPublishShuoShuoNotPicture(), "v2/t/add"},
      {SVRequestHelper::urlOfPublishShuoShuoHasPicture(), "v2/t/add_pic"},
      {SVRequestHelper::urlOfPublishShuoSHuoWithPicUrl(), "v2/t/add_pic_url"},
      {SVRequestHelper::urlOfPublishShuoShuoWIthAudio(), "v2/t/add_audio_url"},
      {SVRequestHelper::urlOfFriendQuanDeleteShuoshuo(), "v2/t/del"},
      {SVRequestHelper::urlOfGetDefaultTopicList(2), "v2/ht/topics|Tag=2"},
      {SVRequestHelper::urlOfFriendQuanNewShuoshuoWithTime(1400000000123LL, "class"),
       "v2/t/new|filter=class&time=1400000000123"},
  };
  for (const auto& c : cases) {
    const auto bar = c.pathAndField.find('|');
    // For "user/info|userid=31" this gives the base address, "user/info", "?", the token query and
    // then "&userid=31". Without a bar, find returns npos and substr takes the whole text as the
    // path.
    std::string expected = graph + c.pathAndField.substr(0, bar) + "?" + token();
    if (bar != std::string::npos) expected += "&" + c.pathAndField.substr(bar + 1);
    // The optional is compared as it is, so a builder that returns nothing fails its case without
    // being dereferenced.
    EXPECT_EQ(c.url, expected);
  }
}

TEST_F(SVRequestHelperTest, FilterWithAmpersandOrSpaceStaysOneValue) {
  signIn();
  auto url = SVRequestHelper::urlOfFriendQuanNewShuoshuoWithTime(7, "a&b c");
  ASSERT_TRUE(url);
  // Unescaped, the filter would end at "a" and "b c" would become a parameter of its own. The
  // check covers the end of the URL only, since the token query stands before it.
  EXPECT_TRUE(url->ends_with("&filter=a%26b%20c&time=7")) << *url;
  EXPECT_TRUE(net::checkURL(*url).ok());
}

TEST_F(SVRequestHelperTest, GraphSessionFeedsTheSignedInLinks) {
  SVRequestHelper::installGraphSession();
  // Installing the session source is not enough: as long as nobody is signed in there is no link.
  EXPECT_FALSE(SVCommonServe::getLoginJumpUrlStringWithUrl("http://apps.example/page"));
  signIn();
  // The target page is escaped as a whole, colon and slashes included, so that it stays one
  // callback value.
  EXPECT_EQ(SVCommonServe::getLoginJumpUrlStringWithUrl("http://apps.example/page"),
            graph + "oauth/jump?" + token() + "&callback=http%3A%2F%2Fapps.example%2Fpage");
}

// What the completion blocks heard, from the serial queue.
struct Completions {
  // Called on the helper's queue while the test polls size() from the main thread, hence the lock
  // in both.
  void add(bool success, const std::string& text, bool onMain) {
    std::lock_guard<std::mutex> guard(mutex);
    results.emplace_back(success, text);
    // Once set, the flag stays set, so a single completion on the main thread is enough to fail
    // the test.
    anyOnMain = anyOnMain || onMain;
  }
  std::size_t size() {
    std::lock_guard<std::mutex> guard(mutex);
    return results.size();
  }
  std::mutex mutex;
  std::vector<std::pair<bool, std::string>> results;
  bool anyOnMain = false;
};

TEST_F(SVRequestHelperTest, BlockSenderReportsOnceOnItsSerialQueue) {
  signIn();
  // Echoes the User-Agent and how often that header came, so the test can see from the reply what
  // was really sent.
  server->addGraphRoute("GET", "/v2/friends", [](const backend::HttpCall& call, const backend::BackendUser&) {
    return HttpReply::json({{"ret", 0}, {"ua", call.header("User-Agent").value_or("")},
                            {"agents", call.headerCount("User-Agent")}});
  });
  // One request gets an HTTP error and another loses its connection; both have to reach the
  // completion block as a failure.
  server->faults().inject(HttpFault::Status500, "/v2/familys", 1);
  server->faults().inject(HttpFault::ResetConnection, "/v2/user/groups", 1);
  auto helper = SVRequestHelper::shareSVRequestHelper();
  EXPECT_EQ(helper->serialQueue()->name(), "hesf");
  Completions completions;
  int started = 0;
  // Captures the test's locals by reference, so the test waits for each completion before it goes
  // on.
  auto complete = [&](bool success, const std::string& text) { completions.add(success, text, rt::isMainThread()); };

  helper->sendHttpRequestWithURL(*SVRequestHelper::urlOfGetFriendList(), complete, [&] {
    EXPECT_TRUE(rt::isMainThread());
    ++started;
  });
  // Waiting after each send ties results[0], [1] and [2] to the friend list, the family members
  // and the groups in that order.
  ASSERT_TRUE(pumpUntil([&] { return completions.size() >= 1; }));
  helper->sendHttpRequestWithURL(*SVRequestHelper::urlOfGetFamilyMember(), complete, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return completions.size() >= 2; }));
  helper->sendHttpRequestWithURL(*SVRequestHelper::urlOfGetAllGroupInfoAndMember(), complete, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return completions.size() >= 3; }));

  // Taken only after the last wait: size() locks the same mutex, which is not recursive, so
  // pumping under this guard would block.
  std::lock_guard<std::mutex> guard(completions.mutex);
  ASSERT_EQ(completions.results.size(), 3u);
  EXPECT_TRUE(completions.results[0].first);
  auto reply = rt::parseJson(completions.results[0].second);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["ua"], SVRequestController::kUserAgent);
  EXPECT_EQ((*reply)["agents"], 1);
  EXPECT_FALSE(completions.results[1].first);  // 500 is no success
  EXPECT_FALSE(completions.results[1].second.empty());
  EXPECT_FALSE(completions.results[2].first);  // the connection was reset
  EXPECT_FALSE(completions.anyOnMain);
  // Only the first request was given a start block; the other two passed nullptr, which is
  // allowed.
  EXPECT_EQ(started, 1);
}

TEST_F(SVRequestHelperTest, ReleasingCancelsSilentlyAndDropsTheSharedSender) {
  signIn();
  server->addGraphRoute("GET", "/v2/t/list", [](const backend::HttpCall&, const backend::BackendUser&) {
    return HttpReply::json({{"ret", 0}});
  });
  // Holds the reply back so that the release below meets a request still under way.
  server->faults().inject(HttpFault::Delay, "/v2/t/list");
  auto helper = SVRequestHelper::shareSVRequestHelper();
  Completions completions;
  helper->sendHttpRequestWithURL(
      *SVRequestHelper::urlOfGetShuoShuoList(),
      [&](bool success, const std::string& text) { completions.add(success, text, false); }, nullptr);
  // Without this wait the release could come before the request had reached the server, and the
  // test would not show a cancel in flight.
  ASSERT_TRUE(waitForRequests(1));
  helper->releaseAndStopAndCancelAllRequest();
  server->faults().clear();
  // Runs what is still queued on the main loop before the results are read.
  rt::RunLoop::main().drain();
  // The released helper is no longer the shared one; the next caller gets another.
  EXPECT_NE(SVRequestHelper::shareSVRequestHelper(), helper);
  std::lock_guard<std::mutex> guard(completions.mutex);
  EXPECT_TRUE(completions.results.empty());
}

TEST(SVRequestHelperHeadTest, OneUserAgentReplacesEveryHeader) {
  net::HttpRequest request("http://127.0.0.1/");
  request.addRequestHeader("X-Other", "1");
  request.addRequestHeader("User-Agent", "earlier");
  SVRequestHelper::setHttpRequestHead(request);
  // Two headers were set before, one of them unrelated, so a size of 1 shows that the whole set is
  // cleared and not just the User-Agent replaced.
  ASSERT_EQ(request.requestHeaders().size(), 1u);
  EXPECT_EQ(request.requestHeaders().get("User-Agent"), SVRequestController::kUserAgent);
}

}  // namespace
}  // namespace request_test
