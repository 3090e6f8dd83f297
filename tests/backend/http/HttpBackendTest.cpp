/*
 * Drives a locally started backend through real sockets and checks its replies, its request log
 * and the way it stops. The fixture starts a server and adds one user, whose tokens the helpers
 * turn into OAuth queries; a test then registers its routes, data or faults before it sends
 * requests. The tests about holding and stopping run a client in a second thread and wait until
 * the log shows its request, because a clear() or stop() that came sooner would prove nothing.
 * Tests that need their own configuration or no user start a server themselves, and the last one
 * uses the fault rules without a server.
 */
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EnglishRoutes.h"
#include "tools/backend/http/routes/PictureRoutes.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

using backend::ApiCall;
using backend::ApiReply;
using backend::HttpBackend;
using backend::HttpFault;
using backend::HttpFaults;

// Waits for what server threads do, bounded in real time.
bool waitUntil(const std::function<bool()>& done) {
  // The condition is tested before the deadline, so one that already holds succeeds however late
  // the thread gets to run. The steady clock keeps changes of the system time from stretching or
  // cutting the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// GoogleTest builds a new fixture object for each test, so routes, faults, log entries and stored
// users do not carry over from one test to the next. Log sizes and fault counts can therefore be
// compared with exact numbers.
class HttpBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = HttpBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    server = std::move(started.value());
    backend::BackendUser seed;
    seed.realName = "李雷";
    seed.password = "abc123";
    seed.schools = rt::Json::array({{{"schoolId", "7"}, {"schoolName", "一中"}, {"classList", rt::Json::array()}}});
    // The returned user is kept and not the seed, since the requests need the id, open id and
    // access token, which the seed leaves unset.
    user = server->data().addUser(seed);
  }

  // The read timeout makes a reply that never comes fail the test after ten seconds and not hang
  // it.
  httplib::Client client(int port) const {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(10, 0);
    return c;
  }
  // A complete set of fields that the API accepts; tests for refusals start from it and change
  // what they need.
  httplib::Params apiOAuth() const {
    return {{"client_id", "100018"}, {"access_token", user.accessToken}, {"termtype", "2"},
            {"scope", "all"},        {"oauth_version", "2.0"},          {"openid", user.openId}};
  }
  static std::string withQuery(const std::string& path, const httplib::Params& params) {
    return httplib::append_query_params(path, params);
  }
  // A missing reply is recorded as a failure and becomes null. A body that does not parse becomes
  // a string holding that body, so the comparison that then fails also shows what the server sent.
  static rt::Json json(const httplib::Result& result) {
    EXPECT_TRUE(result) << "no reply";
    if (!result) return nullptr;
    return rt::parseJson(result->body).value_or(rt::Json("not JSON: " + result->body));
  }

  std::unique_ptr<HttpBackend> server;
  backend::BackendUser user;
};

// Each pass sends a query that is right except for one field, which is either wrong or left out,
// and expects the refusal to name that field in quotes.
TEST_F(HttpBackendTest, ApiRoutesCheckEveryOAuthField) {
  struct Case {
    std::string field;
    std::optional<std::string> value;  // nullopt: left out
  };
  const Case cases[] = {
      {"client_id", std::nullopt}, {"client_id", "1"},          {"access_token", std::nullopt},
      {"access_token", "forged"},  {"termtype", "1"},            {"termtype", std::nullopt},
      {"scope", "some"},           {"oauth_version", "1.0"},     {"openid", "someone-else"},
      {"openid", std::nullopt},
  };
  auto api = client(server->endpoints().apiPort);
  for (const auto& c : cases) {
    httplib::Params params;
    for (const auto& [key, value] : apiOAuth()) {
      // The parameters are a multimap, so emplacing a second value would add to the right one and
      // not replace it. The field under test is therefore skipped here and added afterwards only
      // if the case has a value.
      if (key != c.field) params.emplace(key, value);
    }
    if (c.value) params.emplace(c.field, *c.value);
    const rt::Json reply = json(api.Get(withQuery("/v2/comp/myschool", params)));
    EXPECT_EQ(reply["errcode"], backend::kErrcodeUnauthorized) << c.field;
    EXPECT_EQ(reply["ret"], 1) << c.field;
    EXPECT_NE(reply["msg"].get<std::string>().find("\"" + c.field + "\""), std::string::npos) << reply.dump();
  }
  // The unchanged query succeeds, which shows that the refusals above came from the one altered
  // field.
  const rt::Json ok = json(api.Get(withQuery("/v2/comp/myschool", apiOAuth())));
  EXPECT_EQ(ok, (rt::Json{{"ret", 0}, {"errcode", 0}, {"msg", ""}, {"data", user.schools}}));
}

