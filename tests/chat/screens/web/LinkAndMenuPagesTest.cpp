/*
 * Opens the two web pages, SVMenuWebViewController and SVMenuViewController, in a test window and
 * checks what their web views load, where their views sit and which screen ends up on top.
 * openArticle fills an article, gives it to a new SVMenuViewController and shows it; the tests
 * then tap its bar buttons or call its handlers directly. That page lives in one shared member, so
 * a further openArticle call replaces the page that the helpers and TearDown look at. Loads and
 * transitions finish on the main run loop, which is therefore drained before their results are
 * checked.
 */
#include "chat/screens/web/SVMenuViewController.h"
#include "chat/screens/web/SVMenuWebViewController.h"

#include <gtest/gtest.h>

#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/InformationScreenInputs.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "platform/device/Application.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/views/Screen.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "relations/screens/detail/DetailScreens.h"
#include "request/session/SVUserController.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace {

class LinkAndMenuPagesTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The real pages the menu page opens.
    registerContactsScreens();
    // Later tests cast the top controller to ContactPickerInputs and InformationScreenInputs, so
    // both registrations have to be in place before a page opens such a screen.
    registerDetailScreens();
  }
  void TearDown() override {
    // The sheet hangs on the window and not on the page's own view, so it is detached here while
    // the page is still at hand. Both null checks matter, because the first test never sets page.
    if (page && page->popview()) page->popview()->removeFromSuperview();
    ScreenTest::TearDown();
  }
  std::shared_ptr<SVMenuViewController> openArticle(const std::string& contentUrl, const std::string& url) {
    auto article = std::make_shared<SVArticleModel>();
    article->strTitle = "校园新闻";
    article->strDescription = "简介";
    article->strPicUrl = "http://img/p.png";
    article->strContentUrl = contentUrl;
    page = ui::ViewController::make<SVMenuViewController>();
    page->model = article;
    page->url = url;
    page->name = "新闻";
    return show(page);
  }
  // An absent panel reads as an empty text, so pumpUntil can poll this from the start without a
  // null check.
  std::string panelText() { return page->progress() ? page->progress()->labelText() : ""; }
  double H() const { return ui::Screen::mainScreen().bounds().size.height; }

  // Set by openArticle, or by hand in the link message test; it stays null in a test that opens
  // only the SVMenuWebViewController.
  std::shared_ptr<SVMenuViewController> page;
};

TEST_F(LinkAndMenuPagesTest, TheMenuPageLoadsItsItemWithASpinnerUntilTheLoadEnds) {
  auto menu = ui::ViewController::make<SVMenuWebViewController>();
  menu->pageURL = "http://pub.example/menu?id=3";
  menu->pageTitle = "课程表";
  show(menu);
  EXPECT_EQ(menu->navigationItem()->title(), "课程表");
  // The web view starts 64 below the top and is 64 shorter than the screen, so its lower edge
  // meets the bottom: a height of 480 would give 416.
  EXPECT_EQ(menu->webView()->frame(), (ui::Rect{0, 64, 320, H() - 64}));
  ASSERT_EQ(menu->webView()->loads().size(), 1u);
  EXPECT_EQ(menu->webView()->loads()[0].request.url, "http://pub.example/menu?id=3");
  // Centred on the whole screen and not on the web view: (320 - 30) / 2 = 145 across, and for a
  // height of 480 it would be 225 down.
  EXPECT_EQ(menu->icatorview()->frame(), (ui::Rect{145, (H() - 30) / 2, 30, 30}));
  rt::RunLoop::main().drain();  // the load finishes
  EXPECT_FALSE(menu->icatorview()->superview());
  EXPECT_FALSE(menu->icatorview()->isAnimating());
  touch->tapView(menu->navigationItem()->leftBarButtonItem()->customView());
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), root);
}

