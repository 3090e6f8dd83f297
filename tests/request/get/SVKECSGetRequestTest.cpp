/*
 * Exercises SVKECSGetRequest: its two ways of escaping, its asynchronous GET and its synchronous
 * one. The asynchronous call reports both to a delegate, together with the helper's tag, and to
 * callbacks passed with that call; the synchronous one returns an optional body. Throughout,
 * success means that a reply arrived, whatever its HTTP status, and failure means that none did. A
 * caller who needs to reject a 404 or 500 page therefore cannot rely on the success path.
 */
#include "request/get/SVKECSGetRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/net/http/HttpTestSupport.h"

namespace {

// Stores the tag beside each body or error, since the tag is how a delegate tells which helper is
// reporting.
class RecordingGetDelegate : public SVCSGetRequestASYNCDelegate {
 public:
  void ResivedData(const std::string& data, int tag) override { bodies.push_back({data, tag}); }
  void requestWithTag(int tag, const rt::Status& error) override { failures.push_back({tag, error}); }

  std::vector<std::pair<std::string, int>> bodies;
  std::vector<std::pair<int, rt::Status>> failures;
};

class SVKECSGetRequestTest : public net_test::HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    // Echoes the decoded q, so the body shows what the server received after escaping; "-" means
    // that q was absent. The charset in the content type is what textEncodingName() is checked
    // against.
    server->web().route("GET", "/page", [](const backend::HttpCall& call) {
      return backend::HttpReply::bytes("page " + call.queryValue("q").value_or("-"), "text/html; charset=gb18030");
    });
    // An error status with a body, to show that the body is delivered all the same.
    server->web().route("GET", "/broken", [](const backend::HttpCall&) {
      return backend::HttpReply::bytes("<h1>server error</h1>", "text/html", 500);
    });
  }
  std::string web(const std::string& path) const { return server->endpoints().webBaseURL() + path; }
  // A port nobody listens on: the stopped stand-in's.
  static std::string deadURL() { return "http://127.0.0.1:1/nothing"; }
};

TEST(SVKECSGetRequestEscaping, ArgumentEscapesTheReservedSetWhileTheURLFormKeepsURLSyntax) {
  struct Case {
    const char* text;
    const char* asArgument;
    const char* asURL;
  };
  // In the first row & and = are escaped as an argument but kept in a URL, while the space becomes
  // %20 in both. Square brackets are escaped in both forms as well. So is the percent sign, which
  // means text must be passed in unescaped: "%20" turns into "%2520". Other characters go byte by
  // byte in UTF-8, so 李 gives three escapes.
  const std::vector<Case> cases = {
      {"a&b=c d", "a%26b%3Dc%20d", "a&b=c%20d"},
      {"http://h/p?x=1#f", "http%3A%2F%2Fh%2Fp%3Fx%3D1%23f", "http://h/p?x=1#f"},
      {"50%", "50%25", "50%25"},
      {"%20", "%2520", "%2520"},  // an escaped value is escaped again
      {"~'()*+,;!$@[]", "%7E%27%28%29%2A%2B%2C%3B%21%24%40%5B%5D", "~'()*+,;!$@%5B%5D"},
      {"\"<>{}|\\^`", "%22%3C%3E%7B%7D%7C%5C%5E%60", "%22%3C%3E%7B%7D%7C%5C%5E%60"},
      {"李", "%E6%9D%8E", "%E6%9D%8E"},
      {"safe-._09Az", "safe-._09Az", "safe-._09Az"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SVKECSGetRequest::encodeArgument(c.text), c.asArgument) << c.text;
    EXPECT_EQ(SVKECSGetRequest::encodingURLString(c.text), c.asURL) << c.text;
  }
}

TEST_F(SVKECSGetRequestTest, AnyStatusIsAReplyForTheDelegateAndTheSuccessCallback) {
  auto delegate = std::make_shared<RecordingGetDelegate>();
  auto helper = SVKECSGetRequest::create();
  helper->setDelegate(delegate);
  // Set before the request starts; the delegate gets this number back with the body.
  helper->setTag(7);
  std::vector<std::string> succeeded;
  int failed = 0;
  helper->requestByASYNCWithURLString(web("/broken"), [&](const std::string& d) { succeeded.push_back(d); },
                                      [&](const rt::Status&) { ++failed; });
  ASSERT_TRUE(pumpUntil([&] { return !succeeded.empty(); }));
  EXPECT_EQ(succeeded, std::vector<std::string>{"<h1>server error</h1>"});
  // The pump waited for the callback alone, so this also relies on the delegate having been told
  // by then.
  ASSERT_EQ(delegate->bodies.size(), 1u);
  EXPECT_EQ(delegate->bodies[0].first, "<h1>server error</h1>");
  EXPECT_EQ(delegate->bodies[0].second, 7);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(delegate->failures.empty());

  // The URL is escaped once on the way: the space arrives as a space.
  helper->startRequestByASYNCWithURLString(web("/page?q=a b"));
  // This request brings no callbacks, so the second body at the delegate is the sign that it has
  // finished.
  ASSERT_TRUE(pumpUntil([&] { return delegate->bodies.size() == 2; }));
  EXPECT_EQ(delegate->bodies[1].first, "page a b");
  // Describes the latest reply; the name below is the last part of the path, without the query.
  EXPECT_EQ(helper->textEncodingName(), "gb18030");
  EXPECT_EQ(helper->suggestedFilename(), "page");
  EXPECT_EQ(succeeded.size(), 1u) << "the callbacks belong to the request they came with";
}

TEST_F(SVKECSGetRequestTest, AConnectionErrorReachesOnlyTheFailurePaths) {
  auto delegate = std::make_shared<RecordingGetDelegate>();
  auto helper = SVKECSGetRequest::create();
  helper->setDelegate(delegate);
  helper->setTag(3);
  int succeeded = 0;
  std::optional<rt::Status> error;
  helper->requestByASYNCWithURLString(deadURL(), [&](const std::string&) { ++succeeded; },
                                      [&](const rt::Status& e) { error = e; });
  // Waits for the failure callback. The delegate's failure must have arrived by then too, as the
  // count below expects exactly one.
  ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }));
  EXPECT_FALSE(error->ok());
  ASSERT_EQ(delegate->failures.size(), 1u);
  EXPECT_EQ(delegate->failures[0].first, 3);
  EXPECT_EQ(succeeded, 0);
  EXPECT_TRUE(delegate->bodies.empty());
}

TEST_F(SVKECSGetRequestTest, TheSynchronousGetGivesAnyBodyAndNothingWithoutAReply) {
  // A static call that needs no helper, delegate or tag and has the body when it returns.
  EXPECT_EQ(SVKECSGetRequest::getDataBySYNCWithURLString(web("/broken")), "<h1>server error</h1>");
  EXPECT_EQ(SVKECSGetRequest::getDataBySYNCWithURLString(web("/page?q=x y")), "page x y");
  EXPECT_TRUE(SVKECSGetRequest::getDataBySYNCWithURLString(web("/missing")).has_value()) << "a 404 page is a reply";
  // Nullopt is how a missing reply differs from a reply with an empty body; the cause of the error
  // is not returned.
  EXPECT_EQ(SVKECSGetRequest::getDataBySYNCWithURLString(deadURL()), std::nullopt);
}

}  // namespace
