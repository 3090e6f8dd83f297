/*
 * Drives the friend zone's link viewer as a user would: the fixture opens it by its registered
 * screen name with one link, taps the navigation button to show the share menu, and taps items by
 * tag. The tests check which address is loaded, which addresses are refused, and what copying,
 * sending, sharing and opening a public account pass on. Two addresses matter throughout: the
 * plain link from the post, which is what gets shared, and the loaded address, which gains the
 * user's id and name on the service's own host.
 */
#include "friendzone/screens/link/SVFZLinkViewContrller.h"

#include <gtest/gtest.h>

#include "chat/store/MessageData.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/FriendZoneComposerInputs.h"
#include "common/navigation/InformationScreenInputs.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/views/Window.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVModelPublic.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "relations/screens/detail/DetailScreens.h"
#include "request/core/RequestHosts.h"
#include "request/get/SVKECSGetRequest.h"
#include "platform/runtime/values/JsonValue.h"
#include "tests/support/ScreenTest.h"

namespace {

// Works on top of the screen harness, which provides the window, touch and navigation. Screens are
// made by name, so the viewer and the screens its menu leads to are registered before a test
// starts.
class SVFZLinkViewContrllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    registerFriendZoneScreens();
    registerContactsScreens();
    registerDetailScreens();
  }
  void TearDown() override {
    // The menu is not part of the page's own view tree, so letting go of the page would not take
    // it off the window; it is removed while the page can still be asked for it.
    if (page && page->menu()) page->menu()->removeFromSuperview();
    page.reset();
    ScreenTest::TearDown();
  }
  // The viewer as a chat bubble opens it: by class name, with the link.
  std::shared_ptr<SVFZLinkViewContrller> open(const std::string& url) {
    auto made = ui::makeScreen(LinkPageInputs::kScreen, [&](LinkPageInputs& in) {
      in.titile = "春游通知";
      in.type = 4;
      in.urlList = {{url, "http://img.example/p.png", "下周三春游"}};
    });
    page = std::dynamic_pointer_cast<SVFZLinkViewContrller>(made);
    EXPECT_TRUE(page) << "the registered viewer";
    return page ? show(page) : nullptr;
  }
  // Builds a link on the service's own web host, read from the current configuration at each call,
  // so that the viewer recognises it as its own.
  static std::string ownLink(const std::string& tail) {
    return "http://" + RequestHosts::current().webHost + tail;
  }
  // A failed ASSERT ends only this helper, not the test that called it. A caller that cannot go on
  // without the menu wraps the call in ASSERT_NO_FATAL_FAILURE.
  void openMenu() {
    auto item = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    auto hit = touch->tapView(item->customView());
    rt::RunLoop::main().drain();
    ASSERT_TRUE(page->menu()) << "the tap reached " << (hit ? hit->description() : "nothing")
                              << " for " << item->customView()->description();
    ASSERT_TRUE(page->menu()->superview());
  }
  // Lets every request in flight deliver its end, then closes the alerts a
  // late failure raised, so that a screen left behind covers nothing.
  void settleRequestsAndAlerts() {
    (void)rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; },
                                       std::chrono::seconds(5));
    // Runs what the finished requests left on the main loop, so that their alerts are up before
    // the loop below closes them.
    rt::RunLoop::main().drain();
    for (const auto& alert : ui::AlertView::visibleAlerts())
      alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
  }
  // The tags used here are 100 for sending to contacts, 200 for the friend zone, 300 for the
  // public account and 400 for copying.
  void chooseItem(long tag) {
    ASSERT_TRUE(page->menu());
    touch->tapView(page->menu()->itemButton(tag));
    rt::RunLoop::main().drain();
  }

  // The page opened last; open() replaces it, and TearDown uses it to find a menu still on the
  // window.
  std::shared_ptr<SVFZLinkViewContrller> page;
};

