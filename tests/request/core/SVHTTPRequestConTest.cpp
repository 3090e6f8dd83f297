/*
 * Drives SVHTTPRequestCon against a local back-end and checks both ends: what the delegate hears
 * and what the server logged. A test sends by numeric request type, pumps the main queue until the
 * expected number of answers has come, and then compares. The token and openid come from the
 * shared SVKPManager, so a test signs in before it sends what the server should accept. Later
 * tests subclass the controller to replace its handle, its analyser, its result processing or its
 * cache delegate.
 */
#include "foundation/session/UserSession.h"
#include "request/core/SVHTTPRequestCon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/FoundationRegistry.h"
#include "foundation/files/SVHLogFile.h"
#include "foundation/model/account/SVModelUser.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "platform/net/http/HttpError.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "request/core/SVRequestConnection.h"
#include "request/session/SVUserController.h"
#include "tests/request/RequestTestSupport.h"

namespace request_test {
namespace {

using backend::HttpFault;
using backend::HttpFaults;

constexpr std::int32_t kUserInfoType = 101;  // GET /v2/user/get_info_base
constexpr std::int32_t kMeInfoType = 107;    // POST /v2/user/get_info_base
constexpr std::int32_t kSetInfoType = 10;    // POST /v2/user/set_info
constexpr std::int32_t kSchoolType = 102;    // GET /v2/comp/myschool
// Types 101 and 107 share this path, so one fault on it can hold a GET and a POST together.
const char* const kUserInfoPath = "/v2/user/get_info_base";

// The fixture owns the delegate and lends it to every controller a test makes, so answers are
// counted across controllers.
class SVHTTPRequestConTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    controller = SVHTTPRequestCon::create();
    delegate = std::make_shared<RecordingRequestDelegate>();
    controller->setDelegate(delegate);
  }

  // Pumps until the delegate has heard `count` answers, then runs whatever
  // the main queue still holds, so that a late extra answer would show.
  void waitForAnswers(std::size_t count) {
    // A failed assertion leaves only this helper, not the calling test, so callers check the size
    // again or use at() before they read an answer.
    ASSERT_TRUE(pumpUntil([&] { return delegate->answers.size() >= count; }))
        << "heard " << delegate->answers.size() << " of " << count;
    rt::RunLoop::main().drain();
  }
  // A request that must succeed; the answers heard so far must not grow by more than it.
  void expectControlRequestSucceeds() {
    // Counting from here also catches a late second answer to an earlier request: with one answer
    // heard before, exactly two must stand afterwards.
    const std::size_t before = delegate->answers.size();
    ASSERT_TRUE(controller->doGetRequest(nullptr, AnswerClass::dictionary(), kSchoolType, "control"));
    waitForAnswers(before + 1);
    ASSERT_EQ(delegate->answers.size(), before + 1);
    EXPECT_TRUE(delegate->answers.back().finished);
  }
  static std::string requestLogText() {
    // Flushed first, so that lines still waiting to be written are in the file when it is read.
    SVHLogFile::flush();
    std::ifstream file(*SVHLogFile().filePath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::shared_ptr<SVHTTPRequestCon> controller;
  std::shared_ptr<RecordingRequestDelegate> delegate;
};

TEST_F(SVHTTPRequestConTest, GetDecodesTheModelAndCarriesTheSessionQuery) {
  signIn();
  const rt::Json userInfo{{"screen", "me"}};
  ASSERT_TRUE(controller->doGetRequest({{"userId", std::to_string(user.userId)}},
                                       AnswerClass::of<SVModelUserInfo>(), kUserInfoType, userInfo));
  waitForAnswers(1);
  ASSERT_EQ(delegate->answers.size(), 1u);
  const Answer& answer = delegate->answers[0];
  ASSERT_TRUE(answer.finished) << (answer.error ? answer.error->domain() : "no error");
  EXPECT_TRUE(answer.onMainThread);
  EXPECT_EQ(answer.userInfo, userInfo);
  EXPECT_EQ(answer.request->type(), kUserInfoType);
  auto model = answer.result.objectAs<SVModelUserInfo>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->realName, "李雷");
  // Shared pointers compare by address, so the controller must keep the very object it handed to
  // the delegate, not an equal copy.
  EXPECT_EQ(controller->dataSouces().object(), model);

  const auto logged = server->log().entriesFor(kUserInfoPath);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].method, "GET");
  // Seven fields: the caller's userId and six that the controller adds for the session. client_id
  // is the kClientId registered in the fixture's set-up.
  EXPECT_EQ(logged[0].query, (backend::HttpFields{{"userId", std::to_string(user.userId)},
                                                  {"client_id", "100018"},
                                                  {"access_token", user.accessToken},
                                                  {"termtype", "2"},
                                                  {"scope", "all"},
                                                  {"oauth_version", "2.0"},
                                                  {"openid", user.openId}}));
  // Counted as well as compared, because a second User-Agent line would not show in the value
  // alone.
  EXPECT_EQ(logged[0].headerCount("User-Agent"), 1u);
  EXPECT_EQ(logged[0].header("User-Agent"), SVRequestController::kUserAgent);

  const std::string log = requestLogText();
  // The log line keeps the full address and the start of the query, so only the token's value may
  // be missing from it.
  EXPECT_NE(log.find("https-->:" + server->endpoints().apiBaseURL() + kUserInfoPath + "?userId="), std::string::npos);
  EXPECT_EQ(log.find(user.accessToken), std::string::npos) << "the token is masked in the request log";
}

