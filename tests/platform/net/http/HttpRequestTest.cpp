/*
 * Sends single requests to the test back end and compares both sides of the exchange: the call as
 * the server logged it, and the reply, error and callbacks as the request reports them. The /echo
 * route takes any method and answers with its name, and many tests read the logged call through
 * lastCall(). They do so after runToEnd(), which pumps the main queue until the request has ended
 * and its queued callbacks have run. Form and file bodies, headers, cookies, bad URLs and the
 * reader that works on a reply off the main queue are covered too.
 */
#include "platform/net/http/HttpRequest.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/net/http/FormDataRequest.h"
#include "tests/platform/net/http/HttpTestSupport.h"
#include "tests/support/TestHome.h"

namespace net_test {
namespace {

using backend::HttpCall;
using backend::HttpReply;

class HttpRequestTest : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    server->api().route("*", "/echo", [](const HttpCall& call) { return HttpReply::json({{"method", call.method}}); });
  }
  // Gives an empty call when nothing was logged, so a request that never arrived shows up as a
  // failed comparison and not as back() on an empty list.
  HttpCall lastCall() const {
    auto entries = server->log().entries();
    return entries.empty() ? HttpCall{} : entries.back();
  }
};

TEST_F(HttpRequestTest, GetQueryValuesArriveAsTheyWere) {
  // Several of these would change the URL if sent raw: & and = split pairs, + can be read as a
  // space, % opens an escape and # ends the query.
  const std::vector<std::string> values = {"a&b=c", "with space", "中文 测试", "plus+sign", "100%", "?/#:@", ""};
  for (const auto& value : values) {
    auto request = net::HttpRequest::requestWithURL(net::appendQuery(apiURL("/echo"), net::HttpParams{{"q", value}, {"k&=", "v"}}));
    runToEnd(request);
    ASSERT_TRUE(request->error().ok()) << request->error().toString();
    const HttpCall call = lastCall();
    EXPECT_EQ(call.method, "GET");
    // Left unescaped, a&b=c would arrive as q=a plus a separate b=c, so the number of pairs is
    // checked before the values.
    ASSERT_EQ(call.query.size(), 2u) << "value " << value;
    EXPECT_EQ(call.queryValue("q"), value);
    EXPECT_EQ(call.queryValue("k&="), "v");
  }
}

TEST_F(HttpRequestTest, FinishedReplyCarriesStatusHeadersAndBodyOnTheMainQueue) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto request = net::HttpRequest::requestWithURL(apiURL("/echo"));
  request->setDelegate(delegate);
  request->setTag(7);
  request->setUserInfo({{"item", 3}});
  // Checks inside a block go unnoticed if it never runs; the counter proves that it ran, and once.
  int completions = 0;
  request->setCompletionBlock([&](net::HttpRequest& r) {
    ++completions;
    EXPECT_TRUE(rt::isMainThread());
    EXPECT_EQ(r.tag(), 7);
    EXPECT_EQ(r.userInfo()["item"], 3);
  });
  request->setFailedBlock([&](net::HttpRequest&) { ADD_FAILURE() << "failed"; });
  runToEnd(request);

  EXPECT_EQ(delegate->events, (std::vector<std::string>{"started", "finished"}));
  EXPECT_TRUE(delegate->allOnMain);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(request->responseStatusCode(), 200);
  EXPECT_EQ(request->responseStatusMessage(), "OK");
  EXPECT_EQ(request->responseHeaders().get("content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(request->responseString(), R"({"method":"GET"})");
}

TEST_F(HttpRequestTest, AnyHttpStatusFinishesTheRequest) {
  auto request = net::HttpRequest::requestWithURL(apiURL("/no/such/path"));
  auto delegate = std::make_shared<RecordingDelegate>();
  request->setDelegate(delegate);
  runToEnd(request);
  EXPECT_EQ(delegate->events.back(), "finished");
  EXPECT_EQ(request->responseStatusCode(), 404);
  // A 404 leaves the error ok, so callers must look at the status code to tell success from
  // refusal.
  EXPECT_TRUE(request->error().ok());
}

TEST_F(HttpRequestTest, UrlEncodedFormEscapesEveryKeyAndValue) {
  auto request = net::FormDataRequest::requestWithURL(apiURL("/echo"));
  request->addPostValue("name", "韩梅梅");
  request->addPostValue("note", "a&b=c d+e%");
  // addPostValue() keeps earlier values under the same key, while setPostValue() replaces them:
  // name arrives twice, replaced once, as new.
  request->addPostValue("name", "second");
  request->setPostValue("replaced", "old");
  request->setPostValue("replaced", "new");
  runToEnd(request);

  const HttpCall call = lastCall();
  EXPECT_EQ(call.method, "POST");
  EXPECT_EQ(call.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
  EXPECT_EQ(call.form, (backend::HttpFields{{"name", "韩梅梅"}, {"note", "a&b=c d+e%"}, {"name", "second"},
                                            {"replaced", "new"}}));
}

TEST_F(HttpRequestTest, MultipartCarriesTextFieldsAndFilesFromPathAndBytes) {
  const auto path = testing_support::currentTestHome() / "head.png";
  // The length is passed because the bytes include a zero; without it the string would stop after
  // the first eight.
  const std::string picture("\x89PNG\r\n\x1a\n\0\x01binary", 16);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // request reads it.
  std::ofstream(path, std::ios::binary) << picture;

  auto request = net::FormDataRequest::requestWithURL(apiURL("/echo"));
  request->addPostValue("pic", path.string());
  request->addFile(path.string(), "headimage");
  request->addData("voice bytes", "v.mp3", "audio/mpeg", "voice");
  std::vector<std::int64_t> uploaded;
  request->setUploadProgressBlock([&](net::HttpRequest&, std::int64_t done, std::int64_t) { uploaded.push_back(done); });
  runToEnd(request);
  ASSERT_TRUE(request->error().ok()) << request->error().toString();

  const HttpCall call = lastCall();
  EXPECT_EQ(call.method, "POST");
  EXPECT_TRUE(call.header("Content-Type").value_or("").starts_with("multipart/form-data; boundary="));
  EXPECT_EQ(call.formValue("pic"), path.string());
  const auto* image = call.file("headimage");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->content, picture);
  // addFile() was given just a path and a field name; the request itself supplies the file name,
  // the path's last part, and the type.
  EXPECT_EQ(image->fileName, "head.png");
  EXPECT_EQ(image->contentType, "image/png");
  const auto* voice = call.file("voice");
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->content, "voice bytes");
  EXPECT_EQ(voice->fileName, "v.mp3");
  EXPECT_EQ(voice->contentType, "audio/mpeg");
  ASSERT_FALSE(uploaded.empty());
  // Progress reports a running total of body bytes, so its last value equals Content-Length.
  EXPECT_EQ(std::to_string(uploaded.back()), call.header("Content-Length").value_or(""));
  EXPECT_EQ(uploaded.back(), request->totalBytesSent());
}

