#include "friendzone/data/SVFZDatasController.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "friendzone/data/SVFZParseController.h"
#include "friendzone/data/SVFZReplyModels.h"
#include "friendzone/data/SVFZRequestHandle.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/RequestHosts.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace {

using H = SVFZRequestHandle;

class SVFZDatasControllerTest : public request_test::StandInTest {
 protected:
  // The delegate is attached here, before a test body can start an operation, so the first answer
  // is already recorded.
  void SetUp() override {
    StandInTest::SetUp();
    signIn();
    // SetUp runs after construction, so the virtual call reaches a derived fixture's override.
    // Where that returns false, routes stays null and must not be used.
    if (withRoutes()) routes = backend::FriendZoneRoutes::install(*server);
    client = SVFZDatasController::create();
    client->setDelegate(delegate);
  }
  void TearDown() override {
    client->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    StandInTest::TearDown();
  }

  virtual bool withRoutes() const { return true; }

  // Runs one operation and waits for its answer.
  const request_test::Answer& run(const std::function<bool(SVFZDatasController&)>& operation) {
    // The count is taken before the operation starts, so an answer delivered during the call
    // itself is noticed too: with 3 answers before, the wait ends at 4. The returned reference
    // points into the delegate's list, so use it before the next run.
    const std::size_t before = delegate->answers.size();
    EXPECT_TRUE(operation(*client));
    EXPECT_TRUE(pumpUntil([&] { return delegate->answers.size() > before; }));
    return delegate->answers.back();
  }

  std::shared_ptr<backend::FriendZoneRoutes> routes;
  std::shared_ptr<SVFZDatasController> client = nullptr;
  // The fixture owns the recorder. The client is handed a weak pointer, which would not keep it
  // alive.
  std::shared_ptr<request_test::RecordingRequestDelegate> delegate =
      std::make_shared<request_test::RecordingRequestDelegate>();
};

