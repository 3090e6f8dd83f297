/*
 * Checks which addresses a web view may open: http and https ones with a host, the blank page, and
 * a bundled page registered by name beforehand. The fixture writes two real pages to disk in a
 * folder the resource lookup searches. A test registers one of them, gets back its escaped file
 * address, and builds both accepted and refused spellings from that address. A separate table
 * checks how the scheme is split off, which needs no files.
 */
#include "platform/ui/web/WebAddressPolicy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/text/PercentEscape.h"
#include "tests/platform/runtime/app/ResourceFolders.h"
#include "tests/support/TestHome.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// A bundle of two pages in a folder whose name needs escaping in an address.
class WebAddressPolicyTest : public ::testing::Test {
 protected:
  // std::ofstream creates no directories, so the folder has to exist by now; a failed write would
  // go unnoticed here and show up later as a page that is not found.
  void SetUp() override {
    for (const char* name : {"rule.html", "other.html"}) std::ofstream(folder / name) << "<p>page</p>";
  }
  // Has to stay above resources: members are initialised in the order they are declared, and
  // resources is built from this path.
  fs::path folder = testing_support::currentTestHome() / "bundle 资源";
  testing_support::ResourceFolders resources{{folder}};
};

TEST_F(WebAddressPolicyTest, OpensWebAddressesTheBlankPageAndNamedBundledPagesOnly) {
  WebAddressPolicy policy;
  const auto rule = policy.allowBundledPage("rule.html");
  ASSERT_TRUE(rule);
  const std::string path = (folder / "rule.html").string();
  EXPECT_TRUE(rule->starts_with("file:///")) << *rule;
  EXPECT_EQ(rt::percentUnescape(rule->substr(7)), path);
  EXPECT_EQ(rule->find(' '), std::string::npos) << "escaped: " << *rule;
  // Cuts the 10 characters of "/rule.html" off the end. What remains is the escaped folder address
  // without a trailing slash, so the cases below start their suffix with one.
  const std::string bundle = rule->substr(0, rule->size() - std::string("/rule.html").size());

  struct Case {
    std::string address;
    bool allowed;
  };
  // For the bundled page a fragment is accepted but a query is not, and "/sub/../rule.html" is
  // refused although it would resolve to the registered page. In the last case substr(8) also
  // drops the root slash, so the first folder stands where a host would.
  const Case cases[] = {
      // Web addresses, the scheme in any case, with a host.
      {"http://example.com/a", true},
      {"https://example.com/a?b=1#c", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"Http://example.com", true},
      {"http://user@example.com:8080/x", true},
      {"https://[::1]:8443/", true},
      {"https://h/a b", true},
      {"http:///etc/passwd", false},
      {"http://:80/", false},
      {"http://user@/x", false},
      {"http:example.com", false},
      {"https:/example.com", false},
      // Other schemes.
      {"file:///etc/passwd", false},
      {"FILE:///etc/passwd", false},
      {"file://localhost/etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(document.cookie)", false},
      {"java\tscript:alert(1)", false},
      {" javascript:alert(1)", false},
      {"https://example.com/\n", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"blob:https://example.com/1b2c", false},
      {"ftp://example.com/f", false},
      {"jshookscheme://ns.share", false},
      {"about:blank", true},
      {"ABOUT:BLANK", true},
      {"about:srcdoc", false},
      {"about:blank?x", false},
      // No scheme.
      {"//example.com/a", false},
      {"page.html", false},
      {"www.example.com/a", false},
      {"/etc/passwd", false},
      {"", false},
      // The bundled page by its name, and nothing else of the bundle.
      {*rule, true},
      {*rule + "#section-2", true},
      {"FILE" + rule->substr(4), true},
      {"file://" + path, true},  // unescaped, as a screen might write it
      {*rule + "?x=1", false},
      {bundle + "/other.html", false},
      {bundle + "/../../../etc/passwd", false},
      {bundle + "/%2e%2e/%2E%2E/etc/passwd", false},
      {bundle + "/sub/../rule.html", false},
      {bundle + "/rule.html/", false},
      {"file://localhost" + rule->substr(7), false},
      {"file:" + rule->substr(7), false},
      {"file://" + rule->substr(8), false},
  };
  for (const auto& c : cases) EXPECT_EQ(policy.allows(c.address), c.allowed) << "'" << c.address << "'";

  EXPECT_FALSE(WebAddressPolicy().allows(*rule)) << "only a policy told the page's name opens it";
}

TEST_F(WebAddressPolicyTest, APageTheBundleLacksAllowsNothing) {
  WebAddressPolicy policy;
  // A page that cannot be found gives an empty result, and the failed attempt must not leave its
  // address allowed, which the two checks below confirm.
  EXPECT_FALSE(policy.allowBundledPage("missing.html"));
  EXPECT_FALSE(policy.allowBundledPage(""));
  EXPECT_FALSE(policy.allows("file:///missing.html"));
  EXPECT_FALSE(policy.allows("file://" + folder.string() + "/missing.html"));
}

TEST(WebAddressPolicySchemes, AreReadInLowerCaseFromTheStartOnly) {
  struct Case {
    const char* address;
    // Empty when the text does not begin with a scheme, which differs from having a scheme that is
    // not a web one.
    std::optional<std::string> scheme;
    bool web;
  };
  // A scheme starts with a letter and runs to the first colon, so localhost:8080/a yields
  // localhost, not a host and port. A leading digit, or a space or slash before the colon, yields
  // none.
  const Case cases[] = {
      {"HTTPS://h/", "https", true},
      {"http://h", "http", true},
      {"file:///a", "file", false},
      {"svn+ssh://h/", "svn+ssh", false},
      {"localhost:8080/a", "localhost", false},
      {"about:blank", "about", false},
      {"1http://h/", std::nullopt, false},
      {"a b:c", std::nullopt, false},
      {"/a:b", std::nullopt, false},
      {"noscheme", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WebAddressPolicy::schemeOf(c.address), c.scheme) << c.address;
    EXPECT_EQ(WebAddressPolicy::isWebAddress(c.address), c.web) << c.address;
  }
}

}  // namespace
}  // namespace ui