TEST_F(HttpBackendTest, TokensOfAnotherIssuerNameTheirUser) {
  // The check answers with a user id for a single pair of open id and token, and with nothing
  // otherwise; the request then runs as that user, whose schools come back.
  server->data().setSessionCheck([&](const std::string& clientId, const std::string& openId,
                                     const std::string& token) -> std::optional<std::int64_t> {
    if (clientId == "100018" && openId == "im-open" && token == "im-token") return user.userId;
    return std::nullopt;
  });
  auto api = client(server->endpoints().apiPort);
  httplib::Params params = apiOAuth();
  // Erased first because the parameters are a multimap and would otherwise carry both the old and
  // the new value.
  params.erase("openid");
  params.erase("access_token");
  params.emplace("openid", "im-open");
  params.emplace("access_token", "im-token");
  EXPECT_EQ(json(api.Get(withQuery("/v2/comp/myschool", params)))["data"], user.schools);
  EXPECT_EQ(json(api.Get(withQuery("/v2/comp/myschool", apiOAuth())))["errcode"], 0) << "stored tokens still work";
  // A foreign token with the user's own open id matches neither the stored pair nor the check, so
  // it is refused although each half is known.
  params.erase("openid");
  params.emplace("openid", user.openId);
  EXPECT_EQ(json(api.Get(withQuery("/v2/comp/myschool", params)))["errcode"], backend::kErrcodeUnauthorized);
}

TEST_F(HttpBackendTest, NewApiRouteIsOneLineAndTheLogShowsTheRequest) {
  server->addApiRoute("POST", "/v2/friends/delete", [](ApiCall& call) {
    return ApiReply::ok({{"who", call.user->userId}, {"friend", call.http.param("frienduserid").value_or("")}});
  });
  // The final false switches off the OAuth check, so the bare request below reaches the handler.
  server->addApiRoute("GET", "/open", [](ApiCall&) { return ApiReply::failure(405, "closed today"); }, false);

  auto api = client(server->endpoints().apiPort);
  // The OAuth fields travel in the query and the friend's id in the form body; the handler gets
  // the user from the former and the parameter from the latter.
  const rt::Json reply =
      json(api.Post(withQuery("/v2/friends/delete", apiOAuth()), httplib::Params{{"frienduserid", "42"}}));
  EXPECT_EQ(reply["data"], (rt::Json{{"who", user.userId}, {"friend", "42"}}));
  EXPECT_EQ(json(api.Get("/open")), (rt::Json{{"ret", 1}, {"errcode", 405}, {"msg", "closed today"}, {"data", nullptr}}));

  const auto logged = server->log().entriesFor("/v2/friends/delete");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].service, "api");
  EXPECT_EQ(logged[0].method, "POST");
  EXPECT_EQ(logged[0].queryValue("termtype"), "2");
  // An exact comparison: the log keeps form and query apart, so no OAuth field may turn up among
  // the form fields.
  EXPECT_EQ(logged[0].form, (backend::HttpFields{{"frienduserid", "42"}}));
  EXPECT_EQ(logged[0].header("Content-Type"), "application/x-www-form-urlencoded");
}

