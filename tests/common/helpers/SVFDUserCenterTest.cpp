/*
 * Checks how session values end up in the URLs of the app's own web pages, and who counts as the
 * current user. The host list and the session singleton feed the URL builder, which appends the
 * OAuth query only for the configured web host. The tests change that shared state step by step,
 * so the order of the calls is part of each expectation.
 */
#include "common/helpers/SVFDUserCenter.h"

#include <gtest/gtest.h>

#include "foundation/model/account/SVModelUser.h"
#include "im/session/SVKPManager.h"
#include "request/core/RequestHosts.h"
#include "tests/support/ScreenTest.h"

namespace {

TEST(SVFDUserCenterTest, UrlsCarryTheOAuthQueryOfTheCurrentToken) {
  RequestHosts::Hosts hosts;
  hosts.webHost = "h";
  RequestHosts::configure(hosts);
  auto session = SVKPManager::sharedInstance();
  // This has to come before any token is set: a cleared token leaves the last query in place, so
  // the bare URL could not be seen afterwards.
  EXPECT_EQ(SVFDUserCenter::getHttpProxyUrlFromTavrin("http://h/a"), "http://h/a") << "no token seen: no query";

  session->initializeWithAppkey(1001, "key", 2);
  session->setAccessToken("tok1");
  session->setOpenID("oid");
  const std::string first = SVFDUserCenter::getHttpProxyUrlFromTavrin("http://h/a");
  EXPECT_EQ(first, "http://h/a?scope=all&oauth_version=2.0&client_id=1001&access_token=tok1&openid=oid");
  EXPECT_EQ(SVFDUserCenter::oauthParameters()["client_id"], 1001) << "the client id stays a number";
  EXPECT_EQ(SVFDUserCenter::getHttpProxyUrlFromTavrin("http://elsewhere.example/a"), "http://elsewhere.example/a")
      << "another host's page gets no session value";
  EXPECT_EQ(SVFDUserCenter::getHttpProxyUrlFromTavrin("http://h/b"),
            "http://h/b?scope=all&oauth_version=2.0&client_id=1001&access_token=tok1&openid=oid");

  // Characters that may not stand in a URL are escaped; "?", "&" and "=" stay.
  EXPECT_EQ(SVFDUserCenter::getHttpProxyUrlFromTavrin("http://h/作业 1"),
            "http://h/%E4%BD%9C%E4%B8%9A%201?scope=all&oauth_version=2.0&client_id=1001&access_token=tok1&openid=oid");

  // The new token shows in the very next URL, so a query kept from earlier calls must give way
  // when the token changes.
  session->setAccessToken("tok2");
  EXPECT_EQ(SVFDUserCenter::getHttpProxyUrlFromTavrin("http://h/a"),
            "http://h/a?scope=all&oauth_version=2.0&client_id=1001&access_token=tok2&openid=oid");
  // A token that goes away leaves the last query in place.
  session->setAccessToken("");
  EXPECT_NE(SVFDUserCenter::getHttpProxyUrlFromTavrin("http://h/a").find("access_token=tok2"), std::string::npos);
  // The plain variant adds no query and leaves the space unescaped, even while a token's query is
  // held.
  EXPECT_EQ(SVFDUserCenter::getHttpProxyUrl("http://h/x y"), "http://h/x y");
}

// Nothing in this suite signs anyone in; the test relies on the base fixture for the account.
class SVFDUserCenterSignedInTest : public screen_test::ScreenTest {};

TEST_F(SVFDUserCenterSignedInTest, CurrentUserAndProfileAreTheSignedInOnes) {
  auto user = SVFDUserCenter::getCurrentUser();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->userName, std::string(login_test::kRealName));
  auto profile = SVFDUserCenter::getCurrentUserInfo();
  ASSERT_NE(profile, nullptr);
}

}  // namespace
