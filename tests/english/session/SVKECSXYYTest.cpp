/*
 * Checks the session singleton that signs the module's requests: the client id it takes from the
 * role, the client address it reads from a web page, and the query strings made from its tokens.
 * The address passes from the page text through addressInPage into clientip(), which keeps the
 * first outcome, good or bad. The tests work on one shared session, so role and tokens must be set
 * before a value that depends on them is read.
 */
#include "english/session/SVKECSXYY.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english/login/EnglishLogin.h"
#include "english/request/SVKERequestHandle.h"
#include "english/session/EnglishHosts.h"
#include "english/session/SVKECSGetHost.h"
#include "tests/english/EnglishTestSupport.h"

namespace {

using english_test::EnglishStandInTest;

TEST(SVKECSXYYClientId, OnlyRoleOneIsThePupilClient) {
  auto session = SVKECSXYY::shareSingleton();
  EXPECT_EQ(session, SVKECSXYY::shareSingleton());
  for (int role : {0, 2, 3, 5, 6, 7}) {
    session->role = role;
    EXPECT_EQ(session->client_id(), "854201") << role;
  }
  session->role = 1;
  // An id set by hand does not win: client_id() works from the role, so role 1 gives 544943 even
  // after 999 was set.
  session->setClient_id("999");
  EXPECT_EQ(session->client_id(), "544943");
}

TEST(SVKECSGetHostPage, TheAddressIsTheTextBetweenTheMarkerAndTheBracket) {
  struct Case {
    const char* page;
    std::optional<std::string> address;
  };
  const std::vector<Case> cases = {
      {"<p>您的IP地址是：[1.2.3.4] 来自：某地</p>", "1.2.3.4"},
      {"您的IP地址是：[ 10.0.0.1 ]", " 10.0.0.1 "},
      {"您的IP地址是：[1.2.3.4", std::nullopt},
      {"your address: [1.2.3.4]", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SVKECSGetHost::addressInPage(c.page), c.address) << c.page;
}

TEST_F(EnglishStandInTest, TheClientAddressComesFromTheGb18030PageOnceAndIsKept) {
  routes->setPublicAddress("198.51.100.23");
  auto session = SVKECSXYY::shareSingleton();
  EXPECT_EQ(session->clientip(), "198.51.100.23");
  // Neither a new address on the page nor one set by hand replaces the first result. The single
  // log entry shows that the second clientip() call sent no request.
  routes->setPublicAddress("198.51.100.99");
  session->setClientip("10.9.9.9");
  EXPECT_EQ(session->clientip(), "198.51.100.23");
  EXPECT_EQ(server->log().entriesFor(EnglishHosts::kAddressPagePath).size(), 1u);
}

TEST_F(EnglishStandInTest, AFailedLookupGivesTheFallbackForTheRestOfTheProcess) {
  server->faults().inject(backend::HttpFault::Status500, EnglishHosts::kAddressPagePath);
  auto session = SVKECSXYY::shareSingleton();
  EXPECT_EQ(session->clientip(), SVKECSXYY::kFallbackClientIp);
  // The page answers again from here on, yet the fallback stays: a failure is kept just as a
  // success is.
  server->faults().clear();
  EXPECT_EQ(session->clientip(), SVKECSXYY::kFallbackClientIp);
  EXPECT_EQ(server->log().entriesFor(EnglishHosts::kAddressPagePath).size(), 1u);
}

// Every signed query of the module, through the one builder, against the
// formats filled by hand: field order, the module's "2.a", the fixed client
// ids and addresses, and values escaped once where the caller sends the
// address as it is.
TEST_F(EnglishStandInTest, SignedQueriesKeepEachServicesExactFormat) {
  auto session = SVKECSXYY::shareSingleton();
  // A bare & or = inside a value would break the query apart, so these tokens show whether
  // escaping took place.
  session->access_token = "to&ken";
  session->openid = "open=id";
  session->expires_in = "7200";
  session->refresh_token = "刷新";
  const std::string ip = routes->publicAddress();
  const std::string base = EnglishHosts::current().apiBaseURL;
  struct Case {
    const char* name;
    std::string built;
    std::string expected;
  };
  // Escaping turns to&ken into to%26ken; a second pass would give to%2526ken. The teacher
  // signature stands apart from the rest, with clientip fixed at 1 and client id 854201.
  const Case cases[] = {
      {"a POST type", SVKERequestHandle::handleClass()->requestURLWithType(1).value_or(""),
       base + "/v2/speeking/setteacher_marking_all?client_id=544943&clientip=" + ip +
           "&access_token=to%26ken&openid=open%3Did&oauth_version=2.a&scope=all"},
      {"user information, escaped", session->userInfoQuery(OAuthQuery::Escaping::kEachValue),
       "client_id=544943&oauth_version=2.a&scope=all&clientip=" + ip +
           "&access_token=to%26ken&expires_in=7200&refresh_token=%E5%88%B7%E6%96%B0&token_type=bearer&openid=open%3Did"},
      {"user information, raw", session->userInfoQuery(OAuthQuery::Escaping::kRaw),
       "client_id=544943&oauth_version=2.a&scope=all&clientip=" + ip +
           "&access_token=to&ken&expires_in=7200&refresh_token=刷新&token_type=bearer&openid=open=id"},
      {"a login's user information", english::EnglishLogin::userInfoURL("a b", 60, "r", "o", "9001"),
       base + "/v2/user/info?client_id=544943&oauth_version=2.a&scope=all&clientip=" + ip +
           "&access_token=a%20b&expires_in=60&refresh_token=r&token_type=bearer&openid=o&userid=9001"},
      {"the lists' query", session->listQuery(),
       "client_id=544943&clientip=" + ip + "&openid=open%3Did&access_token=to%26ken"},
      {"the teacher pages' signature", SVKECSXYY::teacherSignature("to&ken", OAuthQuery::Escaping::kEachValue),
       "access_token=to%26ken&clientip=1&client_id=854201"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

}  // namespace
