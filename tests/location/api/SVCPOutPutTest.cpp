/*
 * Sends each location operation to a local test server and checks the query that arrived, the JSON
 * that came back and which callback received it. A call returns before its reply, so the tests
 * pump until a callback has fired. The server's routes keep bindings and safe ranges between
 * requests, which lets one operation's effect be read through another. The last test needs no
 * server and checks the text of the query builders directly.
 */
#include "location/api/SVCPOutPut.h"

#include "location/api/LocationApi.h"

#include <gtest/gtest.h>

#include "platform/runtime/values/JsonValue.h"
#include "tests/location/LocationStandInTest.h"

namespace {

using location_test::LocationStandInTest;

// The keys are copied in the order sent and repeats are kept, so comparing the lists catches a
// moved, doubled or additional key as well as a lost one.
std::vector<std::string> keysOf(const backend::HttpFields& query) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : query) keys.push_back(key);
  return keys;
}

// The first match wins. An absent key gives a marker text instead of an empty string, so it cannot
// be confused with a key sent without a value.
std::string valueOf(const backend::HttpFields& query, const std::string& key) {
  for (const auto& [k, v] : query)
    if (k == key) return v;
  return "<missing>";
}

class SVCPOutPutTest : public LocationStandInTest {
 protected:
  // Runs one request and answers its reply's JSON.
  rt::Json run(const std::function<void(SVCPOutPut&, SVCPOutPut::CompleteBlock, SVCPOutPut::FailedBlock)>& call) {
    std::optional<std::string> body;
    bool failed = false;
    // The created object is a temporary that the caller drops at the end of this statement, before
    // the pump starts. The request must therefore finish without the caller holding on to it.
    call(*SVCPOutPut::create(), [&](const std::string& b) { body = b; }, [&](const rt::Status&) { failed = true; });
    EXPECT_TRUE(pumpUntil([&] { return body || failed; }));
    EXPECT_FALSE(failed);
    // With no body or unreadable JSON this ends as a null value, so the caller's checks on the
    // content fail instead of reading an earlier reply.
    auto json = body ? rt::parseJson(*body) : std::nullopt;
    return json.value_or(rt::Json());
  }
  // These keys follow each operation's own ones, in this order. The first, "a", carries the
  // object's random number and the rest are the common tail.
  const std::vector<std::string> tail_ = {"a",        "termType",      "access_token", "openid",
                                          "client_id", "clientip",     "oauth_version", "scope"};
};

