#include "english/session/SVKECSXYY.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  routes->setPublicAddress("198.51.100.99");
  session->setClientip("10.9.9.9");
  EXPECT_EQ(session->clientip(), "198.51.100.23");
  EXPECT_EQ(server->log().entriesFor(EnglishHosts::kAddressPagePath).size(), 1u);
}

TEST_F(EnglishStandInTest, AFailedLookupGivesTheFallbackForTheRestOfTheProcess) {
  server->faults().inject(backend::HttpFault::Status500, EnglishHosts::kAddressPagePath);
  auto session = SVKECSXYY::shareSingleton();
  EXPECT_EQ(session->clientip(), SVKECSXYY::kFallbackClientIp);
  server->faults().clear();
  EXPECT_EQ(session->clientip(), SVKECSXYY::kFallbackClientIp);
  EXPECT_EQ(server->log().entriesFor(EnglishHosts::kAddressPagePath).size(), 1u);
}

}  // namespace
