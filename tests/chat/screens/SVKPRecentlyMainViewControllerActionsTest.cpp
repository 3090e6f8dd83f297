/*
 * Drives the actions of the conversation list by touch: the items of the "+" menu, the camera's
 * hand-over to the composer, and unfollowing a public account. Conversations and accounts that a
 * test needs are stored before the list is shown, and the helper then waits until the expected
 * rows have been read. Taps are followed by a drain of the main run loop, while results that hang
 * on a server answer are polled for. Outcomes are read from the shown rows, the chat and relation
 * stores, and the server's request log.
 */
#include "chat/screens/list/SVKPRecentlyMainViewController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chat/screens/ChatScreens.h"
#include "chat/store/SVChatDB.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVModelPublic.h"
#include "common/CommonScreens.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "relations/screens/search/SearchScreens.h"
#include "tests/chat/screens/OtherAreaScreens.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace recent_actions_test {

// The list, counting the answers of its requests.
class CountingList : public SVKPRecentlyMainViewController {
 public:
  // The base handler runs before the count rises, so a test that waits for an answer looks at the
  // list after it has dealt with it.
  void unfollowAnswered(bool ok, bool removed, int32_t publicId) override {
    SVKPRecentlyMainViewController::unfollowAnswered(ok, removed, publicId);
    ++answers;
  }
  int answers = 0;
};

// Both the request log and the injected fault are looked up by this path.
constexpr const char* kUnfollowPath = "/v2/publicnum/del_follow";

class RecentListActionsTest : public screen_test::ScreenTest {
 protected:
  // The base SetUp comes first, because the relation routes are installed on its server.
  void SetUp() override {
    ScreenTest::SetUp();
    registerChatScreens();
    relations = backend::RelationRoutes::install(*server);
  }

  // Writes one conversation to the chat store. These tests use kind 0 for a friend, 6 for a
  // service account and 7 for a subscription; a higher modify time puts the row nearer the top.
  std::shared_ptr<SessionHistory> stored(int32_t userId, int32_t kind, int64_t modify,
                                         const std::string& name, int32_t unread = 0) {
    auto r = std::make_shared<SessionHistory>();
    r->userId = userId;
    r->sessionType = kind;
    r->modifyTime = modify;
    r->userName = name;
    r->unreadMsg = unread;
    r->msgContent = "news";
    (void)r->toInsertSql();
    // The insert's return value is dropped, so a non-zero autoID is the sign that the row was
    // written.
    EXPECT_NE(r->autoID, 0);
    return r;
  }
  // The account type goes with the conversation kind: type "1" is used with kind 6, and type "2"
  // with kind 7.
  static void follow(const std::string& publicId, const std::string& type) {
    ASSERT_TRUE(SVListDB::shareListDB()->insertPublicWithPublic(SVModelPublic::createWithDictionary(
        {{"publicId", publicId}, {"publicName", "Account " + publicId}, {"type", type}})));
  }
  // Creates the list by class name and waits until it shows exactly this many rows. Count what is
  // shown, not what is stored, since subscriptions share one row.
  std::shared_ptr<SVKPRecentlyMainViewController> showList(std::size_t rows) {
    auto made = std::dynamic_pointer_cast<SVKPRecentlyMainViewController>(
        rt::ClassRegistry::shared().create(SVKPRecentlyMainViewController::kClassName));
    EXPECT_TRUE(made);
    show(made);
    EXPECT_TRUE(pumpUntil([&] { return made->tableArray->size() == rows; }));
    // Laid out by hand, so that cellAt has cells to find without waiting for a later layout pass.
    made->tableView()->layoutIfNeeded();
    return made;
  }
  std::shared_ptr<TableMenuCell> cellAt(const std::shared_ptr<SVKPRecentlyMainViewController>& list, int row) {
    return std::dynamic_pointer_cast<TableMenuCell>(
        list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
  }
  // Swipes the row open and taps its first button.
  void tapFirstSwipeButton(const std::shared_ptr<SVKPRecentlyMainViewController>& list, int row,
                           const std::string& expectedTitle) {
    auto cell = cellAt(list, row);
    ASSERT_TRUE(cell);
    const ui::Point c = ui::TouchSimulator::centerOf(cell);
    // 100 points to the left is well past the 30 at which a row's menu opens.
    touch->pan(c, {c.x - 100, c.y});
    rt::RunLoop::main().drain();
    std::shared_ptr<ui::Button> first;
    // The button is chosen by its tag, so its place among the subviews does not matter.
    for (const auto& view : cell->menuView()->subviews()) {
      auto button = std::dynamic_pointer_cast<ui::Button>(view);
      if (button && button->tag() == 0) first = button;
    }
    ASSERT_TRUE(first);
    // The title is checked before the tap, so a changed button order fails here and does not
    // trigger some other action.
    EXPECT_EQ(first->currentTitle(), expectedTitle);
    touch->tapView(first);
    rt::RunLoop::main().drain();
  }
  // The "+" button is the custom view of the right bar item. The result is null when there is no
  // such item.
  static std::shared_ptr<ui::Button> plusButton(const std::shared_ptr<SVKPRecentlyMainViewController>& list) {
    auto item = list->navigationItem()->rightBarButtonItem();
    return item ? std::dynamic_pointer_cast<ui::Button>(item->customView()) : nullptr;
  }
  // An account is looked up by id and type together, so the type must match the one given to
  // follow(), as a number here and a string there.
  static bool accountStored(const std::string& publicId, int type) {
    return SVListDB::shareListDB()->queryPublicWithPublicId(publicId, type) != nullptr;
  }
  std::size_t unfollowsSent() const { return server->log().entriesFor(kUnfollowPath).size(); }

  std::shared_ptr<backend::RelationRoutes> relations;
};

TEST_F(RecentListActionsTest, ThePlusButtonShowsTheTopMenuAndASecondTapClosesIt) {
  auto list = showList(0);
  auto plus = plusButton(list);
  ASSERT_TRUE(plus) << "the main list has the \"+\" button";
  EXPECT_EQ(plus->imageForState(ui::ControlStateNormal)->name(), "menu_add_normal@2x");

  touch->tapView(plus);
  rt::RunLoop::main().drain();
  auto menu = list->menu();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->isShow());
  EXPECT_EQ(menu->view()->superview(), list->view());
  EXPECT_EQ(menu->view()->frame().origin.y, 0);
  EXPECT_EQ(menu->type(), SVCXTopMenu::kIconMenu);
  std::vector<std::string> titles;
  for (const auto& button : menu->btnArray()) titles.push_back(button->currentTitle());
  // The order is part of the contract: the tests below choose items by index, with 4 for the
  // photo.
  EXPECT_EQ(titles, (std::vector<std::string>{"发起讨论组", "添加朋友", "扫一扫", "泰思科答疑", "拍照分享"}));
  EXPECT_EQ(menu->arrayText()[4]["icon"], "xiala_5");