// The addresses of a message or a menu item are data: only a web address
// loads; a file address is not loaded (the spinner stays, as for any page
// that does not load), and neither is a page's link to one.
TEST_F(LinkAndMenuPagesTest, BothPagesOpenOnlyWebAddresses) {
  struct Case {
    std::string address;
    bool opens;
  };
  for (const Case& c : {Case{"file:///etc/passwd", false}, Case{"https://pub.example/menu?id=3", true}}) {
    const std::string& address = c.address;
    const bool opens = c.opens;
    SCOPED_TRACE(address);
    auto menu = ui::ViewController::make<SVMenuWebViewController>();
    menu->pageURL = address;
    menu->pageTitle = "课程表";
    show(menu);
    // A refused address is recorded as a load too, so the count is one in both cases and only the
    // accepted flag tells them apart.
    ASSERT_EQ(menu->webView()->loads().size(), 1u);
    EXPECT_EQ(menu->webView()->loads()[0].accepted, opens);
    // request() stays empty as long as no load has been accepted.
    EXPECT_EQ(menu->webView()->request().url, opens ? address : std::string());
    EXPECT_EQ(menu->icatorview()->isAnimating(), !opens);
    menu->webView()->clickLink("file:///etc/passwd");
    rt::RunLoop::main().drain();
    EXPECT_FALSE(menu->webView()->loads().back().accepted);
    // Takes the menu page off the stack so that the article page below is opened from the root
    // again.
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();

    openArticle(address, "http://share/1");
    ASSERT_EQ(page->webView()->loads().size(), 1u);
    EXPECT_EQ(page->webView()->loads()[0].accepted, opens);
    EXPECT_EQ(page->webView()->request().url, opens ? address : std::string());
    // The order of the two clicks matters for the checks below: the refused link is the last but
    // one entry, the accepted one the last.
    page->webView()->clickLink("file:///etc/passwd");
    page->webView()->clickLink("https://pub.example/next");
    rt::RunLoop::main().drain();
    const auto& loads = page->webView()->loads();
    EXPECT_FALSE(loads.end()[-2].accepted);
    EXPECT_TRUE(loads.back().accepted);
    EXPECT_EQ(page->webView()->request().url, "https://pub.example/next");
    page->clickLeftTarge();
    rt::RunLoop::main().drain();
  }
}

TEST_F(LinkAndMenuPagesTest, TheLinkAddressCarriesTheUserAfterTheRightSeparator) {
  const struct {
    const char* base;
    const char* name;
    const char* expected;
  } cases[] = {
      {"http://a/x", "li", "http://a/x?userId=7&userName=li"},
      {"http://a/x?p=1", "li", "http://a/x?p=1&userId=7&userName=li"},
      {"http://a/x", "王 a&b=c", "http://a/x?userId=7&userName=%E7%8E%8B%20a%26b%3Dc"},
  };
  // A base without a query gets "?", one that has a query gets "&". The name is percent-encoded
  // byte by byte, so 王 becomes %E7%8E%8B, and the "&" and "=" inside it cannot start another
  // parameter.
  for (const auto& c : cases) EXPECT_EQ(SVMenuViewController::pageAddress(c.base, "7", c.name), c.expected);

  // A link message with no article: its link address, title from the link.
  auto message = std::make_shared<MessageData>();
  message->chatLinkInfo.strTitle = "链接标题";
  message->chatLinkInfo.strLinkURL = "http://l/k?q=1";
  // Built by hand, since openArticle would set a model and the page would then not have to fall
  // back on the message.
  page = ui::ViewController::make<SVMenuViewController>();
  page->mesage = message;
  show(page);
  EXPECT_EQ(page->navigationItem()->title(), "链接标题");
  ASSERT_EQ(page->webView()->loads().size(), 1u);
  // Another host than the client's own gets no user.
  EXPECT_EQ(page->webView()->loads()[0].request.url, "http://l/k?q=1");
}

TEST_F(LinkAndMenuPagesTest, TheSheetSlidesUnderTheBarAndAwayAndLeavesWithThePage) {
  openArticle("http://a/x", "http://share/1");
  auto sheet = page->popview();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->superview(), window);
  // A closed sheet is already in the window, parked with its top at the lower screen edge.
  EXPECT_EQ(sheet->frame().origin.y, H());
  auto more = page->navigationItem()->rightBarButtonItem()->customView();
  touch->tapView(more);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(page->isShow());
  EXPECT_EQ(sheet->frame(), (ui::Rect{0, 64, sheet->frame().size.width, H() - 64}));
  touch->tapView(more);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(page->isShow());
  EXPECT_EQ(sheet->frame().origin.y, H());
  page->clickLeftTarge();
  rt::RunLoop::main().drain();
  EXPECT_FALSE(sheet->superview());

  // Set before the next page is opened, so that its sheet is laid out for this version: the top
  // then lies at 20 instead of 64, and the height grows to match.
  device::Application::shared().setSystemVersion("6.1");
  openArticle("http://a/x", "http://share/1");
  page->pressRigthBtn();
  rt::RunLoop::main().drain();
  EXPECT_EQ(page->popview()->frame().origin.y, 20);
  EXPECT_EQ(page->popview()->frame().size.height, H() - 20);
}