TEST_F(SVFZLinkViewContrllerTest, OwnPagesCarryTheUserAfterTheRightSeparatorAndOtherSitesDoNot) {
  const std::string id = CurrentUser::currentUserId().value_or("");
  const std::string name = SVKECSGetRequest::encodeArgument(UserSession::currentUserName());
  ASSERT_FALSE(id.empty());
  struct Case {
    std::string link;
    std::string loaded;
  };
  // The separator depends on whether the link already has a query: /news/1 gets "?userId=", while
  // /news?id=1 gets "&userId=". The link to another host is loaded unchanged, so the user's id and
  // name do not reach it.
  const Case cases[] = {
      {ownLink("/news/1"), ownLink("/news/1") + "?userId=" + id + "&userName=" + name},
      {ownLink("/news?id=1"), ownLink("/news?id=1") + "&userId=" + id + "&userName=" + name},
      {"http://elsewhere.example/a?b=1", "http://elsewhere.example/a?b=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    open(c.link);
    EXPECT_EQ(page->webView()->request().url, c.loaded);
    EXPECT_EQ(page->webView()->frame().origin.y, 64);
    EXPECT_EQ(page->title(), "春游通知");
  }
  EXPECT_EQ(SVFZLinkViewContrller::pageAddress("http://h/p", "7", "张 三&李"),
            "http://h/p?userId=7&userName=" + SVKECSGetRequest::encodeArgument("张 三&李"));
  // An unencoded "&" would end the userName argument early, so the receiver would read "张 三" and
  // lose the rest.
  EXPECT_EQ(SVKECSGetRequest::encodeArgument("张 三&李").find_first_of(" &"), std::string::npos);
}

// A post's link is data: only a web address loads. A file, script or data
// address is not loaded: the indicator stops and the screen says the link
// cannot be opened; neither is a page's own link to one followed.
TEST_F(SVFZLinkViewContrllerTest, OnlyAWebLinkOpens) {
  for (const std::string link : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<b>x</b>"}) {
    SCOPED_TRACE(link);
    open(link);
    // A refused address is still recorded as a load, marked as not accepted, while the current
    // request stays empty.
    ASSERT_EQ(page->webView()->loads().size(), 1u);
    EXPECT_FALSE(page->webView()->loads()[0].accepted);
    EXPECT_EQ(page->webView()->request().url, "");
    rt::RunLoop::main().drain();
    EXPECT_FALSE(page->indicator()->isAnimating());
    bool says = false;
    for (const auto& panel : ui::ProgressHUD::shownHUDsWithin(window))
      says = says || panel->labelText() == ui::WebView::kRefusedAddressMessage;
    EXPECT_TRUE(says);
    // A panel left over from this address would satisfy the check for the next one even if that
    // one showed no message.
    for (const auto& panel : ui::ProgressHUD::shownHUDsWithin(window)) panel->hide(false);
  }

  open("https://elsewhere.example/a");
  ASSERT_EQ(page->webView()->loads().size(), 1u);
  EXPECT_TRUE(page->webView()->loads()[0].accepted);
  EXPECT_EQ(page->webView()->request().url, "https://elsewhere.example/a");
  // Refusing a link inside a page leaves the page that is already open as the current request.
  page->webView()->clickLink("file:///etc/passwd");
  rt::RunLoop::main().drain();
  EXPECT_FALSE(page->webView()->loads().back().accepted);
  EXPECT_EQ(page->webView()->request().url, "https://elsewhere.example/a");
}

TEST_F(SVFZLinkViewContrllerTest, ThePublicAccountIsReadFromALaterSourceAndIdPair) {
  const std::string marker = SVFZLinkViewContrller::kPublicAccountMarker;
  struct Case {
    std::string address;
    std::optional<std::string> id;
  };
  // The address is cut at "&", and a source piece holding the marker has to come before the
  // publicId. With publicId=1 ahead of the source and publicId=2 after it, the answer is "2";
  // without the marker or without a following id there is none.
  const Case cases[] = {
      {"http://h/a?x=1&source=" + marker + "&publicId=88", "88"},
      {"http://h/a?source=" + marker + "&publicId=88", std::nullopt},  // right after "?": not a piece of its own
      {"http://h/a?x=1&source=other&publicId=88", std::nullopt},
      {"http://h/a?x=1&source=" + marker, std::nullopt},
      {"http://h/a?x=1&publicId=1&source=" + marker + "&publicId=2", "2"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(SVFZLinkViewContrller::getPuvlicIdOfUrl(c.address), c.id);
  }
}

TEST_F(SVFZLinkViewContrllerTest, TheMenuShowsThePublicAccountItemOnlyForAnAccountsPage) {
  for (const bool account : {true, false}) {
    SCOPED_TRACE(account);
    open(account ? ownLink("/a?x=1&source=kelpapublic&publicId=88") : ownLink("/a?x=1"));
    openMenu();
    auto menu = page->menu();
    EXPECT_EQ(menu->items()[2]->isHidden(), !account);
    EXPECT_EQ(menu->backGround()->alpha(), SVFZShareMenuView::kDimmedAlpha);
    const double W = menu->bounds().size.width;
    const double w = SVFZShareMenuView::kItemWidth;
    if (!account) {
      // With the account item hidden, three items share the width with four equal gaps, and
      // items()[3] moves into the third place. For example, a width of 320 with items 60 wide
      // gives gaps of 35 and left edges at 35, 130 and 225.
      const double g = (W - 3 * w) / 4;
      EXPECT_EQ(menu->items()[0]->frame().origin.x, g);
      EXPECT_EQ(menu->items()[1]->frame().origin.x, 2 * g + w);
      EXPECT_EQ(menu->items()[3]->frame().origin.x, 3 * g + 2 * w);
    }
    touch->tapView(menu->btnCancel());
    rt::RunLoop::main().drain();
    EXPECT_EQ(menu->superview(), nullptr) << "cancel takes the menu off the window";
  }
}

TEST_F(SVFZLinkViewContrllerTest, CopyPutsThePlainLinkOnThePasteboard) {
  open(ownLink("/copy?id=3"));
  openMenu();
  chooseItem(400);
  // The page was loaded with the user's id and name in its address; copying that address would
  // hand them to whoever receives the link.
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), ownLink("/copy?id=3")) << "without the user's id and name";
  EXPECT_EQ(page->progress() ? page->progress()->labelText() : "", "复制成功");
  EXPECT_EQ(page->menu()->superview(), nullptr);
}

