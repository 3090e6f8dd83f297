// The class circle's client and manager against the stand-in: what each
// request carries, how replies are checked and decoded, and what changes
// only after the server's success.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "friendzone/classcircle/SVCZCommentModel.h"
#include "friendzone/classcircle/SVCZDatasController.h"
#include "friendzone/classcircle/SVCZRequestHandle.h"
#include "friendzone/classcircle/SVCZTalkModels.h"
#include "friendzone/classcircle/SVCZTopicModels.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/RequestHosts.h"
#include "tests/friendzone/classcircle/ClassCircleTestSupport.h"

namespace {

using classcircle_test::ClassCircleTest;

// A repeated key keeps its last value, and the order of the fields is lost.
std::map<std::string, std::string> ccFields(const backend::HttpFields& fields) {
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : fields) out[key] = value;
  return out;
}

// Feeds raw bodies straight to the analyser without a server. A reply fails when either errcode or
// ret is not zero, and an absent one counts as zero, so a body with no envelope at all still
// decodes.
TEST(ClassCircleReplyCheckTest, FailuresAreErrorsAMissingKeyReadsAsZeroAndTheRestDecodeIntoTheirModels) {
  struct Case {
    const char* name;
    std::string body;
    long code;  // -1: success
    std::string domain;
    std::size_t posts;
  };
  // With errcode 0 and ret 3 the reply is an error whose code is still 0, taken from errcode, and
  // without a msg its domain reads "0". A code of 0 therefore does not mean success, which is why
  // the table marks success with -1. A body that is not JSON gets the client's own code 99999 and
  // message.
  const std::vector<Case> cases = {
      {"two posts", R"({"errcode":0,"ret":0,"data":[{"Id":7,"txt":"a"},{"Id":8,"txt":"b"}]})", -1, "", 2},
      {"no data", R"({"errcode":0,"ret":0})", -1, "", 0},
      {"server error", R"({"errcode":5,"ret":1,"msg":"不行"})", 5, "不行", 0},
      {"ret alone failed", R"({"errcode":0,"ret":3})", 0, "0", 0},
      {"errcode alone failed", R"({"errcode":5,"msg":"X"})", 5, "X", 0},
      {"no envelope", R"({"data":[{"Id":7,"txt":"a"},{"Id":8,"txt":"b"}]})", -1, "", 2},
      {"not JSON", "<html>busy</html>", 99999, "服务器出错", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVCZTalkModels>(), 500, c.body,
                                                               SVCZRequestHandle::analyserClass());
    if (c.code < 0) {
      auto list = result.objectAs<SVCZTalkModels>();
      ASSERT_TRUE(list);
      // "no data" also passes here: a reply without the data key gives an empty list, not a null
      // one or an error.
      ASSERT_EQ(list->count(), c.posts);
      if (c.posts == 2) {
        EXPECT_EQ(list->postAt(0)->postId(), 7);
        EXPECT_EQ(list->postAt(1)->text(), "b");
      }
    } else {
      ASSERT_TRUE(result.isError());
      EXPECT_EQ(result.error().code(), c.code);
      EXPECT_EQ(result.error().domain(), c.domain);
    }
  }
}

// The request type alone selects the path. 507 has no entry and gives the base URL unchanged, with
// no error to tell the caller.
TEST(ClassCircleRequestTableTest, EachTypeHasItsPathAndAnUnknownTypeTheBareEndpoint) {
  const std::string base = RequestHosts::current().apiBaseURL();
  const auto& handle = *SVCZRequestHandle::handleClass();
  EXPECT_EQ(handle.requestURLWithType(500), base + "/v2/t/list");
  EXPECT_EQ(handle.requestURLWithType(520), base + "/v2/ht/topics");
  EXPECT_EQ(handle.requestURLWithType(533), base + "/v2/t/comment");
  EXPECT_EQ(handle.requestURLWithType(507), base);
}