// Two areas' stand-ins knowing one endpoint: the one installed last serves it,
// for its method only.
TEST_F(HttpBackendTest, ARouteRegisteredAgainIsServedByTheLaterHandler) {
  // A route is identified by method and path together. The third registration takes over from the
  // first, while the POST handler between them stays in place.
  server->addApiRoute("GET", "/shared", [](ApiCall&) { return ApiReply::ok("first"); }, false);
  server->addApiRoute("POST", "/shared", [](ApiCall&) { return ApiReply::ok("post"); }, false);
  server->addApiRoute("GET", "/shared", [](ApiCall&) { return ApiReply::ok("second"); }, false);
  auto api = client(server->endpoints().apiPort);
  EXPECT_EQ(json(api.Get("/shared"))["data"], "second");
  EXPECT_EQ(json(api.Post("/shared", httplib::Params{}))["data"], "post");
}

// The English module takes its own tokens and those the platform's login
// issued to an account it knows; any other pair is refused.
TEST_F(HttpBackendTest, TheEnglishModuleTakesItsOwnAndThePlatformsTokens) {
  auto english = backend::EnglishRoutes::install(*server);
  backend::EnglishRoutes::Account account;
  // The account shares the platform user's id, so both kinds of token lead to the same stored data
  // and the same work time of 60.
  account.userId = user.userId;
  account.userName = "lilei";
  account.password = "abc123";
  account.schoolId = 7;
  const auto own = english->addAccount(account);
  english->setData("/v2/common/get_usertimerank", user.userId, {{"workTime", 60}});
  auto api = client(server->endpoints().apiPort);
  auto ask = [&](const std::string& token, const std::string& openId) {
    return json(api.Get(withQuery("/v2/common/get_usertimerank",
                                  {{"client_id", "100018"}, {"clientip", "127.0.0.1"}, {"access_token", token},
                                   {"openid", openId}, {"oauth_version", "2.a"}, {"scope", "all"}})));
  };
  struct Case {
    std::string token, openId;
    bool served;
  };
  // The token and open id must belong together: the third case joins a valid platform token to the
  // module's open id, and the fourth an unknown token to a valid open id.
  for (const auto& [token, openId, served] : std::vector<Case>{{own.accessToken, own.openId, true},
                                                              {user.accessToken, user.openId, true},
                                                              {user.accessToken, own.openId, false},
                                                              {"nothing", user.openId, false}}) {
    const rt::Json reply = ask(token, openId);
    // A reply without an errcode reads as -1 and so counts as refused, not as served.
    EXPECT_EQ(reply.value("errcode", -1) == 0, served) << token << " " << openId << ": " << reply.dump();
    if (served) {
      EXPECT_EQ(reply["data"]["workTime"], 60);
    }
  }
}

// Follows one picture through three services: the upload port stores it, the image port serves it,
// and the API port records its address in the user's profile.
TEST_F(HttpBackendTest, AvatarUploadSetAndReadBack) {
  const auto& endpoints = server->endpoints();
  const httplib::Params fileOAuth{{"client_id", "100018"}, {"openid", user.openId}, {"access_token", user.accessToken},
                                  {"scope", "all"}, {"oauth_version", "2.0"}};
  // The length is given because the constructor takes it as a byte count: 1 for the escape, 3 for
  // PNG, then 1 + 7 + 1 + 5 makes 18. The bytes are no decodable image, so the test relies on the
  // server storing them as they come.
  const std::string picture("\x89PNG picture bytes", 18);
  auto upload = client(endpoints.uploadPort);
  const rt::Json uploaded = json(upload.Post(withQuery("/uploadheadimage", fileOAuth), picture, "image/png"));
  ASSERT_EQ(uploaded["result"], 0) << uploaded.dump();
  const std::string key = uploaded["filekey"];

  // The directory is the digest of the user id and the file name starts with the key from the
  // upload, so the path can be built only after the upload has answered. The body is expected
  // unchanged despite the size in the name.
  const std::string imagePath = "/headimage/" + rt::md5Hex(std::to_string(user.userId), true) + "/" + key + "_50x50.png";
  auto image = client(endpoints.imagePort).Get(imagePath);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
  EXPECT_EQ(image->body, picture);
  EXPECT_EQ(client(endpoints.imagePort).Get("/headimage/X/none_50x50.png")->status, 404);

  auto api = client(endpoints.apiPort);
  const std::string avatarURL = endpoints.imageBaseURL() + imagePath;
  const rt::Json set = json(api.Post(withQuery("/v2/user/set_info", apiOAuth()), httplib::Params{{"avatar", avatarURL}}));
  EXPECT_EQ(set["ret"], 0);
  EXPECT_EQ(set["error"], 0);
  httplib::Params readBack = apiOAuth();
  readBack.emplace("userId", std::to_string(user.userId));
  const rt::Json info = json(api.Get(withQuery("/v2/user/get_info", readBack)));
  EXPECT_EQ(info["error"], 0);
  EXPECT_EQ(info["data"]["avatar"], avatarURL);
  // Setting the avatar must leave the other profile fields as they were.
  EXPECT_EQ(info["data"]["realName"], "李雷");

  // The same upload without an open id and token must give a result other than zero.
  const rt::Json refused =
      json(upload.Post(withQuery("/uploadheadimage", httplib::Params{{"scope", "all"}}), picture, "image/png"));
  EXPECT_NE(refused["result"], 0);
}

