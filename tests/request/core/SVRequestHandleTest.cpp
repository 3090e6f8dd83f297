/*
 * Checks how SVRequestHandle turns a request type and the caller's parameters into a URL (WURL),
 * the request parameters (WParams) and the query fields (WGetParams). paramsWithType first asks
 * requestURLWithType, which a subclass may override, and then fills both sets according to whether
 * an access token is stored and whether the URL is on a configured host. Hosts, session and stored
 * parameters live in process-wide objects, so the fixture sets them before each test. signIn() has
 * to run before paramsWithType for the signed-in form.
 */
#include "request/core/SVRequestHandle.h"

#include <gtest/gtest.h>

#include "im/session/SVKPManager.h"
#include "platform/net/http/FormDataRequest.h"
#include "request/core/RequestHosts.h"
#include "request/session/SVUserController.h"

namespace {

class SVRequestHandleTest : public ::testing::Test {
 protected:
  // Stores no access token; a test that wants the signed-in branch calls signIn() itself.
  void SetUp() override {
    RequestHosts::Hosts hosts;
    hosts.apiHost = "api.test";
    RequestHosts::configure(hosts);
    // 100018 and 2 come back in the signed-in query as client_id and termtype.
    SVKPManager::sharedInstance()->initializeWithAppkey(100018, "key", 2);
    // These are the values that go under the caller's when there is no token. userId is chosen to
    // clash with a caller's key, token_uid is not.
    SVUserController::SObject()->addRequestParams({{"userId", "lilei"}, {"token_uid", "10001"}});
  }
  static void signIn() {
    SVKPManager::sharedInstance()->setAccessToken("tok");
    SVKPManager::sharedInstance()->setOpenID("open");
  }
};

TEST_F(SVRequestHandleTest, TypesMapToPathsOnTheApiHost) {
  struct Case {
    std::int32_t type;
    std::string url;
  };
  // Several types share a path, as 101 and 107 do. The version is part of each path: /oauth/token
  // has none and the notice path uses v3. The last three types have no path and give the bare base
  // URL, not an empty optional.
  const Case cases[] = {
      {10, "http://api.test:8087/v2/user/set_info"},
      {100, "http://api.test:8087/oauth/token"},
      {101, "http://api.test:8087/v2/user/get_info_base"},
      {107, "http://api.test:8087/v2/user/get_info_base"},
      {102, "http://api.test:8087/v2/comp/myschool"},
      {170, "http://api.test:8087/v2/comp/myschool"},
      {130, "http://api.test:8087/v2/classes/members"},
      {202, "http://api.test:8087/v2/classes/members"},
      {111, "http://api.test:8087/v2/appsystem/client/getNewAddApps"},
      {232, "http://api.test:8087/v2/publicnum/menu/get"},
      {250, "http://api.test:8087/v3/notice/get_my_notice"},
      {0, "http://api.test:8087"},
      {103, "http://api.test:8087"},
      {255, "http://api.test:8087"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SVRequestHandle::handleClass()->requestURLWithType(c.type), c.url) << c.type;
  }
}

TEST_F(SVRequestHandleTest, WithATokenTheQueryCarriesTheSixOAuthFieldsAndOnlyTheCallersParameters) {
  signIn();
  // The stored userId "lilei" and token_uid must not appear here: with a token, the session
  // travels in the query and WParams is just what the caller passed.
  auto described = SVRequestHandle::paramsWithType(101, {{"userId", "42"}}, nullptr);
  ASSERT_TRUE(described);
  EXPECT_EQ(*described, (rt::Json{{"WURL", "http://api.test:8087/v2/user/get_info_base"},
                                  {"WParams", {{"userId", "42"}}},
                                  {"WGetParams",
                                   {{"client_id", 100018},
                                    {"access_token", "tok"},
                                    {"termtype", 2},
                                    {"scope", "all"},
                                    {"oauth_version", "2.0"},
                                    {"openid", "open"}}}}));
  // Both stay JSON numbers, whereas oauth_version is the text "2.0".
  EXPECT_TRUE((*described)["WGetParams"]["client_id"].is_number());
  EXPECT_TRUE((*described)["WGetParams"]["termtype"].is_number());
}

TEST_F(SVRequestHandleTest, WithoutATokenTheStoredParametersGoUnderTheCallers) {
  // userId exists on both sides and the caller's value wins; token_uid is added from the store and
  // page passes through.
  auto described = SVRequestHandle::paramsWithType(102, {{"userId", "caller"}, {"page", 2}}, nullptr);
  ASSERT_TRUE(described);
  EXPECT_EQ((*described)["WParams"], (rt::Json{{"userId", "caller"}, {"token_uid", "10001"}, {"page", 2}}));
  // The query is an empty object, not null, so code that iterates it needs no extra check.
  EXPECT_EQ((*described)["WGetParams"], rt::Json::object());

  // Null parameters count as none, which leaves the stored pair alone.
  auto none = SVRequestHandle::paramsWithType(102, nullptr, nullptr);
  ASSERT_TRUE(none);
  EXPECT_EQ((*none)["WParams"], (rt::Json{{"userId", "lilei"}, {"token_uid", "10001"}}));
  // Without a URL there is nothing to describe, even when parameters are given.
  EXPECT_FALSE(SVRequestHandle::handleClass()->paramsWithURL(std::nullopt, {{"a", 1}}));
}

// Its URLs are on a host that RequestHosts was never given.
class OtherHostHandle : public SVRequestHandle {
 public:
  std::optional<std::string> requestURLWithType(std::int32_t type) const override {
    return "http://other.test/t" + std::to_string(type);
  }
};

// Builds on the configured base URL, so its paths are new but the host still counts as an own one.
class ApiURLHandle : public SVRequestHandle {
 public:
  std::optional<std::string> requestURLWithType(std::int32_t type) const override {
    return RequestHosts::current().apiBaseURL() + "/t" + std::to_string(type);
  }
};

// A subclass keeps the parameter builder, and with it the own-hosts rule: a
// URL of another host gets no session value, signed in or not.
TEST_F(SVRequestHandleTest, SubclassWithItsOwnURLsKeepsTheParameterBuilder) {
  signIn();
  // The third argument picks the handle class that supplies the URL; null, as in the tests above,
  // means the default one.
  auto described = SVRequestHandle::paramsWithType(7, {{"x", "y"}}, SVRequestHandle::classOf<ApiURLHandle>());
  ASSERT_TRUE(described);
  EXPECT_EQ((*described)["WURL"], RequestHosts::current().apiBaseURL() + "/t7");
  EXPECT_EQ((*described)["WParams"], (rt::Json{{"x", "y"}}));
  EXPECT_EQ((*described)["WGetParams"].size(), 6u);

  described = SVRequestHandle::paramsWithType(7, {{"x", "y"}}, SVRequestHandle::classOf<OtherHostHandle>());
  ASSERT_TRUE(described);
  EXPECT_EQ((*described)["WURL"], "http://other.test/t7");
  // The caller's own parameters still go to the other host. What is held back are the six session
  // fields, although signIn() has run.
  EXPECT_EQ((*described)["WParams"], (rt::Json{{"x", "y"}}));
  EXPECT_EQ((*described)["WGetParams"], rt::Json::object());
}

TEST_F(SVRequestHandleTest, JoinToStringListsTheFormFieldsInOrder) {
  net::FormDataRequest form("http://api.test:8087/");
  form.addPostValue("b", "2");
  form.addPostValue("a", "x y");
  form.addData("bytes", "f.png", "image/png", "headimage");
  // The order is that of adding, b before a, not sorted. Values are joined as they are, with the
  // space unescaped, and the file part is left out, so the text does not represent the complete
  // body.
  EXPECT_EQ(SVRequestHandle::requestJoinToString(form), "b=2&a=x y");
}

}  // namespace