TEST(ClassCircleModelTest, APostSurvivesItsDictionaryAndAForwardGivesItsSource) {
  const rt::Json dict = {{"Id", 12},        {"uid", 3},        {"txt", "#春游# 出发"}, {"createDate", "1700000000123"},
                         {"pictures", {"http://x/1.jpg"}}, {"IsLike", 1}, {"Like", 4},
                         {"origintid", "9"}, {"Origint", {{"Id", 9}, {"txt", "原文"}}}, {"Ip", "10.0.0.1"}};
  auto post = SVCZTalkModel::createWithDictionary(dict);
  // The second model is built from the first one's own output, so a key dropped or renamed on the
  // way out shows up as a difference between the two dictionaries.
  auto again = SVCZTalkModel::createWithDictionary(post->toDictionary());
  EXPECT_EQ(again->toDictionary(), post->toDictionary());
  EXPECT_EQ(again->Ip, rt::Json("10.0.0.1")) << "keys the client does not read are carried";
  EXPECT_TRUE(again->isForward());
  ASSERT_TRUE(again->source());
  EXPECT_EQ(again->source()->text(), "原文");
  EXPECT_EQ(again->pictureURLs(), std::vector<std::string>{"http://x/1.jpg"});

  // An origintid of "0" means no source, so the key being present does not make a post a forward;
  // the post above has "9" and a nested Origint.
  auto plain = SVCZTalkModel::createWithDictionary({{"Id", 1}, {"origintid", "0"}});
  EXPECT_FALSE(plain->isForward());
  EXPECT_FALSE(plain->source());

  // Counts are read bounded: one more comment or forward stays a whole number.
  auto huge = SVCZTalkModel::createWithDictionary({{"Id", 2}, {"mCount", INT64_MAX}, {"Count", INT64_MIN}});
  // INT64_MAX is cut to INT32_MAX and INT64_MIN to INT32_MIN, so an oversized count from the
  // server cannot wrap round to the other sign. mCount feeds the comments and Count the forwards.
  EXPECT_EQ(huge->commentCount(), INT32_MAX);
  EXPECT_EQ(huge->forwardCount(), INT32_MIN);
}