// The signature covers name, sex, password and salt, so a code made for one set of values is no
// use for another.
TEST_F(HttpBackendTest, RegistrationChecksTheSignature) {
  auto registration = client(server->endpoints().registrationPort);
  const std::string code = HttpBackend::registrationCode("韩梅梅", "0", "pass1234", server->registrationSalt());
  // Rebuilds the code by hand, joining the values with underscores and hashing twice, to pin the
  // format as well as the helper. The server was started without a configured salt, so the default
  // applies.
  EXPECT_EQ(code, rt::md5Hex(rt::md5Hex(std::string("韩梅梅_0_pass1234_") + HttpBackend::kDefaultRegistrationSalt)));

  const rt::Json made = json(registration.Post(
      "/Register/RegisterUser", httplib::Params{{"realName", "韩梅梅"}, {"sex", "0"}, {"passWd", "pass1234"}, {"code", code}}));
  ASSERT_EQ(made["errcode"], 0) << made.dump();
  EXPECT_EQ(made["data"]["userName"], "韩梅梅");
  // Looked up by the id from the reply, which shows that the account was really stored and not
  // just echoed.
  const auto stored = server->data().user(made["data"]["userId"].get<std::int64_t>());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->password, "pass1234");
  EXPECT_EQ(stored->sex, 0);

  // Only the sex differs from the accepted request, 1 in place of 0, while the code is still the
  // one made for 0.
  const rt::Json forged = json(registration.Post(
      "/Register/RegisterUser", httplib::Params{{"realName", "韩梅梅"}, {"sex", "1"}, {"passWd", "pass1234"}, {"code", code}}));
  EXPECT_NE(forged["errcode"], 0);
}