TEST_F(SVHTTPRequestConTest, PostSendsTheFormWithTheOAuthQuery) {
  signIn();
  ASSERT_TRUE(controller->doPostRequest({{"sign", "今天"}, {"age", 12}}, AnswerClass::dictionary(), kSetInfoType));
  waitForAnswers(1);
  ASSERT_TRUE(delegate->answers.at(0).finished);
  EXPECT_EQ(delegate->answers[0].result.dictionary()["data"]["sign"], "今天");
  // No userInfo was passed, and the delegate receives a JSON null for it.
  EXPECT_TRUE(delegate->answers[0].userInfo.is_null());

  const auto logged = server->log().entriesFor("/v2/user/set_info");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].method, "POST");
  // The number 12 travels as the text "12", since form fields are strings.
  EXPECT_EQ(logged[0].form, (backend::HttpFields{{"sign", "今天"}, {"age", "12"}}));
  EXPECT_EQ(logged[0].queryValue("openid"), user.openId);
  // Only the six session fields are in the query; the caller's parameters go in the form, whereas
  // a GET puts both in the query.
  EXPECT_EQ(logged[0].query.size(), 6u);
  EXPECT_EQ(logged[0].headerCount("User-Agent"), 1u);
  // This POST may take 60 seconds, while the time-out test below sees a GET expire at about 30.
  EXPECT_EQ(delegate->answers[0].request->timeOutSeconds(), 60);
}

