/*
 * Drives the paged account grid with simulated taps, swipes, long presses and drags against a test
 * HTTP server, then checks the screens, alerts, requests and stored accounts that result. Accounts
 * come from the local list store or are set on the shared SVURServiceDataController, whose models
 * and shake flag the pages work from. The main run loop is drained after a gesture so that pushes,
 * page turns and alerts are finished before they are checked. Results that depend on a server
 * answer are polled with waitFor instead. The expected counts follow from twelve accounts a page
 * in sections of three.
 */
#include "relations/screens/accounts/SVURServiceController.h"

#include <gtest/gtest.h>

#include "common/navigation/ConversationScreenInputs.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PageControl.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVFriendModel.h"
#include "relations/screens/accounts/AccountScreens.h"
#include "relations/screens/accounts/SVURCollectController.h"
#include "relations/screens/accounts/SVURCollectViewCell.h"
#include "relations/screens/accounts/SVURPublicCodeSearchController.h"
#include "relations/screens/accounts/SVURServiceDataController.h"
#include "relations/screens/accounts/SVURServicePageController.h"
#include "relations/screens/contacts/ConversationOpening.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace {

class SVURServiceControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  bool installsSearchRoutes() const override { return false; }
  // The base SetUp has to run first, because the routes are installed on the server member
  // inherited from it.
  void SetUp() override {
    RelationScreenTest::SetUp();
    relations = backend::RelationRoutes::install(*server);
    relation_screens_test::installOpenedScreens();
  }
  // Ids and kinds go into the JSON as strings, so account(6001, 1) gives publicId "6001",
  // publicName "号6001" and type "1".
  static rt::Json account(int id, int kind) {
    return {{"publicId", std::to_string(id)}, {"publicName", "号" + std::to_string(id)}, {"type", std::to_string(kind)}};
  }
  // Writes accounts with consecutive ids straight into the local store and sends no request, so
  // follow(13, 1) stores 6000 to 6012. A failed ASSERT here marks the test as failed but returns
  // only from this helper; the calling test goes on.
  static void follow(int count, int kind, int firstId = 6000) {
    auto list = SVModel::make<SVModelPublics>();
    for (int i = 0; i < count; ++i) list->addValueWithDictionary(account(firstId + i, kind));
    ASSERT_TRUE(SVListDB::shareListDB()->insertPublicsWithPublics(list));
  }
  // Opens the screen as the contacts tab does: by name, with its inputs.
  std::shared_ptr<SVURServiceController> open(int kind, int from) {
    auto screen = std::dynamic_pointer_cast<SVURServiceController>(
        rt::ClassRegistry::shared().create("SVURServiceController"));
    EXPECT_NE(screen, nullptr);
    // The kind and the mode are set through the inputs interface before the screen is shown, so
    // its first load already knows which accounts to read.
    auto* inputs = dynamic_cast<ContactsScreenInputs*>(screen.get());
    inputs->type = kind;
    inputs->comeFrom = from;
    screen->setTitle(kind == 1 ? "服务号" : "订阅号");
    show(screen);
    rt::RunLoop::main().drain();
    return screen;
  }
  // Takes the section before the item, the reverse of indexPathForItem. The cast gives null for a
  // missing cell or one of another class.
  static std::shared_ptr<SVURCollectViewCell> tile(const std::shared_ptr<SVURCollectController>& page, int section,
                                                   int item) {
    return std::dynamic_pointer_cast<SVURCollectViewCell>(
        page->collectionView()->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem(item, section)));
  }
  // Kept so that a test can change which accounts the server returns.
  std::shared_ptr<backend::RelationRoutes> relations;
};