TEST_F(SVCPOutPutTest, EveryOperationSendsItsKeysInOrderWithTheCommonTail) {
  const int me = static_cast<int>(user.userId);
  struct Case {
    std::string path;
    std::vector<std::string> keys;
    std::function<void(SVCPOutPut&, SVCPOutPut::CompleteBlock, SVCPOutPut::FailedBlock)> call;
  };
  // The rows run in order against one server state: bind adds 7 and 8 before the lists are asked
  // for, and del_bind then removes 8. The check after the loop relies on this, so rows cannot be
  // moved freely. The two footprint rows share a path and differ in the time span and paging keys.
  const std::vector<Case> cases = {
      {"footprint", {"userId", "childUserId"}, [&](auto& o, auto c, auto f) { o.getChirenlastPostionByUserId(me, 7, c, f); }},
      {"footprint", {"userId", "childUserId", "startTime", "endTime", "pageSize", "pageIndex"},
       [&](auto& o, auto c, auto f) { o.getChirenPositons(me, 7, "100", "86500", 200, 1, c, f); }},
      {"safe_scope", {"userId", "childUserId", "latitude", "longitude", "distance"},
       [&](auto& o, auto c, auto f) { o.setSafeRegion(me, 7, 22.5, 114.05, 500, c, f); }},
      {"get_safe_scope", {"userId", "getType"}, [&](auto& o, auto c, auto f) { o.getSafeRegion(me, 0, c, f); }},
      {"location_set_config", {"userId", "isNotify", "configType"},
       [&](auto& o, auto c, auto f) { o.setMapSetting(me, 1, 0, c, f); }},
      {"location_get_config", {"userId"}, [&](auto& o, auto c, auto f) { o.getMapSetting(me, c, f); }},
      {"get_location_auth", {"userId"}, [&](auto& o, auto c, auto f) { o.getSelfPriviteSetting(me, c, f); }},
      {"set_location_auth", {"userId", "auth"}, [&](auto& o, auto c, auto f) { o.setSelfPriviteSetting(me, 1, c, f); }},
      {"get_open_auth", {"userId"}, [&](auto& o, auto c, auto f) { o.getPriviteCloseList(me, c, f); }},
      {"bind", {"userId", "bindUserIds"}, [&](auto& o, auto c, auto f) { o.user(me, {"7", "8"}, c, f); }},
      {"get_bind_child", {"userId"}, [&](auto& o, auto c, auto f) { o.getBindChirenByUserId(me, c, f); }},
      {"get_bind_parent", {"userId"}, [&](auto& o, auto c, auto f) { o.getBindParentByUserId(me, c, f); }},
      {"del_bind", {"userId", "bindUserIds"}, [&](auto& o, auto c, auto f) { o.unbindUsers(me, {"8"}, c, f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const rt::Json reply = run(c.call);
    EXPECT_EQ(reply.value("ret", -1), 0) << reply.dump();
    auto keys = c.keys;
    keys.insert(keys.end(), tail_.begin(), tail_.end());
    // This reads the latest query on the path, so it has to follow its own request directly; the
    // second footprint row would otherwise hide the first.
    const auto query = lastQuery("/v2/location/" + c.path);
    EXPECT_EQ(keysOf(query), keys);
    EXPECT_EQ(valueOf(query, "termType"), "2");
    EXPECT_EQ(valueOf(query, "client_id"), "100018");
    EXPECT_EQ(valueOf(query, "access_token"), user.accessToken);
  }
  // Coordinates are sent with six decimals, so 22.5 travels as "22.500000".
  EXPECT_EQ(valueOf(lastQuery("/v2/location/safe_scope"), "latitude"), "22.500000");
  EXPECT_EQ(routes->childrenOf(user.userId), std::vector<std::int64_t>{7}) << "bound 7 and 8, then unbound 8";
}

TEST_F(SVCPOutPutTest, RepliesCarryTheServicesData) {
  // The binding is made on the server itself, so the reply shows stored data and does not depend
  // on the bind operation.
  routes->bind(user.userId, 7);
  const rt::Json children = run([&](auto& o, auto c, auto f) { o.getBindChirenByUserId(static_cast<int>(user.userId), c, f); });
  EXPECT_EQ(children["data"], rt::Json::array({7}));
  // The value goes out under the key "distance" and comes back as "radius": 300 in, 300 out.
  run([&](auto& o, auto c, auto f) { o.setSafeRegion(static_cast<int>(user.userId), 7, 22.54, 114.056, 300, c, f); });
  const rt::Json drawn = run([&](auto& o, auto c, auto f) { o.getSafeRegion(static_cast<int>(user.userId), 0, c, f); });
  ASSERT_EQ(drawn["data"].size(), 1u);
  EXPECT_EQ(drawn["data"][0]["radius"], 300);
  EXPECT_EQ(drawn["data"][0]["childUserId"], 7);
  // Another user's id with this user's token is refused.
  const rt::Json refused = run([&](auto& o, auto c, auto f) { o.getBindChirenByUserId(static_cast<int>(user.userId) + 1, c, f); });
  // The refusal is an ordinary reply whose ret is not zero; run has already checked that the
  // failure callback stayed silent. A reply without ret reads as 0 here and so fails the test.
  EXPECT_NE(refused.value("ret", 0), 0);
}

TEST_F(SVCPOutPutTest, OneObjectHandsBothRepliesToItsLatestCallbacks) {
  auto output = SVCPOutPut::create();
  int first = 0, second = 0;
  const int me = static_cast<int>(user.userId);
  output->getBindChirenByUserId(me, [&](const std::string&) { ++first; }, nullptr);
  // The second call replaces the callbacks while the first request is still open, so both replies
  // go to the later one and its count reaches 2. A caller who needs the replies apart must use one
  // object per request.
  output->getBindParentByUserId(me, [&](const std::string&) { ++second; }, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return second == 2; }));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(valueOf(lastQuery("/v2/location/get_bind_parent"), "a"), std::to_string(output->a()))
      << "the object's one random number, signed";
}

TEST_F(SVCPOutPutTest, AConnectionErrorReachesTheFailureCallbackOnly) {
  auto output = SVCPOutPut::create();
  // The server is stopped before the request is made, so the connection itself fails and no reply
  // with an error code can arrive.
  server->stop();
  bool completed = false;
  std::optional<rt::Status> error;
  output->getMapSetting(1, [&](const std::string&) { completed = true; }, [&](const rt::Status& e) { error = e; });
  ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }));
  EXPECT_FALSE(completed);
}

// The service's signed queries through the one builder: its client id and
// fixed address, "termType" as its common tail spells it, raw values in the
// tail (the GET helper escapes the address) and escaped ones in the upload keys.
TEST(LocationApiQueries, KeepTheServicesExactFormats) {
  // The ampersand in the token makes the difference visible: the tail keeps "T&1", and the escaped
  // form turns it into "T%261". Escaping in the tail as well would have the GET helper escape the
  // percent sign again and send "T%25261".
  EXPECT_EQ(LocationApi::commonTail("T&1", "O"),
            "termType=2&access_token=T&1&openid=O&client_id=100018&clientip=192.168.1.10&oauth_version=2.0&scope=all");
  EXPECT_EQ(LocationApi::escapedOAuthKeys("T&1", "O"),
            "access_token=T%261&openid=O&client_id=100018&clientip=192.168.1.10&oauth_version=2.0&scope=all");
}

}  // namespace