TEST_F(HttpRequestTest, MissingFileFailsBeforeAnythingIsSent) {
  const std::string missing = (testing_support::currentTestHome() / "gone.png").string();
  auto request = net::FormDataRequest::requestWithURL(apiURL("/echo"));
  request->addFile(missing, "headimage");
  auto delegate = std::make_shared<RecordingDelegate>();
  request->setDelegate(delegate);
  runToEnd(request);

  EXPECT_EQ(delegate->ends(), 1);
  EXPECT_EQ(request->errorKind(), net::HttpErrorKind::MissingFile);
  EXPECT_EQ(request->error().domain(), net::kHttpRequestErrorDomain);
  EXPECT_EQ(request->error().code(), 6);
  EXPECT_EQ(request->error().message(), "No file exists at " + missing);
  EXPECT_EQ(server->log().size(), 0u);
}

TEST_F(HttpRequestTest, RawBodyIsSentAsItIs) {
  // The body begins with a zero byte, so without the length it would be an empty string.
  const std::string bytes("\0\x01\x02 raw \xff", 10);
  struct Case {
    std::string contentType;
  };
  for (const Case& c : {Case{"image/png"}, Case{""}}) {
    auto request = net::HttpRequest::requestWithURL(apiURL("/echo"));
    request->setPostBody(bytes);
    if (!c.contentType.empty()) request->addRequestHeader("Content-Type", c.contentType);
    runToEnd(request);
    const HttpCall call = lastCall();
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.body, bytes);
    EXPECT_EQ(call.form.size(), 0u);
    if (c.contentType.empty()) {
      // No type is made up for a raw body: the header is left out unless the caller sets it.
      EXPECT_EQ(call.headerCount("Content-Type"), 0u);
    } else {
      EXPECT_EQ(call.header("Content-Type"), c.contentType);
    }
  }
}

TEST_F(HttpRequestTest, HeadersAreReplacedSoOneUserAgentGoesOut) {
  auto plain = net::HttpRequest::requestWithURL(apiURL("/echo"));
  runToEnd(plain);
  EXPECT_EQ(lastCall().header("User-Agent"), net::HttpRequest::kDefaultUserAgent);

  auto request = net::HttpRequest::requestWithURL(apiURL("/echo"));
  request->addRequestHeader("User-Agent", "first");
  request->addRequestHeader("X-Extra", "dropped below");
  // Replaces the whole set, which drops X-Extra and "first". The next call then overrides
  // user-agent although it is spelled in capitals, since names are matched without regard to case,
  // and one header goes out.
  request->setRequestHeaders({{"user-agent", "Mozilla/5.0(iphone)"}});
  request->addRequestHeader("USER-AGENT", "Mozilla/5.0(iphone:CPU iphone OS 6_1_3 like Mac OS X)");
  runToEnd(request);
  const HttpCall call = lastCall();
  EXPECT_EQ(call.headerCount("User-Agent"), 1u);
  EXPECT_EQ(call.header("User-Agent"), "Mozilla/5.0(iphone:CPU iphone OS 6_1_3 like Mac OS X)");
  EXPECT_EQ(call.headerCount("X-Extra"), 0u);
  EXPECT_EQ(call.headerCount("Expect"), 0u);
}