TEST_F(HttpBackendTest, ResourcesServeRangesAndWantTheOAuthQuery) {
  server->putResource("/voice/v.mp3", "0123456789");
  const httplib::Params oauth{{"client_id", "100018"}, {"access_token", user.accessToken}, {"scope", "all"},
                              {"oauth_version", "2.0"}, {"openid", user.openId}};
  auto resources = client(server->endpoints().resourcePort);
  struct Case {
    std::string range;
    int status;
    std::string body;
    std::string contentRange;
  };
  // The resource has ten bytes, at offsets 0 to 9, and both ends of a range are included: 2-5
  // gives four bytes. A range of -3 means the last three, 7 to 9. A start of 10 is already past
  // the end, so it gets 416 and the bare size.
  const Case cases[] = {
      {"", 200, "0123456789", ""},
      {"bytes=4-", 206, "456789", "bytes 4-9/10"},
      {"bytes=2-5", 206, "2345", "bytes 2-5/10"},
      {"bytes=-3", 206, "789", "bytes 7-9/10"},
      {"bytes=10-", 416, "", "bytes */10"},
  };
  for (const auto& c : cases) {
    httplib::Headers headers;
    // The first case sends no Range header at all, because an empty one would not be the same as a
    // plain request.
    if (!c.range.empty()) headers.emplace("Range", c.range);
    auto reply = resources.Get(withQuery("/voice/v.mp3", oauth), headers);
    ASSERT_TRUE(reply) << c.range;
    EXPECT_EQ(reply->status, c.status) << c.range;
    EXPECT_EQ(reply->body, c.body) << c.range;
    EXPECT_EQ(reply->get_header_value("Content-Range"), c.contentRange) << c.range;
  }
  // If the range were applied to the error body, "Not Found" would arrive as "t Found".
  auto missing = resources.Get(withQuery("/voice/none.mp3", oauth), httplib::Headers{{"Range", "bytes=2-"}});
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body, "Not Found") << "an error reply is not cut by the range";
  EXPECT_EQ(resources.Get("/voice/v.mp3")->status, 401);
}

// Several parts of the demo install the picture route; the later install
// must not hide what the earlier one put. Pictures are loaded as their
// addresses are given, without an OAuth query.
TEST_F(HttpBackendTest, PicturesOfEveryInstallAreServedWithoutAQuery) {
  auto first = backend::PictureRoutes::install(*server);
  const std::string early = first->putPicture("space/1/1.png", "early");
  auto second = backend::PictureRoutes::install(*server);
  const std::string late = second->putPicture("class-circle/robot.png", "late");
  const std::string base = server->endpoints().imageBaseURL();
  // The paths below are cut off by the length of the base, so both addresses have to begin with
  // it.
  ASSERT_TRUE(early.starts_with(base)) << early;
  auto images = client(server->endpoints().imagePort);
  const std::pair<std::string, std::string> served[] = {{early, "early"}, {late, "late"}};
  for (const auto& [address, body] : served) {
    auto reply = images.Get(address.substr(base.size()));
    ASSERT_TRUE(reply) << address;
    EXPECT_EQ(reply->status, 200) << address;
    EXPECT_EQ(reply->body, body) << address;
  }
  // The picture was put through the first install and is removed through the second, so the two
  // must work on the same store.
  second->removePicture("space/1/1.png");
  EXPECT_EQ(images.Get(early.substr(base.size()))->status, 404) << "a removed picture is gone for every install";
}

TEST_F(HttpBackendTest, FaultsApplyToTheirPathForTheirCount) {
  server->addApiRoute("GET", "/ping", [](ApiCall&) { return ApiReply::ok("pong"); }, false);
  server->addApiRoute("GET", "/other", [](ApiCall&) { return ApiReply::ok("other"); }, false);
  // The count is used up only by requests for this path: /other passes untouched, two pings fail,
  // and the third gets its normal reply.
  server->faults().inject(HttpFault::Status500, "/ping", 2);
  auto api = client(server->endpoints().apiPort);
  EXPECT_EQ(api.Get("/other")->status, 200);
  EXPECT_EQ(api.Get("/ping")->status, 500);
  EXPECT_EQ(api.Get("/ping")->status, 500);
  EXPECT_EQ(json(api.Get("/ping"))["data"], "pong");

  // Without a path or a count the fault hits both routes and goes on until clear() below.
  server->faults().inject(HttpFault::MalformedJson);
  EXPECT_FALSE(rt::parseJson(api.Get("/other")->body));
  EXPECT_FALSE(rt::parseJson(api.Get("/ping")->body));
  server->faults().clear();
  server->faults().inject(HttpFault::MissingEnvelope, "/ping", 1);
  EXPECT_FALSE(json(api.Get("/ping")).contains("errcode"));
  // The client gets no reply at all here, so the result itself is false and there is no status to
  // look at.
  server->faults().inject(HttpFault::ResetConnection, "/ping", HttpFaults::kUntilCleared);
  auto reset = api.Get("/ping");
  EXPECT_FALSE(reset) << "a reply came through a reset connection";
  // Two status errors, two malformed replies, one missing envelope and one reset make six; the
  // clear() in between does not set the counter back.
  EXPECT_EQ(server->faults().applied(), 6);
}