TEST_F(SVFZDatasControllerTest, EveryRequestTypeGoesToItsPathWithItsKeysAndTheSessionQuery) {
  // A post of the signed-in user is stored first, so the praise, comment and response cases can
  // name one the server knows. Its id is made by the routes and has to be read back.
  const auto post = routes->addPost(user.userId, "first");
  const std::string postId = post["messageID"];
  const std::string author = std::to_string(user.userId);
  struct Case {
    std::int32_t type;
    const char* method;
    const char* path;
    std::function<bool(SVFZDatasController&)> call;
    // Values are compared as strings. A parameter that is sent but not listed here goes unchecked,
    // as parentAuthorID does in the comment case.
    std::map<std::string, std::string> sent;  // the parameters, each checked
  };
  auto comment = std::make_shared<SVFZCommentSendPramModel>();
  comment->parentID = postId;
  comment->parentAuthorID = user.userId;
  comment->time = 1700000000;
  comment->content = "好";
  // This member travels under a different key: the case below expects the 7 as replyAuthorID.
  comment->replayAuthorID = 7;
  auto removal = std::make_shared<SVFZDelMsgModel>();
  removal->type = 1;
  // This id is not the post added above. The server answers it with 403, which makes this the one
  // case that takes the failure path.
  removal->messageID = "fz-404";
  // Lists travel as one comma-joined value: {"8", "9"} arrives as 8,9. setStrangerSwitch is
  // overloaded, and its argument picks the request: a string goes to type 702 as groupID, a bool
  // with a number goes to type 705.
  const std::vector<Case> cases = {
      {500, "GET", "/friendscircle/querynewmsg", [](auto& c) { return c.queryNewMsg(0); }, {{"maxSeq", "0"}}},
      {501, "GET", "/friendscircle/getnewmsg", [](auto& c) { return c.getNewMsg(0, 10); },
       {{"maxSeq", "0"}, {"length", "10"}}},
      {502, "GET", "/friendscircle/getoldmsg", [](auto& c) { return c.getOldMsg(5, 10); },
       {{"startSeq", "5"}, {"length", "10"}}},
      {503, "POST", "/friendscircle/sendmsg",
       [](auto& c) {
         // The text is expected to arrive as a%20b, while the comment case expects 好 unchanged, so
         // the two operations do not encode their text alike.
         SVFZSendMsgModel m;
         m.content = "a b";
         return c.sendMsg(m, nullptr);
       },
       {{"type", "1"}, {"content", "a%20b"}}},
      {504, "POST", "/friendscircle/delmsg", [removal](auto& c) { return c.delMsg(*removal, nullptr); },
       {{"type", "1"}, {"messageID", "fz-404"}}},
      {530, "POST", "/friendscircle/sendpraise", [&](auto& c) { return c.sendPraise(postId, user.userId, nullptr); },
       {{"type", "3"}, {"parentID", postId}, {"parentAuthorID", author}}},
      {533, "GET", "/friendscircle/getrespmsg",
       [&](auto& c) { return c.getRespMsg({postId, "fz-9"}, {author, "8"}, 20, {"0", "0"}); },
       {{"msgIdSet", postId + ",fz-9"}, {"authorIdList", author + ",8"}, {"lastMsgIdList", "0,0"}, {"length", "20"}}},
      {534, "POST", "/friendscircle/sendcomment", [comment](auto& c) { return c.sendComment(*comment, nullptr); },
       {{"type", "2"}, {"parentID", postId}, {"content", "好"}, {"replyAuthorID", "7"}, {"time", "1700000000"}}},
      {700, "POST", "/friendscircle/complain", [](auto& c) { return c.complainMessage("8", "fz-1", 1); },
       {{"type", "1"}, {"messageID", "fz-1"}, {"userID", "8"}}},
      {701, "POST", "/friendscircle/creategroup", [](auto& c) { return c.createGroup("班", {"8", "9"}); },
       {{"groupName", "班"}, {"users", "8,9"}}},
      {702, "POST", "/friendscircle/delgroup", [](auto& c) { return c.setStrangerSwitch(std::string("g1")); },
       {{"groupID", "g1"}}},
      {703, "POST", "/friendscircle/blacklist", [](auto& c) { return c.setBlackList({"8"}); }, {{"users", "8"}}},
      {704, "POST", "/friendscircle/shiedlist", [](auto& c) { return c.setShiedList({"8", "9"}); },
       {{"users", "8,9"}}},
      {705, "POST", "/friendscircle/strangerswitch", [](auto& c) { return c.setStrangerSwitch(true, 5); },
       {{"count", "1"}, {"isAllow", "5"}}},
      {706, "GET", "/friendscircle/getusernewmsg", [&](auto& c) { return c.getUserNewMsg(author, 10); },
       {{"userID", author}, {"length", "10"}}},
      {707, "GET", "/friendscircle/getuseroldmsg", [&](auto& c) { return c.getUserOldMsg(author, "3", 10); },
       {{"userID", author}, {"startSendSeq", "3"}, {"length", "10"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RequestHosts::current().apiBaseURL() + c.path, H::handleClass()->requestURLWithType(c.type));
    // With the log emptied for each case, the size check below also catches an operation that
    // sends its request twice.
    server->log().clear();
    const auto& answer = run(c.call);
    const auto calls = server->log().entriesFor(c.path);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, c.method);
    for (const auto& [key, value] : c.sent) {
      // GET parameters are read from the query and POST parameters from the form. Both sides of a
      // comparison of plain char pointers would compare addresses, hence the std::string.
      const auto got = c.method == std::string("GET") ? calls[0].queryValue(key) : calls[0].formValue(key);
      EXPECT_EQ(got, value) << key;
    }
    // The session values are looked up in the query for POST requests as well, apart from the form
    // parameters.
    EXPECT_EQ(calls[0].queryValue("client_id"), std::to_string(request_test::kClientId));
    EXPECT_EQ(calls[0].queryValue("access_token"), user.accessToken);
    EXPECT_EQ(calls[0].queryValue("openid"), user.openId);
    EXPECT_EQ(calls[0].queryValue("scope"), "all");
    EXPECT_EQ(calls[0].queryValue("oauth_version"), "2.0");
    if (c.type == H::kDelMsg) {
      // Another user's post: the server's refusal reaches the failure only.
      ASSERT_FALSE(answer.finished);
      EXPECT_EQ(answer.error->code(), 403);
      continue;
    }
    EXPECT_TRUE(answer.finished) << (answer.error ? answer.error->domain() : "");
    EXPECT_TRUE(answer.onMainThread);
    ASSERT_TRUE(answer.request);
    EXPECT_EQ(answer.request->type(), c.type);
  }
  // Type 600 is not in the table above. A type without a path yields the bare base URL, not an
  // empty string.
  EXPECT_EQ(H::handleClass()->requestURLWithType(600), RequestHosts::current().apiBaseURL());
}

// The stand-in answers every friend-zone request with the body of the case.
class SVFZEnvelopeTest : public SVFZDatasControllerTest {
 protected:
  bool withRoutes() const override { return false; }
  void SetUp() override {
    SVFZDatasControllerTest::SetUp();
    // The handler reads body when a request comes in, so one route serves all the cases. It covers
    // GET, which is what getOldMsg sends.
    server->api().route("GET", "^/friendscircle/.*", [this](const backend::HttpCall&) {
      std::lock_guard lock(mutex);
      return backend::HttpReply::bytes(body, "application/json; charset=utf-8");
    });
  }
  std::mutex mutex;
  std::string body;
};

// The cases fix how an error is built. A non-zero errcode becomes the code, with msg as the
// domain, or the number itself when msg is absent: errcode 7 gives domain "7" and code 7. A
// non-zero ret alone also fails, as domain "3" with code 0. A reply with neither field counts as a
// success.
TEST_F(SVFZEnvelopeTest, RepliesBecomeDisplayModelsOrErrorsByTheirEnvelope) {
  struct Case {
    const char* name;
    std::string body;
    bool ok;
    std::string domain;
    long code;
  };
  const std::vector<Case> cases = {
      {"success", R"({"errcode":0,"ret":0,"data":[{"messageID":"p1","type":1,"userID":5,"time":10}]})", true, "", 0},
      {"server error", R"({"errcode":2,"ret":1,"msg":"不行"})", false, "不行", 2},
      {"ret alone", R"({"ret":3})", false, "3", 0},
      {"errcode without msg", R"({"errcode":7,"ret":0})", false, "7", 7},
      {"no envelope", R"({"data":[{"messageID":"p1","type":1,"userID":5,"time":10}]})", true, "", 0},
      {"not json", "<html>", false, "json错误", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The lock must be released before run() waits, because the handler needs it to produce the
      // reply.
      std::lock_guard lock(mutex);
      body = c.body;
    }
    const auto& answer = run([](auto& client) { return client.getOldMsg(100, 10); });
    // A fatal check, since the branches below read either the result or the error, depending on
    // this flag.
    ASSERT_EQ(answer.finished, c.ok);
    if (c.ok) {
      auto posts = answer.result.objectAs<SVFZContentModels>();
      ASSERT_TRUE(posts);
      ASSERT_EQ(posts->count(), 1u);
      EXPECT_EQ(posts->objectAtIndexAs<SVFZContentModel>(0)->account, "5") << "a stranger shows as the id";
    } else {
      ASSERT_TRUE(answer.error);
      EXPECT_EQ(answer.error->domain(), c.domain);
      EXPECT_EQ(answer.error->code(), c.code);
    }
  }
}

}  // namespace
