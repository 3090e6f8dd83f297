/*
 * Checks that signing an image address adds the session values only for the client's own hosts
 * over http or https, and returns any other text unchanged, the empty one included.
 */
#include "request/session/SignedImageAddress.h"

#include <gtest/gtest.h>

#include "im/session/SVKPManager.h"
#include "request/core/RequestHosts.h"

namespace {

TEST(SignedImageAddressTest, OnlyTheClientsOwnHostsGetTheToken) {
  RequestHosts::Hosts hosts;
  hosts.apiHost = "api.school.test";
  hosts.avatarBaseURL = "http://img.school.test:8086";
  RequestHosts::configure(hosts);
  auto manager = SVKPManager::sharedInstance();
  manager->initializeWithAppkey(100018, "key", 2);
  manager->setAccessToken("T");
  manager->setOpenID("O");
  // Whole addresses are compared, so the order of these pairs counts too. They follow a "?", or an
  // "&" when the address already has a query such as `size=2`. Host names match whatever their
  // case, and the address keeps the spelling it came with.
  const std::string tail = "access_token=T&openid=O&client_id=100018&scope=all&termtype=2&oauth_version=2.0";

  const struct {
    const char* address;
    std::string signedAs;
  } cases[] = {
      {"http://api.school.test/p.png", std::string("http://api.school.test/p.png?") + tail},
      {"http://API.School.test:9000/p.png?size=2", std::string("http://API.School.test:9000/p.png?size=2&") + tail},
      {"https://img.school.test/a/b.jpg", std::string("https://img.school.test/a/b.jpg?") + tail},
      // Hosts a message or a peer names keep their address as it is.
      {"http://elsewhere.example/p.png", "http://elsewhere.example/p.png"},
      {"http://api.school.test.elsewhere.example/p.png", "http://api.school.test.elsewhere.example/p.png"},
      {"http://elsewhere.example/?u=http://api.school.test/", "http://elsewhere.example/?u=http://api.school.test/"},
      {"ftp://api.school.test/p.png", "ftp://api.school.test/p.png"},
      {"not an address", "not an address"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SignedImageAddress::of(c.address), c.signedAs) << c.address;
}

}  // namespace