TEST_F(HttpBackendTest, HeldRequestIsReleasedByClearAndByStop) {
  server->addApiRoute("GET", "/ping", [](ApiCall&) { return ApiReply::ok("pong"); }, false);
  // Ten minutes is far beyond the client's ten-second read timeout, so status 200 can arrive only
  // if clear() ends the delay early.
  server->faults().inject(HttpFault::Delay, "/ping", HttpFaults::kUntilCleared, std::chrono::minutes(10));
  const int port = server->endpoints().apiPort;
  // Written by the client thread and read after join(), which orders the two accesses, so it needs
  // no atomic.
  int clearedStatus = 0;
  std::thread first([&] {
    auto reply = client(port).Get("/ping");
    clearedStatus = reply ? reply->status : -1;
  });
  // A clear() before the request arrived would remove the rule unused, and the request would
  // succeed without having been held.
  ASSERT_TRUE(waitUntil([&] { return server->log().size() == 1; }));
  server->faults().clear();
  first.join();
  EXPECT_EQ(clearedStatus, 200);

  // The clear() above removed the earlier rule, so the second half needs a new one.
  server->faults().inject(HttpFault::Delay, "/ping", HttpFaults::kUntilCleared, std::chrono::minutes(10));
  std::thread second([&] { client(port).Get("/ping"); });
  // The log keeps the first request too, hence two entries.
  ASSERT_TRUE(waitUntil([&] { return server->log().size() == 2; }));
  server->stop();  // a held request would keep stop() for ten minutes
  second.join();
}

// Starts its own servers because keep-alive is part of the configuration passed to start().
TEST(HttpBackendKeepAliveTest, ConnectionsAreKeptAsAskedAndAnIdleOneDoesNotDelayStop) {
  struct Case {
    bool keepAlive;
    const char* connection;  // the reply's Connection header, "" when it has none
  };
  for (const Case& c : {Case{true, ""}, Case{false, "close"}}) {
    SCOPED_TRACE(c.keepAlive ? "kept alive" : "closed after each reply");
    HttpBackend::Config config;
    config.keepAlive = c.keepAlive;
    auto started = HttpBackend::start(config);
    ASSERT_TRUE(started.ok()) << started.status().toString();
    auto server = std::move(started.value());
    server->addApiRoute("GET", "/ping", [](ApiCall&) { return ApiReply::ok("pong"); }, false);
    httplib::Client client("127.0.0.1", server->endpoints().apiPort);
    // The client asks for a kept connection in both cases, so the difference in the replies comes
    // from the server's setting.
    client.set_keep_alive(true);
    client.set_read_timeout(10, 0);
    // The second request shows that the server goes on answering, over the kept connection or
    // after it has closed the first.
    for (int i = 0; i < 2; ++i) {
      auto reply = client.Get("/ping");
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->status, 200);
      EXPECT_EQ(reply->get_header_value("Connection"), c.connection);
    }
    // The client still holds its connection, idle: the server ends it at
    // once, so stop() never waits out its grace and cuts it (which it logs).
    std::mutex linesMutex;
    std::vector<std::string> lines;
    const auto level = rt::Log::level();
    // The level is lowered or raised to Info for the time of stop() and put back afterwards, since
    // the log is shared by the whole process.
    rt::Log::setLevel(rt::Log::Level::Info);
    // Lines may come from server threads, so the list is guarded by the mutex.
    rt::Log::setObserver([&](rt::Log::Level, const std::string& line) {
      std::lock_guard lock(linesMutex);
      lines.push_back(line);
    });
    server->stop();
    // Flushed while the observer is still set, so that lines written during stop() reach it. The
    // observer is removed before the list and mutex it refers to go out of scope.
    rt::Log::flush();
    rt::Log::setObserver({});
    rt::Log::setLevel(level);
    std::lock_guard lock(linesMutex);
    for (const auto& line : lines) EXPECT_EQ(line.find("its connection is cut"), std::string::npos) << line;
  }
}

