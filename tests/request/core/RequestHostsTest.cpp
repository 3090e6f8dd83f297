/*
 * Checks which URLs RequestHosts counts as the client's own, and that the answer follows each
 * change of configuration. The configuration is shared by the whole process, so each test sets its
 * hosts before asking.
 */
#include "request/core/RequestHosts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/core/Singletons.h"

namespace {

// The six host names all differ, so a field left out of the comparison fails its own case below.
RequestHosts::Hosts schoolHosts() {
  RequestHosts::Hosts hosts;
  hosts.apiHost = "api.school.test";
  hosts.graphBaseURL = "https://graph.school.test/";
  hosts.uploadBaseURL = "http://upload.school.test:8088";
  hosts.avatarBaseURL = "http://avatar.school.test:8086";
  hosts.registrationBaseURL = "http://join.school.test";
  hosts.webHost = "www.school.test";
  return hosts;
}

TEST(RequestHostsTest, OwnAddressesAreThoseOfTheConfiguredHostsWhateverThePort) {
  RequestHosts::configure(schoolHosts());
  struct Case {
    const char* url;
    bool own;
  };
  // The host is compared whole, without regard to case, port or user info. A longer name that
  // merely begins with an own host is foreign, and so is an own host that appears only in the
  // path.
  const Case cases[] = {
      {"http://api.school.test:8087/v2/user/get_info_base", true},
      {"http://API.School.Test/any", true},
      {"https://graph.school.test/user/info", true},
      {"http://upload.school.test:9999/x", true},
      {"http://avatar.school.test:8086/a.jpg", true},
      {"http://join.school.test/register", true},
      {"http://www.school.test/", true},
      {"http://user:pw@api.school.test/", true},
      {"http://127.0.0.1:8087/", false},
      {"http://school.test/", false},
      {"http://api.school.test.evil.test/", false},
      {"https://elsewhere.test/api.school.test", false},
      {"", false},
      {"not a url", false},
  };
  for (const auto& c : cases) EXPECT_EQ(RequestHosts::isOwnAddress(c.url), c.own) << c.url;
}

TEST(RequestHostsTest, ANewConfigurationReplacesTheOwnHostsAndAResetBringsBackTheDefaults) {
  RequestHosts::configure(schoolHosts());
  // Foreign at this point, so that its becoming own after the reset shows a real change.
  ASSERT_FALSE(RequestHosts::isOwnAddress("http://127.0.0.1/"));
  ASSERT_TRUE(RequestHosts::isOwnAddress("http://api.school.test/"));

  // The same addresses asked about again after each change: the answers follow it.
  RequestHosts::Hosts moved = schoolHosts();
  moved.apiHost = "api2.school.test";
  RequestHosts::configure(moved);
  EXPECT_FALSE(RequestHosts::isOwnAddress("http://api.school.test/"));
  EXPECT_TRUE(RequestHosts::isOwnAddress("http://api2.school.test/"));
  EXPECT_EQ(RequestHosts::current().apiHost, "api2.school.test");

  rt::Singletons::resetAll();
  EXPECT_FALSE(RequestHosts::isOwnAddress("http://api2.school.test/"));
  EXPECT_TRUE(RequestHosts::isOwnAddress("http://127.0.0.1:8087/"));
  EXPECT_EQ(RequestHosts::current().apiHost, "127.0.0.1");
}

}  // namespace
