/*
 * Checks which session values a request carries, depending on the host of its address and on
 * whether the IM session holds a token. The fixture sets up the hosts, the client id and the
 * stored parameters. Each address then goes through four ways of building a request, and the
 * resulting text is searched for known marker values. The token and open id live in a shared
 * manager, so the table test empties them after every case.
 */
#include "request/session/RequestSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "im/session/SVKPManager.h"
#include "request/core/RequestHosts.h"
#include "request/core/SVRequestHandle.h"
#include "request/session/SVUserController.h"
#include "request/session/SignedImageAddress.h"

namespace {

// None of these markers is part of another, so finding one in the text of a request shows exactly
// which value was sent.
constexpr const char* kToken = "TOKEN-1";
constexpr const char* kOpenId = "OPEN-1";
constexpr const char* kStored = "STORED-UID";

// Everything a request built for the address would send, as one text.
using Built = std::function<std::string(const std::string& url)>;

// When no parameters are built the answer is a plain word without any marker, so the searches
// simply report every value as absent.
std::string apiRequest(const std::string& url) {
  auto params = SVRequestHandle::handleClass()->paramsWithURL(url, rt::Json{{"page", 1}});
  return params ? params->dump() : std::string("nothing");
}

class RequestSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RequestHosts::Hosts hosts;
    hosts.apiHost = "api.school.test";
    hosts.avatarBaseURL = "http://img.school.test:8086";
    hosts.webHost = "www.school.test";
    RequestHosts::configure(hosts);
    // The number 100018 is the client id that the tests look for in what is sent.
    SVKPManager::sharedInstance()->initializeWithAppkey(100018, "key", 2);
    // What the login keeps for requests sent before the IM session has a token.
    SVUserController::SObject()->addRequestParams(rt::Json{{"token_uid", kStored}});
  }
  // Kept out of SetUp so that a test can first look at the state before the IM login.
  static void signIn() {
    SVKPManager::sharedInstance()->setAccessToken(kToken);
    SVKPManager::sharedInstance()->setOpenID(kOpenId);
  }
};

// Every road a request of the client takes: own host, another host, no
// session; what each request carries.
TEST_F(RequestSessionTest, SessionValuesGoOnlyToTheClientsOwnHosts) {
  using F = OAuthQuery::Field;
  // Every road is reduced to a function from an address to the text it would send, so that one
  // loop can apply the same checks to all four.
  const std::vector<std::pair<const char*, Built>> roads{
      {"API request", apiRequest},
      {"image address", [](const std::string& url) { return SignedImageAddress::of(url); }},
      {"signed address",
       [](const std::string& url) { return RequestSession::signedURL(url, {F::kClientID, F::kAccessToken, F::kOpenID}); }},
      {"JSON fields",
       [](const std::string& url) { return RequestSession::json(url, {F::kClientID, F::kAccessToken}).dump(); }},
  };
  struct Case {
    const char* name;
    const char* url;
    bool signedIn;
    bool token;      // access token and open id
    bool clientId;   // the registered client
    bool stored;     // the stored parameters (API requests only)
  };
  // Ports play no part in the match: the image host is configured with 8086 and still counts as
  // own with 9999.
  const Case cases[] = {
      {"own API host", "http://api.school.test:8087/v2/x", true, true, true, false},
      {"own image host, another port", "http://img.school.test:9999/a.png", true, true, true, false},
      {"own web host", "http://www.school.test/page", true, true, true, false},
      {"another host", "http://elsewhere.example/v2/x", true, false, false, false},
      {"a host that only begins like ours", "http://api.school.test.elsewhere.example/x", true, false, false, false},
      {"own host before the IM login", "http://api.school.test:8087/v2/x", false, false, true, true},
      {"another host before the IM login", "http://elsewhere.example/v2/x", false, false, false, false},
  };
  for (const auto& c : cases) {
    if (c.signedIn) signIn();
    for (const auto& [road, build] : roads) {
      const std::string sent = build(c.url);
      const bool api = std::string(road) == "API request";
      SCOPED_TRACE(std::string(c.name) + " / " + road + ": " + sent);
      EXPECT_EQ(sent.find(kToken) != std::string::npos, c.token);
      // The JSON road asks for the client id and the access token only, so there is no open id to
      // look for.
      if (std::string(road) != "JSON fields") {
        EXPECT_EQ(sent.find(kOpenId) != std::string::npos, c.token);
      }
      // An API request sends its client only with a token; the others always do on their own hosts.
      EXPECT_EQ(sent.find("100018") != std::string::npos, api ? c.token : c.clientId);
      // Before the IM login, the own API host gets STORED-UID from an API request, while the other
      // three roads send 100018 and no stored value.
      EXPECT_EQ(sent.find(kStored) != std::string::npos, api && c.stored);
    }
    // Without this the token of a signed-in case would still be there in the signed-out cases that
    // follow.
    SVKPManager::sharedInstance()->setAccessToken("");
    SVKPManager::sharedInstance()->setOpenID("");
  }
}

TEST_F(RequestSessionTest, CredentialsAreTheIMSessionsOfTheMoment) {
  EXPECT_FALSE(RequestSession::hasAccessToken());
  EXPECT_FALSE(RequestSession::credentialsFor("http://elsewhere.example/"));
  signIn();
  EXPECT_TRUE(RequestSession::hasAccessToken());
  auto own = RequestSession::credentialsFor("http://api.school.test/");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->accessToken, kToken);
  EXPECT_EQ(own->clientID, 100018);
  EXPECT_FALSE(RequestSession::credentialsFor("http://elsewhere.example/")) << "signed in or not";
  // The token changes without a new sign-in, and the next call must already answer "NEXT":
  // credentials are read when asked for, not remembered from the login.
  SVKPManager::sharedInstance()->setAccessToken("NEXT");
  EXPECT_EQ(RequestSession::credentialsFor("http://api.school.test/")->accessToken, "NEXT");
  // For another host the list is empty, rather than holding an access token pair with an empty
  // value.
  EXPECT_EQ(RequestSession::pairs("http://elsewhere.example/", {OAuthQuery::Field::kAccessToken}),
            OAuthQuery::Pairs{});
}

}  // namespace
