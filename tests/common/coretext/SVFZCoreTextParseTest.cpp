/*
 * Checks how text is cut into plain, link, emoticon and topic runs, and how a link is judged to be
 * one of the app's own. The parser tests flatten each run list into short strings, so a whole
 * expected result fits in one table row and a mismatch prints readably. The link tests ask
 * SVFZTextUrlRun directly; its answers depend on the hosts set in RequestHosts and on the session
 * provider installed in SVCommonServe. Both outlive a single test, so the tests that change them
 * set them back.
 */
#include "common/coretext/SVFZCoreTextParse.h"

#include <gtest/gtest.h>

#include "common/coretext/SVFZCoreTextEmoji.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "common/coretext/SVFZTextUrlRun.h"
#include "foundation/helpers/SVCommonServe.h"
#include "request/core/RequestHosts.h"

namespace {

// A run as text: "T:" plain text, "L:" link, "E:" emoticon image, "#<id>:" topic.
std::string describe(const std::shared_ptr<SVFZCoreTextBase>& run) {
  // Emoticons must be picked out first by the checked cast: whatever is left is cast to a text run
  // without a check, so the helper only suits lists of these two types.
  if (auto emoji = std::dynamic_pointer_cast<SVFZCoreTextEmoji>(run)) return "E:" + emoji->path();
  auto text = std::static_pointer_cast<SVFZCoreTextText>(run);
  if (text->isLink()) return "L:" + text->text();
  // The number shown is the run's touch group, and the hashes belong to the run's text, so
  // "#1000:#abc#" means group 1000 with the text "#abc#".
  if (text->groupType() == SVFZCoreTextBase::kGroupTopic) return "#" + std::to_string(text->touchGroupId()) + ":" + text->text();
  return "T:" + text->text();
}

// Keeps the order of the runs, so one comparison checks their number, order, kind and text
// together.
std::vector<std::string> describe(const SVFZCoreTextBase::RunArray& runs) {
  std::vector<std::string> out;
  for (const auto& run : runs) out.push_back(describe(run));
  return out;
}

// An input and the runs expected from it in describe's notation. An empty list means that parsing
// succeeds and yields no runs.
struct ParseCase {
  const char* text;
  std::vector<std::string> runs;
};

TEST(SVFZCoreTextParseTest, TextIsCutIntoPlainLinkAndFaceRuns) {
  const std::vector<ParseCase> cases = {
      {"ab/微笑cd", {"T:ab", "E:f000.png", "T:cd"}},
      {"/ab/微笑", {"T:/ab", "E:f000.png"}},
      {"//微笑", {"T://微笑"}},  // the second "/" joins the first candidate
      {"/OH YEAH!", {"E:f027.png", "T:!"}},
      {"x/OK/OK", {"T:x", "E:f053.png", "E:f053.png"}},
      {"/ok", {"T:/ok"}},  // codes are exact
      {"/干杯", {"E:f059.png"}},
      {"see http://a.com/x?y=1 now", {"T:see ", "L:http://a.com/x?y=1", "T: now"}},
      {"go www.kelpanet.com/a /微笑", {"T:go ", "L:www.kelpanet.com/a", "T: ", "E:f000.png"}},
      {"FTP://files.example.org:21/a", {"L:FTP://files.example.org:21/a"}},
      {"at WwW.Example.COM/a b", {"T:at ", "L:WwW.Example.COM/a", "T: b"}},  // any case, no scheme
      {"kelpanet.com is no link", {"T:kelpanet.com is no link"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const auto runs = SVFZCoreTextParse::parseText(std::string(c.text), 0);
    // Empty text must still give a result, one with no runs, while absent text gives no result at
    // all. The assertion also guards the dereference on the next line.
    ASSERT_TRUE(runs) << c.text;
    EXPECT_EQ(describe(*runs), c.runs) << c.text;
  }
  EXPECT_FALSE(SVFZCoreTextParse::parseText(std::nullopt, 0));
  EXPECT_FALSE(SVFZCoreTextParse::parseSharpLinkText(std::nullopt, 0));
}

// Numbering starts again after a link. In "a#b#c#d#" the topics get 1000 and 1001, but in the last
// case the link splits the text into two pieces, so "#a#" and "#b#" are both 1000.
TEST(SVFZCoreTextParseTest, TopicsAreNamesBetweenTwoHashesNumberedFromAThousandInEachPiece) {
  const std::vector<ParseCase> cases = {
      {"#abc#def", {"#1000:#abc#", "T:def"}},
      {"##x", {"#1000:##", "T:x"}},
      {"a#b#c#d#", {"T:a", "#1000:#b#", "T:c", "#1001:#d#"}},
      {"a#bc", {"T:a", "T:#bc"}},  // never closed: plain to the end
      {"#a# http://x.com/ #b#", {"#1000:#a#", "T: ", "L:http://x.com/", "T: ", "#1000:#b#"}},
  };
  for (const auto& c : cases) {
    const auto runs = SVFZCoreTextParse::parseSharpLinkText(std::string(c.text), 0);
    ASSERT_TRUE(runs) << c.text;
    EXPECT_EQ(describe(*runs), c.runs) << c.text;
    // Links and topics must answer touches and plain runs must not, so touch and group type are
    // checked against each other on every run.
    for (const auto& run : *runs)
      EXPECT_EQ(run->isRespondTouch(), run->groupType() != SVFZCoreTextBase::kGroupPlain) << c.text;
  }
}

// A run carries the address from href, not the words inside the anchor. With single quotes the
// quotes stay in the run's text, and " mid " and " end" are missing from the expected runs.
TEST(SVFZCoreTextParseTest, AnchorsReplaceTheTextAfterTheFirstSingleQuotedAnchor) {
  const std::vector<ParseCase> cases = {
      {R"(<a href="http://a.com/x">A</a>)", {"L:http://a.com/x"}},
      {R"(hi <a href='http://a.com'>a</a> mid <a href="http://b.com">b</a> end)",
       {"T:hi ", "L:'http://a.com'", "L:http://b.com"}},
      {R"(<a href=http://a.com/p target="_blank">x</a>)", {"L:http://a.com/p"}},
      {R"(<A HREF = "http://c.com">c</A>)", {"L:http://c.com"}},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(SVFZCoreTextParse::parseLinkText(c.text, 0)), c.runs) << c.text;
}

TEST(SVFZCoreTextParseTest, OwnLinksAreDecidedByTheHost) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"http://www.kelpanet.com/a", true},
      {"https://kelpa.cn/x?y=1", true},
      {"www.selvar.com/page", true},
      {"http://kelpa.com:8080/x", true},
      {"http://WWW.KELPA.COM/", true},  // host names know no case
      {"http://evil.com/?u=kelpanet.com", false},
      {"http://kelpanet.evil.com/", false},
      {"http://kelpa.com@evil.com/", false},
      {"http://notkelpa.com/", false},
      {"http://evil.com/kelpa", false},
      {"kelpa", false},
      {"http://127.0.0.1:8087/page", true},  // the client's own configured hosts
      {"http://127.0.0.2/kelpa.com", false},
  };
  for (const auto& [link, own] : cases) EXPECT_EQ(SVFZTextUrlRun::isOurLink(link), own) << link;

  const auto runs = SVFZCoreTextParse::parseLinkText("a http://evil.com/?kelpanet b http://m.kelpanet.com/", 0);
  // The runs are "a ", the first link, " b " and the second link, so the links sit at 1 and 3.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_FALSE(runs[1]->isOurLink());
  EXPECT_TRUE(runs[3]->isOurLink());
}

// The same two links are asked about under three configurations, which shows that the answer is
// worked out from the current hosts on each call.
TEST(SVFZCoreTextParseTest, OwnHostsFollowTheHostsConfiguredNow) {
  const char* moved = "http://10.1.2.3:8087/page";
  const char* before = "http://127.0.0.1:8087/page";
  EXPECT_FALSE(SVFZTextUrlRun::isOurLink(moved));
  RequestHosts::Hosts hosts;
  hosts.apiHost = "10.1.2.3";
  RequestHosts::configure(hosts);
  EXPECT_TRUE(SVFZTextUrlRun::isOurLink(moved));
  EXPECT_TRUE(SVFZTextUrlRun::isOurLink(before)) << "the other hosts stay on the loopback address";
  hosts.webHost = hosts.registrationBaseURL = "x";
  hosts.graphBaseURL = "https://x/";
  hosts.uploadBaseURL = hosts.avatarBaseURL = "http://x:1";
  RequestHosts::configure(hosts);
  EXPECT_FALSE(SVFZTextUrlRun::isOurLink(before)) << "no configured host is the loopback address any more";
  // Default hosts bring the loopback address back, for the checks below and for the tests that run
  // later in this process.
  RequestHosts::configure({});
  EXPECT_FALSE(SVFZTextUrlRun::isOurLink(moved));
  EXPECT_TRUE(SVFZTextUrlRun::isOurLink(before));
}

// Without a session provider there is no jump address. With one, "?" and "&" inside the link
// become %3F and %26, so "c=2" stays part of the callback instead of turning into a parameter of
// the jump itself.
TEST(SVFZCoreTextParseTest, TheLoginJumpCarriesTheLinkEscapedAsItsCallback) {
  EXPECT_FALSE(SVFZTextUrlRun::getLoginJumpUrlStringWithUrl("http://kelpa.com/a"));
  SVCommonServe::installGraphSessionProvider(
      [] { return SVCommonServe::GraphSession{"https://graph.test/", "access_token=t&openid=o"}; });
  const auto jump = SVFZTextUrlRun::getLoginJumpUrlStringWithUrl("http://kelpa.com/a?b=1&c=2");
  ASSERT_TRUE(jump);
  EXPECT_EQ(*jump, "https://graph.test/oauth/jump?access_token=t&openid=o&callback="
                   "http%3A%2F%2Fkelpa.com%2Fa%3Fb%3D1%26c%3D2");
  // Removes the session again, because the first check of this test relies on none being
  // installed.
  SVCommonServe::installGraphSessionProvider(nullptr);
}

}  // namespace