// Query values used to be joined unescaped, so "&", "=" or a space split or
// broke the request; every key and value now arrives whole.
TEST_F(SVHTTPRequestConTest, ReservedCharactersInValuesArriveWhole) {
  backend::BackendUser odd;
  odd.userName = "odd";
  // The token and open id hold reserved characters too, so the session's part of the query is
  // tested along with the caller's.
  odd.accessToken = "tok&en=+1 %";
  odd.openId = "open id?&x=1";
  // The server has to know this user, or it would refuse the token and no answer would be a
  // finished one.
  odd = server->data().addUser(odd);
  auto manager = SVKPManager::sharedInstance();
  manager->setAccessToken(odd.accessToken);
  manager->setOpenID(odd.openId);

  // Unescaped, "k=v&userId=1" would split into q and userId and make eight query fields instead of
  // seven.
  const std::string values[] = {"a&b=c", "x y", "100%", "李雷+1", "?/:#", "k=v&userId=1"};
  for (const auto& value : values) {
    // Cleared in each round, so that exactly one GET and one POST are logged per value.
    server->log().clear();
    const std::size_t before = delegate->answers.size();
    ASSERT_TRUE(controller->doGetRequest({{"q", value}}, AnswerClass::dictionary(), kSchoolType));
    ASSERT_TRUE(controller->doPostRequest({{"q", value}}, AnswerClass::dictionary(), kSetInfoType));
    waitForAnswers(before + 2);
    // The two answers may come in either order, so both are checked alike.
    for (std::size_t i = before; i < delegate->answers.size(); ++i) {
      EXPECT_TRUE(delegate->answers[i].finished) << value << ": the stand-in accepted the OAuth query";
    }
    const auto get = server->log().entriesFor("/v2/comp/myschool");
    const auto post = server->log().entriesFor("/v2/user/set_info");
    ASSERT_EQ(get.size(), 1u) << value;
    ASSERT_EQ(post.size(), 1u) << value;
    EXPECT_EQ(get[0].query.size(), 7u) << value;
    EXPECT_EQ(get[0].queryValue("q"), value);
    EXPECT_EQ(post[0].formValue("q"), value);
    EXPECT_EQ(post[0].queryValue("access_token"), odd.accessToken);
    EXPECT_EQ(post[0].queryValue("openid"), odd.openId);
  }
}

TEST_F(SVHTTPRequestConTest, GetWithoutAnyParameterStillEndsWithAQuestionMark) {
  // Nobody has signed in, so not even client_id is added and the address stops right after the
  // question mark.
  ASSERT_TRUE(controller->doGetRequest(nullptr, AnswerClass::dictionary(), kSchoolType));
  waitForAnswers(1);
  const Answer& answer = delegate->answers.at(0);
  EXPECT_EQ(answer.request->url(), server->endpoints().apiBaseURL() + "/v2/comp/myschool?");
  ASSERT_FALSE(answer.finished) << "no token: the stand-in refuses";
  EXPECT_EQ(answer.error->code(), backend::kErrcodeUnauthorized);
}

TEST_F(SVHTTPRequestConTest, PictureParameterAddsTheImageAsHeadimageFile) {
  signIn();
  const auto folder = rt::Home::shared().tmp();
  const std::string picture = (folder / "me.png").string();
  // A real PNG, kept in memory as well so that the upload can be compared byte for byte.
  const std::string bytes = ui::Image::imageWithColor(ui::Color::rgb(1, 0, 0), {4, 4})->pngData().value();
  // The stream is a temporary, so the file is closed and complete when this statement ends.
  std::ofstream(picture, std::ios::binary) << bytes;
  const std::string text = (folder / "me.txt").string();
  std::ofstream(text) << "not a picture";

  struct Case {
    std::string path;
    bool sendsFile;
  };
  // A picture, a file that is no picture, and a path with no file. The request goes out in all
  // three cases with the path as "pic"; only the picture adds an upload, so an unusable path does
  // not fail the request.
  for (const Case& c : {Case{picture, true}, Case{text, false}, Case{(folder / "none.png").string(), false}}) {
    server->log().clear();
    const std::size_t before = delegate->answers.size();
    ASSERT_TRUE(controller->doPostRequest({{"pic", c.path}}, AnswerClass::dictionary(), kSetInfoType));
    waitForAnswers(before + 1);
    const auto logged = server->log().entriesFor("/v2/user/set_info");
    ASSERT_EQ(logged.size(), 1u) << c.path;
    EXPECT_EQ(logged[0].formValue("pic"), c.path);
    const auto* file = logged[0].file("headimage");
    // An assertion, so that the content is compared only when the presence of the file is as
    // expected.
    ASSERT_EQ(file != nullptr, c.sendsFile) << c.path;
    if (file) {
      EXPECT_EQ(file->content, bytes);
    }
  }
}