// Thirteen accounts are one more than a page holds, which gives a full first page of four sections
// and a second page with a single tile.
TEST_F(SVURServiceControllerTest, TwelveTilesAPageInRowsOfThree) {
  follow(13, 1);
  auto screen = open(1, 3);
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "服务号");
  EXPECT_TRUE(screen->noResultView()->isHidden());
  EXPECT_EQ(screen->pageControl()->numberOfPages(), 2);
  EXPECT_EQ(screen->pageControl()->currentPage(), 0);
  auto first = screen->currentPage();
  ASSERT_NE(first, nullptr);
  auto grid = first->collectionView();
  EXPECT_EQ(grid->numberOfSections(), 4);
  for (int section = 0; section < 4; ++section) {
    EXPECT_EQ(grid->numberOfItemsInSection(section), 3);
    auto at = grid->layoutAttributesForItemAtIndexPath(ui::IndexPath::indexPathForItem(0, section));
    ASSERT_TRUE(at.has_value());
    // The section tops lie 120 points apart after a 5 point inset: 5, 125, 245 and 365.
    EXPECT_EQ(at->frame.minY(), 5 + 120 * section) << section;
    EXPECT_EQ(at->frame.size.width, 90);
  }
  // Section 0, item 1 is the second account stored, id 6000 + 1, so the grid fills each row from
  // left to right in id order.
  EXPECT_EQ(tile(first, 0, 1)->nameLabel()->text(), "号6001");

  ASSERT_TRUE(screen->pageController()->swipeForward());
  rt::RunLoop::main().drain();
  auto second = screen->currentPage();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->pageIndex, 1);
  EXPECT_EQ(second->collectionView()->numberOfSections(), 1);
  EXPECT_EQ(second->collectionView()->numberOfItemsInSection(0), 1);
  EXPECT_EQ(screen->pageControl()->currentPage(), 1);
  // The second page is the last one, so a further swipe is refused instead of wrapping round to
  // the first.
  EXPECT_FALSE(screen->pageController()->swipeForward());

  // The page control's left half goes back a page.
  const auto control = screen->pageControl();
  // The point is given in the control's own coordinates, near its left edge, and is converted
  // before the touch is sent.
  touch->tap(control->convertPointToView({10, 20}, nullptr));
  rt::RunLoop::main().drain();
  ASSERT_NE(screen->currentPage(), nullptr);
  EXPECT_EQ(screen->currentPage()->pageIndex, 0);
  // The page index alone would also be right after a forward transition to page 0; the direction
  // shows that the pages really slid back.
  EXPECT_EQ(screen->pageController()->lastDirection(), ui::PageViewControllerNavigationDirection::Reverse);
}

TEST_F(SVURServiceControllerTest, PagesHoldWhatIsLeftAndAnEmptyListSaysSo) {
  // The models are set on the shared controller directly, so the page arithmetic is checked
  // without the store or the outer screen.
  auto shared = SVURServiceDataController::shareInstance();
  auto seven = SVModel::make<SVModelPublics>();
  for (int i = 0; i < 7; ++i) seven->addValueWithDictionary(account(i, 1));
  shared->setModels(seven);
  // Seven accounts fit in one page of twelve. Asking for the page after the last one gives null,
  // not an empty list.
  EXPECT_EQ(shared->pageCount(), 1);
  EXPECT_EQ(shared->modelsAtPageIndex(0)->count(), 7u);
  EXPECT_EQ(shared->modelsAtPageIndex(1), nullptr);
  auto page = SVURCollectController::viewControllerAtIndex(0);
  show(page);
  // Seven tiles split into rows of 3, 3 and 1, hence three sections with one item in the last.
  EXPECT_EQ(page->collectionView()->numberOfSections(), 3);
  EXPECT_EQ(page->collectionView()->numberOfItemsInSection(2), 1);
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  // No account of kind 2 has been stored, while the shared controller was last given seven of kind
  // 1. The zero pages and sections below therefore also show that opening the screen replaces
  // those models.
  auto screen = open(2, 3);
  EXPECT_FALSE(screen->noResultView()->isHidden());
  EXPECT_EQ(screen->noResultLabel()->text(), "关注莱帕公众号，获取更多服务和资讯");
  // The whole text is shown: its shaped lines fit the label's frame.
  const auto label = screen->noResultLabel();
  const ui::Rect frame = label->frame();
  // The height of 1000 is only a loose bound: the text wraps at the label's real width and reports
  // the height it needs, which would exceed the frame if lines were cut off.
  const ui::Size shaped = label->sizeThatFits({frame.width(), 1000});
  EXPECT_LE(shaped.width, frame.width());
  EXPECT_LE(shaped.height, frame.height());
  EXPECT_DOUBLE_EQ(frame.midX(), 160);
  EXPECT_EQ(screen->pageControl()->numberOfPages(), 0);
  // An empty list still has a current page; it is the page's grid that has no sections.
  ASSERT_NE(screen->currentPage(), nullptr);
  EXPECT_EQ(screen->currentPage()->collectionView()->numberOfSections(), 0);
  // The empty grid cannot be reached; the add button still works.
  EXPECT_EQ(touch->tap({160, 200}), screen->noResultView());
  tapRightBar(screen);
  auto search = std::dynamic_pointer_cast<SVURPublicCodeSearchController>(navigation->topViewController());
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->title(), "查找订阅号");
  // The screen's own kind, 2, travels on to the search, which also takes its title from it.
  EXPECT_EQ(search->pubType, 2);
  EXPECT_EQ(search->searchType, 0);
}