  touch->tapView(plus);
  rt::RunLoop::main().drain();
  // The list lets go of a closed menu, so its last state is read through the pointer kept in this
  // test.
  EXPECT_FALSE(list->menu());
  EXPECT_FALSE(menu->isShow());

  // Leaving the screen closes a menu left open.
  touch->tapView(plus);
  rt::RunLoop::main().drain();
  // Fetched again, because the list gave up the first menu when it closed.
  menu = list->menu();
  ASSERT_TRUE(menu && menu->isShow());
  show(ui::ViewController::create());
  EXPECT_FALSE(list->menu());
  EXPECT_FALSE(menu->isShow());
}

TEST_F(RecentListActionsTest, EachTopMenuItemOpensItsScreenByClassName) {
  // The real screens where their areas are built, the recording page where not.
  registerContactsScreens();
  registerSearchScreens();
  registerCommonScreens();
  chat_test::registerOtherAreaScreens();
  auto list = showList(0);
  struct Case {
    int index;
    std::string opened;  // class name of the pushed screen
    std::function<void(ui::ViewController&)> check;
  };
  // Index 4 is left out because the camera is presented over the navigation and not pushed; the
  // next test covers it.
  const std::vector<Case> cases{
      {0, ContactPickerInputs::kClassName,
       [](ui::ViewController& screen) {
         auto* picker = dynamic_cast<ContactPickerInputs*>(&screen);
         ASSERT_TRUE(picker);
         EXPECT_EQ(picker->type, 1) << "starting a discussion";
       }},
      {1, SVKPRecentlyMainViewController::kAddFriendClassName,
       [](ui::ViewController& screen) { EXPECT_EQ(screen.title(), "添加朋友"); }},
      {2, SVKPRecentlyMainViewController::kScannerClassName, [](ui::ViewController&) {}},
      {3, GraffitiScreenInputs::kClassName,
       [list](ui::ViewController& screen) {
         auto* drawing = dynamic_cast<GraffitiScreenInputs*>(&screen);
         ASSERT_TRUE(drawing);
         EXPECT_TRUE(drawing->showCamera);
         // The screen holds its delegate weakly, so it is locked first, and the list is cast to
         // the same interface so that the two pointers can be compared.
         EXPECT_EQ(drawing->delegate.lock(), std::static_pointer_cast<GraffitiViewDelegate>(list));
       }},
  };
  // Each round opens the menu afresh, since a choice dismisses it, and ends by popping back to the
  // list so that the "+" button can be tapped again.
  for (const auto& c : cases) {
    touch->tapView(plusButton(list));
    rt::RunLoop::main().drain();
    auto menu = list->menu();
    ASSERT_TRUE(menu && menu->isShow()) << c.index;
    touch->tapView(menu->btnArray().at(static_cast<std::size_t>(c.index)));
    rt::RunLoop::main().drain();
    EXPECT_FALSE(menu->isShow()) << c.index << ": the menu dismisses itself";
    auto top = navigation->topViewController();
    ASSERT_NE(top, list) << c.index;
    EXPECT_EQ(top->className(), c.opened);
    EXPECT_TRUE(top->hidesBottomBarWhenPushed()) << c.index;
    c.check(*top);
    navigation->popToViewController(list, false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(RecentListActionsTest, APhotoFromTheCameraGoesToTheFriendZoneComposer) {
  chat_test::registerOtherAreaScreens();
  auto list = showList(0);
  // The two rounds are the two ways a photo arrives: captureFinish for one just taken, and the
  // pick-up callback for one chosen. Both must lead to the composer, and only the first hides the
  // selection button.
  for (const bool taken : {true, false}) {
    touch->tapView(plusButton(list));
    rt::RunLoop::main().drain();
    touch->tapView(list->menu()->btnArray().at(4));
    rt::RunLoop::main().drain();
    EXPECT_EQ(navigation->topViewController(), list) << "the camera is presented, not pushed";
    // The camera is looked for as the presented controller; the top of the navigation stack is
    // still the list.
    auto camera = navigation->presentedViewController();
    auto cameraInputs = std::dynamic_pointer_cast<CameraScreenInputs>(camera);
    ASSERT_TRUE(cameraInputs) << taken;
    EXPECT_EQ(camera->className(), CameraScreenInputs::kClassName);
    auto delegate = cameraInputs->delegate.lock();
    ASSERT_EQ(delegate, std::static_pointer_cast<CameraDelgate>(list));

    auto photo = ui::Image::named("photo");
    if (taken) {
      delegate->captureFinish(*camera, photo, 0);
    } else {
      delegate->didFinishedPickUpWithCameraViewController(*camera, photo);
    }
    rt::RunLoop::main().drain();
    EXPECT_FALSE(navigation->presentedViewController()) << taken << ": the camera is dismissed";
    auto composer = std::dynamic_pointer_cast<FriendZoneShareInputs>(navigation->topViewController());
    ASSERT_TRUE(composer) << taken;
    EXPECT_EQ(navigation->topViewController()->className(), FriendZoneShareInputs::kClassName);
    // Compares pointers: the composer gets the very image that the camera handed over.
    EXPECT_EQ(composer->shareImage, photo);
    EXPECT_EQ(composer->shareContent, "");
    EXPECT_EQ(composer->hiddenBtnSelect, taken) << "no class-circle choice for a photo just taken";
    EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
    navigation->popToViewController(list, false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(RecentListActionsTest, UnfollowingAServiceAccountDropsItsConversationAndAccount) {
  follow("9001", "1");
  // The times 300 and 200 put Ann at row 0 and the account at row 1, which is the row swiped
  // below.
  stored(7, 0, 300, "Ann");
  stored(9001, 6, 200, "Service", 3);
  auto list = showList(2);
  tapFirstSwipeButton(list, 1, "取消关注");
  auto sheet = list->actionSheetView();
  ASSERT_TRUE(sheet);
  // The tag tells this sheet from the mark-unread and pin sheet, which the list keeps in the same
  // place.
  EXPECT_EQ(sheet->tag(), SVKPRecentlyMainViewController::kPublicSheetTag);
  EXPECT_EQ(sheet->title(), "取消后将不再收到其下发的消息");
  EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"取消关注", "取消"}));

  ASSERT_TRUE(sheet->tapButtonWithTitle("取消关注"));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(list->actionSheetView());
  // The sheet goes at once, but the row goes only after the server has answered, so its removal is
  // polled for before the stores are checked.
  ASSERT_TRUE(pumpUntil([&] { return list->tableArray->size() == 1; }));
  auto calls = server->log().entriesFor(kUnfollowPath);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.front().param("publicId"), "9001");
  EXPECT_EQ(list->tableArray->front()->userId, 7);
  EXPECT_FALSE(accountStored("9001", 1)) << "the account leaves the relation store";
  EXPECT_FALSE(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(9001, 6))
      << "the conversation is dropped, not only hidden";
  EXPECT_FALSE(list->isEmptyList());
}

TEST_F(RecentListActionsTest, UnfollowingTheLastSubscriptionOfTheSubListLeavesItEmpty) {
  follow("9002", "2");
  stored(9002, 7, 200, "Weekly");
  auto list = showList(1);
  // A lone subscription still shows as the folder row. Tapping it pushes a second instance of the
  // same class, told apart by isSubscriptionAccounts.
  touch->tapView(cellAt(list, 0)->title());
  rt::RunLoop::main().drain();
  auto sub = std::dynamic_pointer_cast<SVKPRecentlyMainViewController>(navigation->topViewController());
  ASSERT_TRUE(sub && sub->isSubscriptionAccounts);
  sub->tableView()->layoutIfNeeded();
  // Calls the menu's handler directly in place of a swipe. Index 0 is the first button, here the
  // one that unfollows.
  sub->menuChooseIndex(sub->tableArray->front(), 0);
  ASSERT_TRUE(sub->actionSheetView());
  EXPECT_EQ(sub->actionSheetView()->tag(), SVKPRecentlyMainViewController::kPublicSheetTag);
  ASSERT_TRUE(sub->actionSheetView()->tapButtonWithTitle("取消关注"));
  ASSERT_TRUE(pumpUntil([&] { return sub->tableArray->empty(); }));
  EXPECT_FALSE(accountStored("9002", 2));
  EXPECT_FALSE(sub->view()->viewWithTag(SVKPRecentlyMainViewController::kEmptyOverlayTag))
      << "the sub-list shows no overlay";
}

TEST_F(RecentListActionsTest, AFailedOrCancelledUnfollowChangesNothing) {
  follow("9001", "1");
  stored(9001, 6, 200, "Service");
  auto list = showList(1);

  tapFirstSwipeButton(list, 0, "取消关注");
  ASSERT_TRUE(list->actionSheetView());
  ASSERT_TRUE(list->actionSheetView()->tapButtonWithTitle("取消"));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(list->actionSheetView());
  EXPECT_EQ(unfollowsSent(), 0u) << "the cancel button sends nothing";

  // Exactly one request to this path is made to fail with status 500. The count of 1 below then
  // shows that the request was sent and refused, not skipped.
  server->faults().inject(backend::HttpFault::Status500, kUnfollowPath, 1);
  list->menuChooseIndex(list->tableArray->front(), 0);
  ASSERT_TRUE(list->actionSheetView()->tapButtonWithTitle("取消关注"));
  // Nothing in the list changes on a failure, so the message is the sign that the answer has come
  // back. Only then do the checks for unchanged state mean anything.
  ASSERT_TRUE(pumpUntil([&] { return list->progress() != nullptr; }));
  EXPECT_EQ(list->progress()->labelText(), "取消关注失败");
  EXPECT_EQ(unfollowsSent(), 1u);
  EXPECT_EQ(list->tableArray->size(), 1u);
  EXPECT_TRUE(accountStored("9001", 1));
  EXPECT_TRUE(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(9001, 6));
}

TEST_F(RecentListActionsTest, AnAccountTheRelationStoreLacksIsUnfollowedButItsRowStays) {
  // follow() is not called here, so the relation store knows nothing of account 9003.
  stored(9003, 6, 200, "Unknown");
  // Made directly, because the class registry would create the plain list without the counter.
  auto list = show(ui::ViewController::make<CountingList>());
  ASSERT_TRUE(pumpUntil([&] { return list->tableArray->size() == 1; }));
  list->menuChooseIndex(list->tableArray->front(), 0);
  ASSERT_TRUE(list->actionSheetView()->tapButtonWithTitle("取消关注"));
  // No row goes and no message is looked for, so the counter is what tells that the answer was
  // handled.
  ASSERT_TRUE(pumpUntil([&] { return list->answers == 1; }));
  EXPECT_EQ(server->log().entriesFor(kUnfollowPath).front().param("publicId"), "9003");
  EXPECT_EQ(list->tableArray->size(), 1u) << "the answer carries no account: no row goes";
  EXPECT_TRUE(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(9003, 6));
}

}  // namespace recent_actions_test