TEST_F(HttpRequestTest, CookiesAreKeptOnlyForRequestsThatOptIn) {
  server->api().route("GET", "/cookie/set", [](const HttpCall&) {
    HttpReply reply = HttpReply::json({{"set", true}});
    reply.headers.emplace_back("Set-Cookie", "session=abc; Path=/");
    return reply;
  });
  // Returns the Cookie header the server saw on a fresh request, or nullopt when none was sent.
  const auto cookieSent = [&](bool optIn) {
    auto request = net::HttpRequest::requestWithURL(apiURL("/echo"));
    request->setUseCookiePersistence(optIn);
    runToEnd(request);
    return lastCall().header("Cookie");
  };

  auto plainSet = net::HttpRequest::requestWithURL(apiURL("/cookie/set"));
  runToEnd(plainSet);
  // Asked with opt-in, because a request without it sends no cookie whether or not one was stored.
  EXPECT_EQ(cookieSent(true), std::nullopt) << "a request without cookies stored one";

  auto set = net::HttpRequest::requestWithURL(apiURL("/cookie/set"));
  set->setUseCookiePersistence(true);
  runToEnd(set);
  EXPECT_EQ(cookieSent(true), "session=abc");
  EXPECT_EQ(cookieSent(false), std::nullopt);

  net::HttpRequest::clearSession();
  EXPECT_EQ(cookieSent(true), std::nullopt);
}

TEST_F(HttpRequestTest, UnusableUrlsFailAsBadUrlOnce) {
  // A bad URL shows only once the request is started: requestWithURL() still returns a request,
  // and the failure comes through the delegate after a start.
  for (const std::string url : {"not a url", "ftp://127.0.0.1/file", "http://exa mple.com/", ""}) {
    auto request = net::HttpRequest::requestWithURL(url);
    auto delegate = std::make_shared<RecordingDelegate>();
    request->setDelegate(delegate);
    runToEnd(request);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"started", "failed"})) << url;
    EXPECT_EQ(request->errorKind(), net::HttpErrorKind::BadURL) << url;
  }
}

// A request that reads its reply's length (and the thread it read it on) in its reader.
class ReadingRequest : public net::HttpRequest {
 public:
  using net::HttpRequest::HttpRequest;
  int reads = 0;  // counted on the worker, read after the end
  // Also stays false when the reader never runs, so the test checks it together with reads.
  bool readOnMain = false;

 protected:
  net::HttpReplyReader replyReader() override {
    // Captures this, so the request must outlive the reader's run. The reading is a std::string,
    // such as 200:16 for the 16-byte echo reply, and any_cast must name that same type.
    return [this](int status, std::string_view body) {
      ++reads;
      readOnMain = rt::isMainThread();
      return std::any(std::to_string(status) + ":" + std::to_string(body.size()));
    };
  }
};

TEST_F(HttpRequestTest, ReplyReaderRunsOffTheMainQueueOncePerReplyInMemory) {
  struct Case {
    std::string url;
    bool toFile;
    bool read;  // a reply arrived with its body in memory
  };
  const Case cases[] = {
      {apiURL("/echo"), false, true},
      {apiURL("/no/such/path"), false, true},  // any HTTP status is a reply
      {apiURL("/echo"), true, false},  // a 2xx body goes to the file
      {"http://127.0.0.1:1/refused", false, false},
  };
  for (const auto& c : cases) {
    auto request = std::make_shared<ReadingRequest>(c.url);
    if (c.toFile) request->setDownloadDestinationPath((testing_support::currentTestHome() / "echo.json").string());
    // Unset means neither block ran, while an empty string means one ran and found no reading. The
    // expected value is never unset, so a lost callback fails too.
    std::optional<std::string> seen;
    const auto note = [&](net::HttpRequest& r) {
      // The pointer form of any_cast gives null where there is no string, instead of throwing.
      const auto* reading = std::any_cast<std::string>(&r.replyReading());
      seen = reading ? *reading : "";
    };
    request->setCompletionBlock(note);
    request->setFailedBlock(note);
    runToEnd(request);
    const std::string expected = c.read ? std::to_string(request->responseStatusCode()) + ":" +
                                              std::to_string(request->responseString().size())
                                        : "";
    EXPECT_EQ(seen, expected) << c.url;
    EXPECT_EQ(request->reads, c.read ? 1 : 0) << c.url;
    EXPECT_FALSE(request->readOnMain) << c.url;
  }
}

}  // namespace
}  // namespace net_test