TEST_F(LinkAndMenuPagesTest, CopyingAndSharingTheLink) {
  // A known text makes it visible that the failed copy leaves the pasteboard untouched instead of
  // clearing it.
  ui::Pasteboard::generalPasteboard().setString("before");
  openArticle("http://a/x", "");
  page->sendbuttonClick(3);
  EXPECT_EQ(panelText(), "复制失败");
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "before");
  // The address is read at the click, so changing it on the open page is enough.
  page->url = "http://share/1";
  page->sendbuttonClick(3);
  EXPECT_EQ(panelText(), "复制成功");
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "http://share/1");

  // The share is a post of the friend zone; the panel waits for the server.
  auto posts = backend::FriendZoneRoutes::install(*server);
  page->sendbuttonClick(1);
  // The copy above has already put up a panel, so the wait is for the exact success text and not
  // just for a panel to appear.
  ASSERT_TRUE(pumpUntil([&] { return panelText() == "分享成功"; }));
  const auto items = posts->items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["resource"]["type"], 4);
  EXPECT_EQ(items[0]["resource"]["title"], "新闻");
  EXPECT_EQ(items[0]["resource"]["urlList"][0]["url"], "http://share/1");
  EXPECT_EQ(items[0]["resource"]["urlList"][0]["thumbnail"], "http://img/p.png");
  // A reply that is no JSON object is no success.
  server->faults().inject(backend::HttpFault::MalformedJson, "/friendscircle/sendmsg", 1);
  page->sendbuttonClick(1);
  ASSERT_TRUE(pumpUntil([&] { return panelText() == "json错误"; }));
  // Still the one post of the first share; the failed one added nothing.
  EXPECT_EQ(posts->items().size(), 1u);

  auto account = std::make_shared<SVModel>();
  page->msgModel = account;
  page->sendbuttonClick(2);
  rt::RunLoop::main().drain();
  auto information = std::dynamic_pointer_cast<InformationScreenInputs>(navigation->topViewController());
  ASSERT_TRUE(information);
  EXPECT_EQ(information->type, 8);
  // Compares the pointers, so the information screen must hold the very object that was set as
  // msgModel.
  EXPECT_EQ(information->model, account);
}

TEST_F(LinkAndMenuPagesTest, ForwardingSendsOneLinkPerFriendOrOneToTheClass) {
  openArticle("http://a/x", "http://share/1");
  page->sendbuttonClick(0);
  rt::RunLoop::main().drain();
  auto picker = std::dynamic_pointer_cast<ContactPickerInputs>(navigation->topViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->type, 6);
  EXPECT_EQ(page->title, "校园新闻");
  EXPECT_EQ(page->contentUrl, "http://a/x");

  // Calling the block plays the part of the user's choice in the picker. A first argument of 2
  // means a class, whose conversation is then found under session type 4; 1 means friends, found
  // under type 0.
  picker->resendBlock(2, {"80000001"});
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), page) << "back to the page after a class";
  auto toClass = std::dynamic_pointer_cast<SessionHistory>(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(80000001, 4));
  ASSERT_TRUE(toClass);
  EXPECT_EQ(toClass->msgContent, "[链接]校园新闻");
  EXPECT_EQ(toClass->contentType, 8);

  // The class forward closed the picker, so a new one has to be opened and fetched before its
  // block is called.
  page->sendbuttonClick(0);
  rt::RunLoop::main().drain();
  picker = std::dynamic_pointer_cast<ContactPickerInputs>(navigation->topViewController());
  ASSERT_TRUE(picker);
  picker->resendBlock(1, {"70000002", "70000003"});
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), root) << "back to the root after friends";
  // Each friend must have a conversation of their own, so both ids are looked up separately.
  for (int id : {70000002, 70000003}) {
    auto conversation = std::dynamic_pointer_cast<SessionHistory>(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(id, 0));
    ASSERT_TRUE(conversation) << id;
    EXPECT_EQ(conversation->msgContent, "[链接]校园新闻");
  }
}

}  // namespace