TEST_F(SVHTTPRequestConTest, NoNetworkFailsBeforeTheSendingOperationReturns) {
  signIn();
  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  // The delegate is called inside this call, before it returns false, so a caller must be ready
  // for the failure while it is still sending.
  EXPECT_FALSE(controller->doGetRequest(nullptr, AnswerClass::dictionary(), kSchoolType, "ui"));
  ASSERT_EQ(delegate->answers.size(), 1u) << "heard synchronously";
  const Answer& answer = delegate->answers[0];
  EXPECT_FALSE(answer.finished);
  // The answer carries neither a connection nor the caller's "ui", so a delegate cannot tell from
  // it which request failed and must cope with a null request.
  EXPECT_EQ(answer.request, nullptr);
  EXPECT_TRUE(answer.userInfo.is_null());
  EXPECT_EQ(answer.error->domain(), "当前网络不可用,请检查你的网络设置。");
  EXPECT_EQ(answer.error->code(), 0);
  // Draining shows that no second answer was queued behind the synchronous one and that nothing
  // was sent.
  rt::RunLoop::main().drain();
  EXPECT_EQ(server->log().size(), 0u);
  EXPECT_EQ(delegate->answers.size(), 1u);
}

TEST_F(SVHTTPRequestConTest, EachFailureKindReachesTheDelegateExactlyOnce) {
  signIn();
  // Type 171 reaches this route and gets a well-formed refusal with its own message and code. Type
  // 118 reaches the one below, whose body is empty.
  server->addApiRoute("GET", "/user/info", [](backend::ApiCall&) { return backend::ApiReply::failure(405, "closed"); });
  server->api().route("GET", "/v2/albums", [](const backend::HttpCall&) {
    return backend::HttpReply::bytes("", "application/json");
  });
  struct Case {
    std::string name;
    std::optional<HttpFault> fault;
    // How many requests the fault hits; 0 where the case relies on a route instead of a fault.
    int times;
    std::int32_t type;
    std::optional<std::string> domain;  // nothing: no error object
    long code;
  };
  // A bad status, malformed JSON and a missing envelope all give the same text and 99999. The
  // server's own refusal keeps its message and code, a broken connection has the transport's
  // domain, and an empty body fails without an error object.
  const Case cases[] = {
      {"status 500", HttpFault::Status500, 1, kSchoolType, "服务器出错", 99999},
      {"malformed JSON", HttpFault::MalformedJson, 1, kSchoolType, "服务器出错", 99999},
      {"missing envelope", HttpFault::MissingEnvelope, 1, kSchoolType, "服务器出错", 99999},
      // libcurl retries once on a fresh connection when a reused one brings nothing back.
      {"reset connection", HttpFault::ResetConnection, HttpFaults::kUntilCleared, kSchoolType,
       net::kHttpRequestErrorDomain, static_cast<long>(net::HttpErrorKind::ConnectionFailure)},
      {"server error", std::nullopt, 0, 171, "closed", 405},
      {"empty body", std::nullopt, 0, 118, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    if (c.fault) server->faults().inject(*c.fault, {}, c.times);
    const std::size_t before = delegate->answers.size();
    ASSERT_TRUE(controller->doGetRequest(nullptr, AnswerClass::dictionary(), c.type, c.name)) << c.name;
    waitForAnswers(before + 1);
    // Must come before the control request, because a fault that lasts until cleared would hit
    // that one too.
    server->faults().clear();
    ASSERT_EQ(delegate->answers.size(), before + 1) << c.name;
    const Answer& answer = delegate->answers.back();
    EXPECT_FALSE(answer.finished) << c.name;
    EXPECT_TRUE(answer.onMainThread) << c.name;
    // The case name doubles as userInfo, which ties the answer to the request of this round.
    EXPECT_EQ(answer.userInfo, c.name);
    ASSERT_EQ(answer.error.has_value(), c.domain.has_value()) << c.name;
    if (c.domain) {
      EXPECT_EQ(answer.error->domain(), *c.domain) << c.name;
      EXPECT_EQ(answer.error->code(), c.code) << c.name;
    }
    // Shows that the controller can still send after this failure and that no second answer to it
    // arrives late.
    expectControlRequestSucceeds();
  }
}

// A time-out is a transport failure: it cancels every other request of the
// controller's queue, which then fails even though the server would answer.
TEST_F(SVHTTPRequestConTest, TimeOutOnTheManualClockCancelsTheRestOfTheQueue) {
  signIn();
  auto& clock = rt::Clock::shared();
  // Time-outs now follow advance() instead of real time, so the test need not wait half a minute.
  clock.setManual(true);
  // Two replies are held back, one for the GET and one for the POST on the same path.
  server->faults().inject(HttpFault::Delay, kUserInfoPath, 2);
  ASSERT_TRUE(controller->doGetRequest(nullptr, AnswerClass::dictionary(), kUserInfoType, "get"));
  ASSERT_TRUE(controller->doPostRequest(nullptr, AnswerClass::dictionary(), kMeInfoType, "post"));
  // Both requests must have reached the server before the clock moves, so that both are truly in
  // flight.
  ASSERT_TRUE(waitForRequests(2));

  // At 29.9 seconds nothing may have expired; the further 0.2 makes 30.1, just past the GET's
  // limit of 30.
  clock.advance(rt::seconds(29.9));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(delegate->answers.empty());
  clock.advance(rt::seconds(0.2));
  waitForAnswers(2);
  ASSERT_EQ(delegate->answers.size(), 2u);
  EXPECT_EQ(delegate->answers[0].userInfo, "get");
  EXPECT_EQ(delegate->answers[0].error->code(), static_cast<long>(net::HttpErrorKind::TimedOut));
  EXPECT_EQ(delegate->answers[1].userInfo, "post");
  // The POST's own time has not run out: it ends as cancelled because the GET's time-out took the
  // rest of the queue with it.
  EXPECT_EQ(delegate->answers[1].error->code(), static_cast<long>(net::HttpErrorKind::Cancelled));

  server->faults().clear();  // the held replies come now and must be dropped
  expectControlRequestSucceeds();
  EXPECT_EQ(delegate->answers.size(), 3u);
}

TEST_F(SVHTTPRequestConTest, CancelRequestsReportsOneCancellationPerRequest) {
  signIn();
  server->faults().inject(HttpFault::Delay, kUserInfoPath, 1);
  ASSERT_TRUE(controller->doGetRequest(nullptr, AnswerClass::dictionary(), kUserInfoType));
  // Waits until the server has the request, so that the cancel meets one under way and not one
  // still queued.
  ASSERT_TRUE(waitForRequests(1));
  controller->cancelRequests();
  waitForAnswers(1);
  server->faults().clear();
  expectControlRequestSucceeds();
  // One cancellation and one control answer; a second report for the cancelled request would make
  // three.
  ASSERT_EQ(delegate->answers.size(), 2u);
  EXPECT_EQ(delegate->answers[0].error->code(), static_cast<long>(net::HttpErrorKind::Cancelled));
}

// A data controller post-processes its results and may turn one into an error.
class RejectingController : public SVHTTPRequestCon {
 public:
  // Stands between the decoded result and the delegate: what it passes to the base decides which
  // delegate method is called.
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override {
    ++seen;
    // The good result is replaced by an error, which the base turns into the delegate's failure
    // call.
    SVHTTPRequestCon::finishRequestDatas(request, userInfo, RequestResult::error(rt::Status::Error("rejected", 7, "")));
    (void)result;
  }
  int seen = 0;
};

TEST_F(SVHTTPRequestConTest, ErrorHandedToFinishReachesTheDelegateAsAFailureOnly) {
  signIn();
  auto rejecting = SVRequestController::make<RejectingController>();
  rejecting->setDelegate(delegate);
  ASSERT_TRUE(rejecting->doGetRequest(nullptr, AnswerClass::of<SVModelUserInfo>(), kUserInfoType));
  waitForAnswers(1);
  // The hook ran once, so the failure below comes from its replacement and not from the request
  // itself.
  EXPECT_EQ(rejecting->seen, 1);
  ASSERT_EQ(delegate->answers.size(), 1u);
  EXPECT_FALSE(delegate->answers[0].finished);
  EXPECT_EQ(delegate->answers[0].error->domain(), "rejected");
  // A rejected result is not kept as the controller's data either.
  EXPECT_TRUE(rejecting->dataSouces().isNothing());
}

TEST_F(SVHTTPRequestConTest, RequestInFlightKeepsItsControllerUntilItHasAnswered) {
  signIn();
  std::weak_ptr<SVHTTPRequestCon> weak = controller;
  ASSERT_TRUE(controller->doGetRequest(nullptr, AnswerClass::dictionary(), kUserInfoType));
  // Drops the test's only strong reference while the request is out, so from here the request
  // alone keeps the controller alive.
  controller.reset();
  EXPECT_FALSE(weak.expired());
  waitForAnswers(1);
  EXPECT_TRUE(delegate->answers.at(0).finished);
  // waitForAnswers has drained the main queue by now, so releases posted there have already run.
  EXPECT_TRUE(weak.expired()) << "nothing holds the controller once its request has answered";
}

TEST_F(SVHTTPRequestConTest, AControllerLetGoOnAnotherThreadCancelsItsQueueOnTheMainThread) {
  signIn();
  // Lets the controller send and finish a request first, so that it goes away with a queue that
  // has been used.
  expectControlRequestSucceeds();
  std::weak_ptr<SVHTTPRequestCon> weak = controller;
  // The last reference goes on a worker thread, as a finished job's capture does.
  std::thread([last = std::move(controller)]() mutable { last.reset(); }).join();
  EXPECT_TRUE(weak.expired());
  // Runs whatever the destruction left for the main thread here, before a new controller sends.
  rt::RunLoop::main().drain();
  // The stand-in still answers a new controller on the main thread.
  controller = SVHTTPRequestCon::create();
  controller->setDelegate(delegate);
  expectControlRequestSucceeds();
}

// A feature area's controller names its own handle and analyser classes.
class CustomHandle : public SVRequestHandle {
 public:
  // Only type 900 has an address. Returning nothing makes the send return false, and since the
  // base is not asked, the standard types have no address with this handle either.
  std::optional<std::string> requestURLWithType(std::int32_t type) const override {
    if (type != 900) return std::nullopt;
    return RequestHosts::current().apiBaseURL() + "/custom/list";
  }
};

class CustomAnalyser : public SVRequestDataAn {
 public:
  RequestResult dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                          const AnswerClass& anClass,
                                                          std::int32_t type) const override {
    // Accepts a body with "status" at the top level and leaves everything else to the base. The
    // pointer may be null, so it is tested before it is read.
    if (dict && rt::valueForKey(*dict, "status") == "ok") return RequestResult::dictionary(*dict);
    return SVRequestDataAn::dataAnalysisCutomerActionWithDictionary(dict, anClass, type);
  }
};