// Sends each request through the real client and reads the server's log to see what arrived. Only
// the request is checked here, not its reply.
TEST_F(ClassCircleTest, EachRequestCarriesItsParametersAndTheOAuthQuery) {
  const auto post = classmatePost("早上好", 1700000000000);
  // The like and comment-list cases need the id of a post the server holds, so one is added before
  // the table is built.
  const long long id = rt::longLongValue(post["Id"]);
  auto client = SVCZDatasController::create();
  struct Case {
    const char* path;
    const char* method;
    std::function<bool()> send;
    std::map<std::string, std::string> params;
  };
  // An optional argument given as nullopt must leave its key out. Picture addresses travel as one
  // comma-separated pic_url, and having any switches the path from /v2/t/add to /v2/t/add_pic_url.
  // The boolean of praiseTalk becomes "1" or "0".
  const std::vector<Case> cases = {
      {"/v2/t/list", "POST", [&] { return client->getTalkListRelatedMeTime(std::nullopt, "class", std::nullopt); },
       {{"filter", "class"}}},
      {"/v2/t/list", "POST", [&] { return client->getTalkListRelatedMeTime("1700000000000", "user", 42); },
       {{"time", "1700000000000"}, {"filter", "user"}, {"fid", "42"}}},
      {"/v2/t/add", "POST", [&] { return client->publishTalk("hi", {}); }, {{"content", "hi"}}},
      {"/v2/t/add_pic_url", "POST", [&] { return client->publishTalk("p", {"http://a/1", "http://a/2"}); },
       {{"content", "p"}, {"pic_url", "http://a/1,http://a/2"}}},
      {"/v2/t/setlike", "POST", [&] { return client->praiseTalk(id, true, nullptr); },
       {{"tid", std::to_string(id)}, {"like", "1"}}},
      {"/v2/t/setlike", "POST", [&] { return client->praiseTalk(id, false, nullptr); },
       {{"tid", std::to_string(id)}, {"like", "0"}}},
      {"/v2/t/re_list", "POST", [&] { return client->getCommentList(id, 2, 10, 2); },
       {{"tid", std::to_string(id)}, {"page", "2"}, {"reqnum", "10"}, {"flag", "2"}}},
      {"/v2/ht/topics", "GET", [&] { return client->getTopicList(2, std::nullopt); }, {{"Tag", "2"}}},
      {"/v2/t/topics", "GET", [&] { return client->getTopicItem(std::nullopt, "春 游", std::nullopt); },
       {{"tname", "春 游"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + (c.params.empty() ? "" : c.params.begin()->second));
    // Several cases share a path, so without clearing the log front() below would return an
    // earlier case's request.
    server->log().clear();
    ASSERT_TRUE(c.send());
    ASSERT_TRUE(pumpUntil([&] { return !server->log().entriesFor(c.path).empty(); }));
    const auto sent = server->log().entriesFor(c.path).front();
    EXPECT_EQ(sent.method, c.method);
    auto query = ccFields(sent.query);
    // Indexing the map adds an empty value for a missing key, so an absent parameter and an empty
    // one both fail here.
    for (const char* key : {"client_id", "access_token", "openid"}) EXPECT_FALSE(query[key].empty()) << key;
    EXPECT_EQ(query["scope"], "all");
    EXPECT_EQ(query["oauth_version"], "2.0");
    EXPECT_EQ(query.count("termtype"), 0u);
    // The OAuth values are in the query for both methods, but a POST carries its own parameters in
    // the form and a GET adds them to the query.
    auto params = std::string(c.method) == "GET" ? query : ccFields(sent.form);
    for (const auto& [key, value] : c.params) EXPECT_EQ(params[key], value) << key;
    // An empty time or fid would also be wrong, so the test looks for the key itself and not for
    // its value.
    for (const char* absent : {"time", "fid"}) {
      if (!c.params.count(absent)) {
        EXPECT_EQ(params.count(absent), 0u) << absent << " is left out";
      }
    }
  }
  (void)rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; }, std::chrono::seconds(5));
}

TEST_F(ClassCircleTest, ARefreshNotesTheNewestTimeForThePollAndPagesFollowTheCursor) {
  // The posts lie one second apart, from 1700000000000 for "post 0" to 1700000011000 for "post
  // 11".
  for (int i = 0; i < 12; ++i) classmatePost("post " + std::to_string(i), 1700000000000 + i * 1000);
  const auto first = call([](auto& m, auto done) { m.loadPosts("class", std::nullopt, std::nullopt, done); });
  ASSERT_TRUE(first.ok) << first.error;
  ASSERT_EQ(first.posts->count(), 10u);
  EXPECT_EQ(first.posts->postAt(0)->text(), "post 11");
  // The stored time is the newest post's plus one: 1700000011000 becomes 1700000011001.
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey(Manager::kMaxTimeKey), "1700000011001");

  // The first page holds posts 11 down to 2, so its last creation time is the cursor. The next
  // page begins below it and has the two that are left, 1 and 0.
  const std::string cursor = first.posts->postAt(9)->createTime();
  const auto next = call([&](auto& m, auto done) { m.loadPosts("class", std::nullopt, cursor, done); });
  ASSERT_TRUE(next.ok);
  ASSERT_EQ(next.posts->count(), 2u);
  EXPECT_EQ(next.posts->postAt(0)->text(), "post 1");
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey(Manager::kMaxTimeKey), "1700000011001")
      << "only a refresh moves the poll's time";
}