TEST_F(SVFZLinkViewContrllerTest, SendingToFriendsOrAClassSendsThePlainLinkAndPopsAsFar) {
  open(ownLink("/send?id=9"));
  openMenu();
  chooseItem(100);
  auto picker = topInputs<ContactPickerInputs>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->type, ContactPickerInputs::kChooseReceivers);
  // The first argument tells the kind of receiver: 2 for classes, 1 for friends. The class
  // conversation is then stored under session type 4 and a friend's under 0.
  picker->resendBlock(2, {"80000001"});
  EXPECT_EQ(topScreen(), page) << "back to the viewer after a class";
  auto toClass = std::dynamic_pointer_cast<SessionHistory>(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(80000001, 4));
  ASSERT_TRUE(toClass);
  EXPECT_EQ(toClass->msgContent, "[链接]春游通知");
  EXPECT_EQ(toClass->contentType, 8);

  openMenu();
  chooseItem(100);
  picker = topInputs<ContactPickerInputs>();
  ASSERT_NE(picker, nullptr);
  picker->resendBlock(1, {});
  // The picker was found through its inputs interface, so it is cast back to a view controller
  // before the two pointers are compared.
  EXPECT_EQ(topScreen().get(), dynamic_cast<ui::ViewController*>(picker)) << "no friend: nothing happens";
  picker->resendBlock(1, {"70000002", "70000003", "70000004"});
  EXPECT_EQ(topScreen(), root) << "back to the root after friends";
  for (int id : {70000002, 70000003, 70000004}) {
    auto conversation = std::dynamic_pointer_cast<SessionHistory>(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(id, 0));
    ASSERT_TRUE(conversation) << id;
    EXPECT_EQ(conversation->msgContent, "[链接]春游通知");
    // Asks for just the newest message of the conversation and checks that it has the link without
    // user arguments, along with the description and picture that open() supplied.
    auto rows = SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, conversation->autoID, 1);
    ASSERT_TRUE(rows && !rows->empty());
    auto message = std::dynamic_pointer_cast<MessageData>(rows->front());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->chatLinkInfo.strLinkURL, ownLink("/send?id=9"));
    EXPECT_EQ(message->chatLinkInfo.strDescription, "下周三春游");
    EXPECT_EQ(message->chatLinkInfo.strThumbPicUrl, "http://img.example/p.png");
  }
}

TEST_F(SVFZLinkViewContrllerTest, SharingToTheFriendZoneOpensTheComposerWithTheLinkAndNoClassChoice) {
  open(ownLink("/share?id=5"));
  openMenu();
  chooseItem(200);
  auto* composer = topInputs<FriendZoneShareInputs>();
  ASSERT_NE(composer, nullptr);
  EXPECT_TRUE(composer->hiddenBtnSelect);
  ASSERT_TRUE(composer->forwardModel);
  EXPECT_EQ(composer->forwardModel->titile, "春游通知");
  ASSERT_EQ(composer->forwardModel->urlList->count(), 1u);
  auto first = composer->forwardModel->urlList->objectAtIndexAs<SVFZResourceModel>(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->url, ownLink("/share?id=5"));
}

TEST_F(SVFZLinkViewContrllerTest, ThePublicAccountOpensWithTheStoredRecordOrItsIdAlone) {
  // Only account 88 is stored. For 99 the viewer has nothing but the id from the link, so the
  // account page gets a model with that id and no name.
  auto stored = SVModelPublic::createWithDictionary(
      {{"publicId", "88"}, {"publicName", "校园号"}, {"type", "2"}});
  ASSERT_TRUE(SVListDB::shareListDB()->insertPublicWithPublic(stored));
  for (const std::string id : {"88", "99"}) {
    SCOPED_TRACE(id);
    // The account page of the round before asks the stand-in about its
    // account; its late "服务器出错" alert must not cover this round's page.
    settleRequestsAndAlerts();
    // Takes the account page of the previous round off the stack, so that the inputs found on top
    // later belong to this round.
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
    open(ownLink("/a?x=1&source=kelpapublic&publicId=" + id));
    ASSERT_NO_FATAL_FAILURE(openMenu());
    chooseItem(300);
    auto* detail = topInputs<InformationScreenInputs>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->type, InformationScreenInputs::kPublicAccountPage);
    auto account = std::dynamic_pointer_cast<SVModelPublic>(detail->model);
    ASSERT_TRUE(account);
    EXPECT_EQ(rt::stringValue(account->publicId.value_or(rt::Json())), id);
    EXPECT_EQ(rt::stringValue(account->publicName.value_or(rt::Json())), id == "88" ? "校园号" : "");
  }
}

}  // namespace