class CustomController : public SVHTTPRequestCon {
 public:
  void init() override {
    // The base goes first, so that the classes set below replace any it has chosen.
    SVHTTPRequestCon::init();
    setObjHaClass(SVRequestHandle::classOf<CustomHandle>());
    setObjAnClass(SVRequestDataAn::classOf<CustomAnalyser>());
  }
};

TEST_F(SVHTTPRequestConTest, ControllerUsesItsHandleAndAnalyserClasses) {
  signIn();
  // The reply has the top-level "status" that CustomAnalyser looks for.
  server->api().route("GET", "/custom/list", [](const backend::HttpCall&) {
    return backend::HttpReply::json({{"status", "ok"}, {"items", {1, 2}}});
  });
  auto custom = SVRequestController::make<CustomController>();
  custom->setDelegate(delegate);
  // Unlike the send without a network, this refusal is silent: the delegate hears one answer in
  // all, and that belongs to type 900.
  EXPECT_FALSE(custom->doGetRequest(nullptr, AnswerClass::dictionary(), 901)) << "no URL: nothing is queued";
  ASSERT_TRUE(custom->doGetRequest(nullptr, AnswerClass::dictionary(), 900));
  waitForAnswers(1);
  ASSERT_EQ(delegate->answers.size(), 1u);
  ASSERT_TRUE(delegate->answers[0].finished);
  EXPECT_EQ(delegate->answers[0].result.dictionary()["items"], (rt::Json{1, 2}));
  // The handle gave only the bare address; the session query is still added to it.
  EXPECT_EQ(server->log().entriesFor("/custom/list").at(0).queryValue("openid"), user.openId);
}