// The kind of the account decides the chat type: kind 1 opens type 6 and kind 2 opens type 7.
TEST_F(SVURServiceControllerTest, ATileOpensTheAccountsConversationOfItsKind) {
  struct Case {
    int kind;
    int chatType;
  };
  for (const Case& c : {Case{1, 6}, Case{2, 7}}) {
    SCOPED_TRACE(c.kind);
    // The first id depends on the kind, so the rounds use 7010 and 7011, then 7020 and 7021, and
    // an account left from the first round cannot pass for one of the second.
    follow(2, c.kind, 7000 + 10 * c.kind);
    auto screen = open(c.kind, 3);
    touch->tapView(tile(screen->currentPage(), 0, 1));
    rt::RunLoop::main().drain();
    EXPECT_EQ(navigation->topViewController()->className(), "SVChatViewController");
    auto* chat = dynamic_cast<ConversationScreenInputs*>(navigation->topViewController().get());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(toWire(chat->chatType), c.chatType);
    auto target = std::dynamic_pointer_cast<SVModelPublic>(chat->publicModel);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(rt::stringValue(*target->publicId), std::to_string(7000 + 10 * c.kind + 1));
    // Going back to the root gives the second round the same navigation stack to start from as the
    // first.
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(SVURServiceControllerTest, ALongPressShakesEveryTileAndATapOnlyStopsIt) {
  follow(3, 1);
  auto screen = open(1, 3);
  auto page = screen->currentPage();
  // The clock is set to manual before the press, so that the shaking is examined while time is
  // under the test's control.
  rt::Clock::shared().setManual(true);
  touch->longPress(ui::TouchSimulator::centerOf(tile(page, 0, 0)), 1.0);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(SVURServiceDataController::shareInstance()->shakeStatus());
  // Only tile 0 was pressed, yet all three tiles must shake, because shaking is one flag in the
  // shared controller and not a state of a single tile.
  for (int item = 0; item < 3; ++item) {
    auto shaking = tile(page, 0, item);
    EXPECT_FALSE(shaking->deleteButton()->isHidden());
    auto wobble = shaking->animations().animationForKey("shakeAnimation");
    ASSERT_TRUE(wobble.has_value());
    // The wobble has no end of its own, so it has to be removed when shaking stops; the last check
    // of this test relies on that.
    EXPECT_TRUE(wobble->repeatsForever);
    EXPECT_DOUBLE_EQ(wobble->duration, 0.13);
  }
  // A badge asks first; keeping the account changes nothing.
  touch->tapView(tile(page, 0, 1)->deleteButton());
  rt::RunLoop::main().drain();
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->message(), SVURCollectController::kUnfollowQuestion);
  lastAlert()->tapButtonWithTitle("仍然关注");
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_EQ(SVListDB::shareListDB()->getAllPublicsWithType(1)->count(), 3u);
  // The empty log shows that the question comes before any request: declining it leaves both the
  // server and the store untouched.
  EXPECT_TRUE(server->log().entriesFor("/v2/publicnum/del_follow").empty());

  // The same tap would open a conversation in a resting grid. While the tiles shake it is used up
  // by clearing the flag, the badges and the animation.
  touch->tapView(tile(page, 0, 1));
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_FALSE(SVURServiceDataController::shareInstance()->shakeStatus());
  // The tile is looked up again instead of being kept from before, since the grid may show another
  // cell object after the change.
  EXPECT_TRUE(tile(page, 0, 1)->deleteButton()->isHidden());
  EXPECT_FALSE(tile(page, 0, 1)->animations().animationForKey("shakeAnimation").has_value());
}

// A shaking tile's badge, agreed to, stops following its account: the server
// is asked, the account leaves the store and the grid.
TEST_F(SVURServiceControllerTest, TheDeleteBadgeUnfollowsTheAccount) {
  follow(3, 1);
  auto screen = open(1, 3);
  auto page = screen->currentPage();
  rt::Clock::shared().setManual(true);
  touch->longPress(ui::TouchSimulator::centerOf(tile(page, 0, 0)), 1.0);
  // The clock returns to automatic before the request is made and the polls below wait for its
  // effects.
  rt::Clock::shared().setManual(false);
  rt::RunLoop::main().drain();
  touch->tapView(tile(page, 0, 1)->deleteButton());
  rt::RunLoop::main().drain();
  ASSERT_NE(lastAlert(), nullptr);
  lastAlert()->tapButtonWithTitle("不再关注");
  auto calls = callsTo("/v2/publicnum/del_follow");
  ASSERT_EQ(calls.size(), 1u);
  // The request names 6001, the account whose badge was tapped, and not 6000, whose tile received
  // the long press.
  EXPECT_EQ(field(calls[0], "publicId"), "6001");
  ASSERT_TRUE(waitFor([&] { return SVListDB::shareListDB()->getAllPublicsWithType(1)->count() == 2u; }));
  ASSERT_TRUE(waitFor([&] {
    // The page is fetched anew on every poll, and the null check covers a moment without one while
    // the pages are rebuilt.
    auto shown = screen->currentPage();
    return shown && shown->collectionView()->numberOfItemsInSection(0) == 2;
  }));
}

TEST_F(SVURServiceControllerTest, ChoosingANameCardHandsTheAccountToTheConversationBelow) {
  follow(2, 1);
  // The conversation is opened first so that it lies under the account screen on the stack and can
  // be returned to once a card is chosen.
  auto chat = contacts::openConversation(navigation, contacts::kPersonChat,
                                        SVFriendModel::createWithDictionary({{"userId", "7001"}, {"userName", "Amy"}}));
  ASSERT_NE(chat, nullptr);
  rt::RunLoop::main().drain();
  std::shared_ptr<rt::Object> card;
  // The callback writes to a local variable by reference, so the observer has to be removed before
  // the test returns. It is removed only after the drain that follows the tap, so that the
  // notification can still arrive.
  rt::NotificationCenter::defaultCenter().addObserver(this, "GetNameCard", nullptr,
                                                      [&](const rt::Notification& note) { card = note.object; });
  // Mode 4 makes a tap a choice: the account is posted as the notification's object and the screen
  // closes, where mode 3 opens a conversation.
  auto screen = open(1, 4);
  touch->tapView(tile(screen->currentPage(), 0, 0));
  rt::RunLoop::main().drain();
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  auto account = std::dynamic_pointer_cast<SVModelPublic>(card);
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(rt::stringValue(*account->publicId), "6000");
  EXPECT_EQ(navigation->topViewController(), chat);
}

TEST_F(SVURServiceControllerTest, PullingAPageFetchesTheKindAgain) {
  follow(1, 1);
  // The store starts with one account and the server offers three, so a count of three can only
  // come from the fetch.
  relations->setPublics(1, rt::Json::array({account(6000, 1), account(6001, 1), account(6002, 1)}));
  auto screen = open(1, 3);
  // The current page is read inside the lambda, because a refresh may have replaced the page
  // between two pulls.
  auto pull = [&] {
    auto grid = screen->currentPage()->collectionView();
    ASSERT_TRUE(grid->simulateDrag({0, 120}));
    rt::RunLoop::main().drain();
  };
  pull();
  auto calls = callsTo("/v2/publicnum/get");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "type"), "1");
  ASSERT_TRUE(waitFor([&] { return screen->models() && screen->models()->count() == 3; }));
  // The models arrive before the grid has necessarily reloaded; this drain lets it catch up before
  // its items are counted.
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->currentPage()->collectionView()->numberOfItemsInSection(0), 3);
  EXPECT_EQ(screen->currentPage()->refreshHeader()->state(), ui::PullRefreshState::Normal);

  // From here the fetch fails with status 500, to show how a failed refresh ends.
  server->faults().inject(backend::HttpFault::Status500, "/v2/publicnum/get", 1);
  pull();
  // The page is held across the failure so that the same header is seen going from Loading back to
  // Normal.
  auto pulled = screen->currentPage();
  EXPECT_EQ(pulled->refreshHeader()->state(), ui::PullRefreshState::Loading);
  ASSERT_TRUE(waitFor([&] { return screen->progress() && screen->progress()->labelText() == "刷新失败"; }));
  EXPECT_EQ(pulled->refreshHeader()->state(), ui::PullRefreshState::Normal);
  // A failed refresh keeps the accounts from the last good one instead of emptying the list.
  EXPECT_EQ(screen->models()->count(), 3u);
}

}  // namespace