// One post model goes through failure first and success after, so a count changed too early would
// still show when the checks follow.
TEST_F(ClassCircleTest, LikesCommentsAndForwardsChangeThePostOnlyAfterTheServersSuccess) {
  const auto stored = classmatePost("周五开放日", 1700000000000);
  auto post = SVCZTalkModel::createWithDictionary(stored);
  int forwarded = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, Manager::kForwardedNotification, nullptr,
                                                      [&](const rt::Notification&) { ++forwarded; });

  // Given without a path, unlike the faults set for a single route, and all three calls below fail
  // under it.
  server->faults().inject(backend::HttpFault::Status500);
  EXPECT_FALSE(call([&](auto& m, auto done) { m.like(post, done); }).ok);
  EXPECT_FALSE(call([&](auto& m, auto done) { m.comment(post, "好", done); }).ok);
  EXPECT_FALSE(call([&](auto& m, auto done) { m.forward(post, "转", done); }).ok);
  EXPECT_FALSE(post->liked());
  EXPECT_EQ(post->likeCount(), 0);
  EXPECT_EQ(post->commentCount(), 0);
  EXPECT_EQ(forwarded, 0) << "a failed forward raises no count";
  server->faults().clear();

  ASSERT_TRUE(call([&](auto& m, auto done) { m.like(post, done); }).ok);
  EXPECT_TRUE(post->liked());
  EXPECT_EQ(post->likeCount(), 1);
  // like() works as a toggle: it looks at the post's present state, so the same call now sends the
  // opposite and the count falls from 1 to 0.
  ASSERT_TRUE(call([&](auto& m, auto done) { m.like(post, done); }).ok);
  EXPECT_FALSE(post->liked()) << "the second like takes it back";
  EXPECT_EQ(post->likeCount(), 0);
  EXPECT_EQ(routes->posts(me()).front()["Like"], 0);

  const auto comment = call([&](auto& m, auto done) { m.comment(post, "好", done); });
  ASSERT_TRUE(comment.ok);
  ASSERT_TRUE(comment.post);
  EXPECT_EQ(comment.post->text(), "好");
  EXPECT_EQ(post->commentCount(), 1);
  ASSERT_TRUE(call([&](auto& m, auto done) { m.forward(post, "转", done); }).ok);
  EXPECT_EQ(forwarded, 1);
  // The forward is itself a new post at the front of the list, so the source has moved from index
  // 0 to index 1.
  EXPECT_EQ(routes->posts(me()).at(1)["Count"], 1);
}

TEST_F(ClassCircleTest, AReplyThatIsNoJsonObjectIsAFailureNotAnEmptyPost) {
  // Only the publish route answers with broken JSON. The reply does arrive, so the failure must
  // come from decoding it, with the same 99999 as in the reply table above.
  server->faults().inject(backend::HttpFault::MalformedJson, "/v2/t/add");
  int announced = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, Manager::kFinishNotification, nullptr,
                                                      [&](const rt::Notification&) { ++announced; });
  const auto result = call([](auto& m, auto done) { m.publish("hello", {}, done); });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.errorCode, 99999);
  // The finish notification tells of a new post, so a failed publish must not raise it; the later
  // success raises it exactly once.
  EXPECT_EQ(announced, 0);

  server->faults().clear();
  const auto published = call([](auto& m, auto done) { m.publish("hello", {}, done); });
  ASSERT_TRUE(published.ok);
  ASSERT_EQ(announced, 1);
  EXPECT_EQ(published.post->text(), "hello");
}

TEST_F(ClassCircleTest, WithoutNetworkEveryCallStillReportsItsFailure) {
  // The calls must still run their completion when no request can go out, or a screen waiting on
  // it would never end its loading.
  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  auto post = SVCZTalkModel::createWithDictionary({{"Id", 1}});
  const auto topics = call([](auto& m, auto done) { m.loadTopics(done); });
  EXPECT_FALSE(topics.ok);
  EXPECT_EQ(topics.error, "当前网络不可用,请检查你的网络设置。");
  EXPECT_FALSE(call([&](auto& m, auto done) { m.loadComments(post, 1, done); }).ok);
}

}  // namespace