// A controller whose cache delegate is itself: it keys type 101 and stores
// the record it was last given.
class CachingController : public SVHTTPRequestCon {
 public:
  // A type without a key is never cached, whatever record there is.
  std::optional<std::string> cachekeyName(std::int32_t type) override {
    if (type == kUserInfoType) return std::string("me-record");
    return std::nullopt;
  }
  // Returns the record for any type, so only the key decides what is stored; it is null until the
  // test sets one.
  std::shared_ptr<ModelObject> cacheDatas(std::int32_t) override { return record; }
  // Called while loading, with the model read back from the cache and its type; both are kept for
  // the test to compare.
  void setCacheDatas(const std::shared_ptr<SVModel>& model, std::int32_t type) override {
    loaded = model;
    loadedType = type;
  }

  std::shared_ptr<SVModelUser> record;
  std::shared_ptr<SVModel> loaded;
  std::int32_t loadedType = 0;
};

TEST_F(SVHTTPRequestConTest, ModelCacheKeyedByRequestType) {
  // Done before anything is cached, since loading has to make an SVModelUser again out of the
  // stored dictionary.
  registerFoundationClasses();
  auto session = SVUserController::SObject();
  auto signedIn = SVModelUser::create();
  signedIn->userId = std::to_string(user.userId);
  session->addUserInfo(signedIn);
  // Begins the session under the same id as the user just added.
  UserSession::begin(std::to_string(user.userId));
  session->userCacheDic();

  auto caching = SVRequestController::make<CachingController>();
  EXPECT_FALSE(caching->isCached(kUserInfoType));
  // The record is still null, so there is a key but nothing to put under it.
  caching->saveDataToCache(kUserInfoType);
  EXPECT_FALSE(caching->isCached(kUserInfoType)) << "nothing to store yet";

  caching->record = SVModelUser::create();
  caching->record->userName = "李雷";
  caching->saveDataToCache(kUserInfoType);
  // The record is set now, but type 102 has no key, so this save must leave no entry.
  caching->saveDataToCache(kSchoolType);
  // The cache turns the model into its dictionary on its own queue.
  EXPECT_TRUE(pumpUntil([&] { return caching->isCached(kUserInfoType); }));
  EXPECT_FALSE(caching->isCached(kSchoolType)) << "no key for the type";

  auto loaded = std::dynamic_pointer_cast<SVModelUser>(caching->loadDataFromCache(kUserInfoType));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->userName, "李雷");
  // Loading returns the model and also hands that same object to setCacheDatas.
  EXPECT_EQ(caching->loaded, loaded);
  EXPECT_EQ(caching->loadedType, kUserInfoType);

  caching->clearCached(kUserInfoType);
  // Removal is waited for as well, since it need not be finished when clearCached returns.
  EXPECT_TRUE(pumpUntil([&] { return !caching->isCached(kUserInfoType); }));
}

}  // namespace
}  // namespace request_test
