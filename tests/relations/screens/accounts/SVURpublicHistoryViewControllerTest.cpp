/*
 * Checks the web screen that shows an account's past messages: the address it loads, the links it
 * follows and the escaping of arguments. The address is put together from the configured web host,
 * the session's keys, the current user and the account model, so hosts and model are set before
 * the page is shown. The web view records its loads, and the tests read that record to see what
 * was requested and what was refused.
 */
#include "foundation/session/UserSession.h"
#include "relations/screens/accounts/SVURpublicHistoryViewController.h"

#include <gtest/gtest.h>

#include "im/session/SVKPManager.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/web/WebView.h"
#include "request/core/RequestHosts.h"
#include "request/session/SVUserController.h"
#include "tests/relations/screens/RelationScreenSupport.h"

namespace {

class SVURpublicHistoryViewControllerTest : public relation_screens_test::RelationScreenTest {};

TEST_F(SVURpublicHistoryViewControllerTest, LoadsTheHistoryPageWithTheUsersKeys) {
  // This is a changed copy of the current hosts; it takes effect only through configure, which
  // must happen before the page builds its address.
  auto hosts = RequestHosts::current();
  hosts.webHost = "history.example";
  hosts.webPort = 8090;
  RequestHosts::configure(hosts);
  auto page = ui::ViewController::make<SVURpublicHistoryViewController>();
  page->setTitle("历史消息");
  page->setModel(SVModelPublic::createWithDictionary({{"publicId", "6001"}}));
  show(page);
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "历史消息");
  ASSERT_EQ(page->webView()->loads().size(), 1u);
  EXPECT_EQ(page->webView()->frame(), ui::RectMake(0, 64, 320, ui::Screen::mainScreen().bounds().height()));
  auto manager = SVKPManager::sharedInstance();
  // The expected address is built from the live session values, so it holds for whichever user is
  // logged in. Parameter order matters because the whole string is compared, and the user name is
  // the one part that is escaped here.
  const std::string expected = "http://history.example:8090/mobile/list?client_id=" +
                               std::to_string(manager->clientID()) + "&access_token=" + manager->accessToken() +
                               "&termtype=2&scope=all&oauth_version=2.0&openid=" + manager->openID() +
                               "&publicId=6001&userId=" + std::to_string(pupil.userId) + "&userName=" +
                               SVURpublicHistoryViewController::encodeArgument(UserSession::currentUserName());
  EXPECT_EQ(page->webView()->loads()[0].request.url, expected);
  tapLeftBar(page);
  EXPECT_EQ(navigation->topViewController(), root);
}

// The history page is the site's: its links are data, and only web
// addresses among them open.
TEST_F(SVURpublicHistoryViewControllerTest, ThePagesLinksOpenOnlyAsWebAddresses) {
  auto page = ui::ViewController::make<SVURpublicHistoryViewController>();
  page->setModel(SVModelPublic::createWithDictionary({{"publicId", "6001"}}));
  show(page);
  const std::string history = page->webView()->request().url;
  ASSERT_TRUE(history.starts_with("http://")) << history;
  page->webView()->clickLink("file:///etc/passwd");
  rt::RunLoop::main().drain();
  // A refused link is still recorded as a load, marked as not accepted, while the current request
  // stays on the history page.
  EXPECT_FALSE(page->webView()->loads().back().accepted);
  EXPECT_EQ(page->webView()->request().url, history);
  page->webView()->clickLink("https://history.example/article/1");
  rt::RunLoop::main().drain();
  EXPECT_TRUE(page->webView()->loads().back().accepted);
  EXPECT_EQ(page->webView()->request().url, "https://history.example/article/1");
}

// Only the hyphen, dot and underscore stay as they are besides letters and digits. A space becomes
// %20 and not a plus sign, and even the tilde is escaped. Other text is escaped byte by byte in
// UTF-8: 韩 is the three bytes E9 9F A9 and gives %E9%9F%A9.
TEST(SVURpublicHistoryEncodingTest, EscapesEverythingButLettersDigitsAndThreeMarks) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"韩 梅", "%E9%9F%A9%20%E6%A2%85"},
      {"", ""},
      {"a-b.c_d", "a-b.c_d"},
      {":/?#@!$ []()<>{}&'*+,;=\"%|\\^~`",
       "%3A%2F%3F%23%40%21%24%20%5B%5D%28%29%3C%3E%7B%7D%26%27%2A%2B%2C%3B%3D%22%25%7C%5C%5E%7E%60"},
  };
  for (const auto& c : cases) EXPECT_EQ(SVURpublicHistoryViewController::encodeArgument(c.text), c.escaped) << c.text;
}

}  // namespace