// A client reading a large reply slowly, never slowly enough for a write to
// time out, would hold stop() for as long as it reads; stop() cuts it.
TEST(HttpBackendStopTest, AReplyReadSlowlyDoesNotHoldStop) {
  auto started = HttpBackend::start();
  ASSERT_TRUE(started.ok()) << started.status().toString();
  auto server = std::move(started.value());
  // Registered on the service itself, so the reply is raw bytes. 32 << 20 is 33,554,432 bytes, or
  // 1024 reads of 32 KiB, which leaves the server still writing when stop() is called.
  server->api().route("GET", "/large", [](const backend::HttpCall&) {
    return backend::HttpReply::bytes(std::string(32u << 20, 'x'), "text/plain");
  });
  // A plain socket is used because the test has to set the pace of reading itself.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server->endpoints().apiPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string request = "GET /large HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_EQ(::send(socket, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  // 32 KiB every 50 ms while the connection lasts, for 20 s at most: the
  // writes keep going (none waits long enough to time out), and the whole
  // reply would take 50 s. A stop() held by the reading returns only after
  // the reader gives up; one that cuts the connection returns while it still
  // reads, however slowly the machine runs.
  std::atomic<bool> gaveUp{false};
  // MSG_WAITALL fills the whole buffer before returning, which keeps the pace at 32 KiB a turn.
  // When the server ends the connection, recv() gives zero or an error and the loop ends with the
  // flag still false.
  std::thread reader([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<char> buffer(32 * 1024);
    while (::recv(socket, buffer.data(), buffer.size(), MSG_WAITALL) > 0) {
      // Checked only after data has arrived, so the flag means that the server was still sending
      // when time ran out.
      if (std::chrono::steady_clock::now() >= deadline) {
        gaveUp = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  // Waits for the request to be logged, so that stop() finds it under way.
  ASSERT_TRUE(waitUntil([&] { return server->log().size() == 1; }));
  server->stop();
  // Copied as soon as stop() returns; the reader could still reach its deadline later, which would
  // say nothing about stop().
  const bool stopWaitedForTheReader = gaveUp;
  ::shutdown(socket, SHUT_RDWR);  // ends the reader if stop() left the connection open
  // Joined before the descriptor is closed, so the reader does not call recv() on a closed or
  // reused number.
  reader.join();
  ::close(socket);
  EXPECT_FALSE(stopWaitedForTheReader) << "stop() returned only after the client stopped reading";
}

// Calls take(), clear() and hold() one after the other in a single thread, which fixes the order
// that would otherwise depend on timing.
TEST(HttpFaultsTest, AClearBetweenTakingAndHoldingStillReleases) {
  // The server takes the rule, then holds; a clear() in between must not be
  // missed, or the request would wait out its whole delay.
  HttpFaults faults;
  faults.inject(HttpFault::Delay, "/ping", HttpFaults::kUntilCleared, std::chrono::minutes(10));
  // The taken rule is a copy of its own and survives the clear(), so hold() can still tell that a
  // clear came after it was taken.
  const auto rule = faults.take("/ping");
  ASSERT_TRUE(rule.has_value());
  faults.clear();
  // True means released by a clear; without that, this call would last ten minutes.
  EXPECT_TRUE(faults.hold(*rule));

  // A rule taken after the clear is held until the next one.
  faults.inject(HttpFault::Delay, "/ping", HttpFaults::kUntilCleared, std::chrono::milliseconds(1));
  // The delay is now one millisecond, so hold() comes back by itself and its false result says the
  // delay ran out. The earlier clear() must not count for this rule.
  const auto later = faults.take("/ping");
  ASSERT_TRUE(later.has_value());
  EXPECT_FALSE(faults.hold(*later)) << "released early without a clear";
}

}  // namespace
