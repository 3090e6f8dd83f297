/*
 * Exercises the conversation list from stored rows to what the user sees and opens. The
 * arrangement of rows is tested as a plain function; the other tests run the screen on real
 * stores, writing the conversations they need before the list reads them. Notifications, swipes,
 * taps and sheet choices go in, and the row array, cells, pushed screens and stored rows are read
 * back. The later tests send drawings and store received messages, then find the results by user
 * id and session type. Reading is asynchronous, so row counts are polled for.
 */
#include "chat/screens/list/SVKPRecentlyMainViewController.h"

#include <gtest/gtest.h>

#include <atomic>

#include "chat/screens/ChatScreens.h"
#include "common/navigation/ConversationScreenInputs.h"
#include "common/web/DrawingShareService.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVChatDB.h"
#include "foundation/session/CurrentUser.h"
#include "im/session/LinkStatus.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "tests/support/ScreenTest.h"

namespace {

// The screen a drawing comes from (any screen: the list only pops back to itself).
class DrawingHost : public ui::ViewController {};

using Rows = SVKPRecentlyMainViewController::SessionList;

// Builds a row without storing it. The pin is kept in institutionId: 1 for a pinned row, 0
// otherwise. Kind 7 marks a subscription, which the arrangement folds.
std::shared_ptr<SessionHistory> row(int32_t userId, int32_t kind, int64_t modify,
                                    int32_t pinned = 0) {
  auto r = std::make_shared<SessionHistory>();
  r->userId = userId;
  r->sessionType = kind;
  r->modifyTime = modify;
  r->institutionId = pinned;
  return r;
}

// Ids are enough to compare an arrangement, because the folder row is shown as its newest
// subscription and so carries that row's id.
std::vector<int32_t> idsOf(const Rows& rows) {
  std::vector<int32_t> ids;
  for (const auto& r : rows) ids.push_back(r->userId);
  return ids;
}

TEST(RecentListArrangement, PinnedFirstAndTheSubscriptionsFoldedIntoOneRowByTime) {
  struct Case {
    const char* what;
    Rows rows;  // as the store answers: newest change first
    std::vector<int32_t> shown;
  };
  // Ids 71 and 72 are subscriptions. In the third case the folder takes the time 50 of row 71, so
  // rows at 90 and 80 come before it and the row at 40 after it. In the second, the folder's 80 is
  // newer than row 2's 70 but still comes last, because pinned rows lead whatever their time. In
  // the fourth, a row at 60 meets a folder at 60 and goes first.
  const std::vector<Case> cases = {
      {"only subscriptions: one folder row", {row(71, 7, 50), row(72, 7, 40)}, {71}},
      {"pinned rows, then the folder last",
       {row(1, 0, 90, 1), row(71, 7, 80), row(2, 0, 70, 1)},
       {1, 2, 71}},
      {"newer unpinned rows come before the folder",
       {row(1, 0, 90), row(2, 0, 80), row(71, 7, 50), row(3, 0, 40)},
       {1, 2, 71, 3}},
      {"an equal time stays before the folder",
       {row(71, 7, 60), row(1, 0, 60), row(2, 0, 10)},
       {1, 71, 2}},
      {"a pinned subscription is still folded", {row(71, 7, 90, 1), row(1, 0, 80, 1)}, {1, 71}},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) {
    // A fresh list for each case, since arrangeRows fills it through the reference.
    Rows subscriptions;
    EXPECT_EQ(idsOf(SVKPRecentlyMainViewController::arrangeRows(c.rows, subscriptions)), c.shown)
        << c.what;
  }
  // The folded rows come back through the second argument in the order they arrived, without the
  // friend's row that stood between them.
  Rows subscriptions;
  (void)SVKPRecentlyMainViewController::arrangeRows({row(71, 7, 50), row(1, 0, 45), row(72, 7, 40)},
                                                    subscriptions);
  EXPECT_EQ(idsOf(subscriptions), (std::vector<int32_t>{71, 72}));
}

class SVKPRecentlyMainViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    registerChatScreens();
    // The contacts area is needed too: sending a drawing opens its picker by name.
    registerContactsScreens();
    // The signed-in user's id serves as the receiver of messages, the sender of drawings and the
    // member left out of a discussion's name. SetUp stops if there is none.
    me_ = CurrentUser::currentUserId().value_or("");
    ASSERT_FALSE(me_.empty());
  }

  std::shared_ptr<SessionHistory> stored(int32_t userId, int32_t kind, int64_t modify,
                                         const std::string& name = "", int32_t unread = 0,
                                         int32_t pinned = 0, const std::string& content = "") {
    auto r = row(userId, kind, modify, pinned);
    r->userName = name;
    r->unreadMsg = unread;
    // Without a given text the content is "hello " plus the id, which the folder's preview shows
    // as "Daily:hello 9001".
    r->msgContent = content.empty() ? "hello " + std::to_string(userId) : content;
    (void)r->toInsertSql();
    // A non-zero autoID is the sign that the insert took place, as its return value is dropped.
    EXPECT_NE(r->autoID, 0);
    return r;
  }
  // The main list as the shell makes it, shown and read.
  std::shared_ptr<SVKPRecentlyMainViewController> showList(std::size_t rows) {
    auto made = std::dynamic_pointer_cast<SVKPRecentlyMainViewController>(
        rt::ClassRegistry::shared().create("SVKPRecentlyMainViewController"));
    EXPECT_TRUE(made);
    show(made);
    // rows counts what is shown: two friends and two subscriptions make 3, because the
    // subscriptions fold into one row.
    EXPECT_TRUE(pumpUntil([&] { return made->tableArray->size() == rows; }))
        << made->tableArray->size();
    // Cells are looked up right after this returns, so the table is laid out here.
    made->tableView()->layoutIfNeeded();
    return made;
  }
  std::shared_ptr<TableMenuCell> cellAt(const std::shared_ptr<SVKPRecentlyMainViewController>& list,
                                        int row) {
    return std::dynamic_pointer_cast<TableMenuCell>(
        list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
  }
  // The conversation screen the list pushed last, through its inputs.
  std::shared_ptr<ConversationScreenInputs> opened() {
    // Null when the screen on top is not a conversation, so a tap that opened nothing shows as a
    // null result.
    return std::dynamic_pointer_cast<ConversationScreenInputs>(navigation->topViewController());
  }
  // Titles come in subview order, and views that are not buttons are skipped.
  static std::vector<std::string> buttonTitles(const std::shared_ptr<TableMenuCell>& cell) {
    std::vector<std::string> titles;
    for (const auto& view : cell->menuView()->subviews()) {
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
        titles.push_back(button->currentTitle());
    }
    return titles;
  }

  std::string me_;
};

TEST_F(SVKPRecentlyMainViewControllerTest, ListsTheConversationsWithTheFolderRowAndTheirCells) {
  // This flag goes with the folder's dot; a later test shows that opening the folder sets it back
  // to false.
  rt::UserDefaults::standard().setBool("SubscriptionTip", true);
  stored(7, 0, 300, "null", 2);  // a stored name "null" is no name
  stored(9001, 7, 250, "Daily", 4);
  stored(8, 0, 200, "Bob", 12, 1);
  stored(9002, 7, 100, "Weekly", 1);
  auto list = showList(3);
  // Bob leads because he is pinned, although his 200 is older than 300. The folder takes the time
  // 250 of its newest subscription, which puts it below row 7 and gives it the id 9001.
  EXPECT_EQ(idsOf(*list->tableArray), (std::vector<int32_t>{8, 7, 9001}));
  EXPECT_EQ(idsOf(*list->subcriptionAccoutsArr()), (std::vector<int32_t>{9001, 9002}));
  EXPECT_FALSE(list->view()->viewWithTag(SVKPRecentlyMainViewController::kEmptyOverlayTag));

  auto pinned = cellAt(list, 0);
  ASSERT_TRUE(pinned);
  EXPECT_EQ(pinned->title()->text(), "Bob");
  EXPECT_EQ(pinned->cellView()->backgroundColor(), ui::Color::rgb255(234, 240, 243));
  EXPECT_EQ(pinned->contentText()->frame(), (ui::Rect{64.5, 40.5, 251, 15}));
  EXPECT_EQ(buttonTitles(pinned), (std::vector<std::string>{"更多", "删除"}));
  auto friendCell = cellAt(list, 1);
  // The stored name "null" counts as none, so the cell falls back to the user id.
  EXPECT_EQ(friendCell->title()->text(), "7");
  // The shared badge: a circle for one digit, a longer pill for two, a dot
  // for the folder.
  const struct {
    std::shared_ptr<TableMenuCell> cell;
    int count;
    std::string text;
    std::string image;
    double width;
  } badges[] = {{friendCell, 2, "2", "notification_badge_circle.png", 18},
                {pinned, 12, "12", "notification_badge_circle_long.png", 21}};
  for (const auto& b : badges) {
    const auto& badge = b.cell->badgeView();
    EXPECT_FALSE(badge->isHidden()) << b.text;
    // The badge's own frame is the same for both counts; only the background inside it widens,
    // from 18 to 21.
    EXPECT_EQ(badge->frame(), (ui::Rect{39, 0, 28, 18})) << b.text;
    EXPECT_EQ(badge->count(), b.count);
    EXPECT_EQ(badge->countLabel()->text(), b.text);
    EXPECT_EQ(badge->backgroundView()->image()->name(), b.image) << b.text;
    EXPECT_EQ(badge->backgroundView()->frame().size.width, b.width) << b.text;
  }
  EXPECT_EQ(friendCell->cellView()->backgroundColor(), ui::Color::whiteColor());
  auto folder = cellAt(list, 2);
  EXPECT_EQ(folder->title()->text(), "订阅号");
  // The preview is the newest subscription's name, a colon and its content. The unread counts 4
  // and 1 are not added up; the folder shows a dot.
  EXPECT_EQ(folder->contentText()->text(), "Daily:hello 9001");
  EXPECT_EQ(folder->badgeView()->count(), TableMenuCell::kBadgeDot) << "a dot, never a number";
  EXPECT_EQ(folder->badgeView()->backgroundView()->image()->name(), "notification_new");
  EXPECT_TRUE(folder->badgeView()->countLabel()->isHidden());
  // The folder has only the delete button, while an ordinary row also has the one that opens the
  // sheet.
  EXPECT_EQ(buttonTitles(folder), (std::vector<std::string>{"删除"}));
  EXPECT_EQ(folder->headImageView()->image()->name(), "SVKPPubsub");
}

TEST_F(SVKPRecentlyMainViewControllerTest, ALongPreviewEndsInAnEllipsisWithinItsLine) {
  const std::string longText = "小明这周的作文写得很好，请多鼓励他。作文在这里：http://example.test/essays/weekend.html";
  stored(7, 0, 300, "Ann", 0, 0, longText);
  stored(8, 0, 200, "Bob", 0, 0, "short");
  auto list = showList(2);
  auto cut = cellAt(list, 0)->contentText();
  ASSERT_FALSE(cut->text().empty());
  EXPECT_TRUE(cut->text().ends_with("…")) << cut->text();
  // The ellipsis is one character but three bytes in UTF-8, so its size in bytes is cut off before
  // what remains is compared with the start of the full text.
  EXPECT_TRUE(longText.starts_with(cut->text().substr(0, cut->text().size() - std::string("…").size())));
  // The measured width may exceed the label's own by at most one point.
  EXPECT_LE(cut->sizeThatFits({0, 0}).width, cut->bounds().size.width + 1) << "the shown text fits its line";
  EXPECT_EQ(cellAt(list, 1)->contentText()->text(), "short");
}

TEST_F(SVKPRecentlyMainViewControllerTest, AnEmptyListShowsTheOverlayUntilAConversationArrives) {
  auto list = showList(0);
  // Zero rows alone do not prove that the store has been read, so the empty flag is awaited as
  // well before the overlay is looked for.
  ASSERT_TRUE(pumpUntil([&] { return list->isEmptyList(); }));
  auto overlay = list->view()->viewWithTag(SVKPRecentlyMainViewController::kEmptyOverlayTag);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->frame(), list->tableView()->frame());

  stored(7, 0, 10, "Ann");
  // The test writes the row itself and not through the message pipeline, so it also posts the
  // change that makes the list read again.
  rt::NotificationCenter::defaultCenter().postNotificationName(SessionHistory::kChangeNotification);
  ASSERT_TRUE(pumpUntil([&] { return list->tableArray->size() == 1; }));
  EXPECT_FALSE(list->isEmptyList());
  EXPECT_FALSE(list->view()->viewWithTag(SVKPRecentlyMainViewController::kEmptyOverlayTag));
}

// A change heard while the list is hidden is read when it shows again, also
// when its containers show it without an appearance call; while hidden it
// reads nothing.
TEST_F(SVKPRecentlyMainViewControllerTest, ChangesHeardWhileHiddenShowWhenTheListShowsAgain) {
  auto changed = [] {
    rt::NotificationCenter::defaultCenter().postNotificationName(SessionHistory::kChangeNotification);
  };
  stored(7, 0, 300, "Ann");
  // Heard before the view loaded, then shown by a container that makes no appearance call.
  auto list = std::dynamic_pointer_cast<SVKPRecentlyMainViewController>(
      rt::ClassRegistry::shared().create("SVKPRecentlyMainViewController"));
  ASSERT_TRUE(list);
  changed();
  rt::RunLoop::main().drain();
  window->addSubview(list->view());
  ASSERT_TRUE(pumpUntil([&] { return list->tableArray->size() == 1; })) << list->tableArray->size();

  list->view()->removeFromSuperview();
  stored(8, 0, 400, "Bob");
  changed();
  // Whatever the notification queued gets its chance to run first; only then does a count of 1
  // show that the hidden list ignored it.
  rt::RunLoop::main().drain();
  EXPECT_EQ(list->tableArray->size(), 1u) << "a hidden list does not read";
  window->addSubview(list->view());
  ASSERT_TRUE(pumpUntil([&] { return list->tableArray->size() == 2; })) << list->tableArray->size();
  // Bob's 400 is newer than Ann's 300, so the row added while the list was hidden comes out on
  // top.
  EXPECT_EQ(idsOf(*list->tableArray), (std::vector<int32_t>{8, 7}));
  // Taken off the window, so that the first list stays hidden while a second one is tested.
  list->view()->removeFromSuperview();

  // Through the navigation: covered by a pushed screen, then uncovered.
  auto shown = showList(2);
  show(ui::ViewController::create());
  stored(9, 0, 500, "Cat");
  changed();
  rt::RunLoop::main().drain();
  // Still 2 while covered, although the store holds three; the third is read once the pop uncovers
  // the list.
  EXPECT_EQ(shown->tableArray->size(), 2u);
  navigation->popViewControllerAnimated(false);
  ASSERT_TRUE(pumpUntil([&] { return shown->tableArray->size() == 3; })) << shown->tableArray->size();
}

TEST_F(SVKPRecentlyMainViewControllerTest, TappingARowOpensItsConversationByClassName) {
  stored(7, 0, 300, "Ann");
  stored(300, 1, 200, "Group");
  stored(9001, 6, 100, "Service");
  // The times 300, 200 and 100 fix the positions tapped below: row 0 is the friend, row 1 the
  // group, row 2 the service account.
  auto list = showList(3);

  touch->tapView(cellAt(list, 0)->title());
  rt::RunLoop::main().drain();
  auto chat = opened();
  ASSERT_TRUE(chat) << "the friend's conversation opens";
  // toWire gives the number that a stored conversation has as its session type, so it can be
  // compared with the kind passed to stored().
  EXPECT_EQ(toWire(chat->chatType), 0);
  EXPECT_EQ(rt::stringValue(chat->toUserInfo->toDictionary()["userId"]), "7");
  EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
  // The list has to be on top again before the next row can be tapped.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  touch->tapView(cellAt(list, 1)->title());
  rt::RunLoop::main().drain();
  chat = opened();
  ASSERT_TRUE(chat);
  EXPECT_EQ(toWire(chat->chatType), 1);
  EXPECT_EQ(chat->chatModel, ConversationScreenInputs::kTargetFromId)
      << "a group the relation store lacks";
  EXPECT_EQ(rt::stringValue(chat->toGroupInfo->toDictionary()["groupId"]), "300");
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  auto account = SVModelPublic::createWithDictionary(
      {{"publicId", "9001"}, {"publicName", "Service"}, {"type", "1"}});
  // The account is stored before its row is tapped, so the conversation opens with a known target.
  // The group above was not in the store, and its screen was given the id to work from.
  ASSERT_TRUE(SVListDB::shareListDB()->insertPublicWithPublic(account));
  touch->tapView(cellAt(list, 2)->title());
  rt::RunLoop::main().drain();
  chat = opened();
  ASSERT_TRUE(chat);
  EXPECT_EQ(toWire(chat->chatType), 6);
  EXPECT_EQ(chat->chatModel, ConversationScreenInputs::kKnownTarget);
  EXPECT_EQ(rt::stringValue(chat->publicModel->toDictionary()["publicId"]), "9001");
}

TEST_F(SVKPRecentlyMainViewControllerTest, TheFolderOpensTheSubscriptionSubListAndClearsItsDot) {
  rt::UserDefaults::standard().setBool("SubscriptionTip", true);
  stored(9001, 7, 250, "Daily", 3);
  stored(9002, 7, 100, "Weekly");
  // Two subscriptions are stored but one row is awaited, since both fold into the folder.
  auto list = showList(1);
  touch->tapView(cellAt(list, 0)->title());
  rt::RunLoop::main().drain();
  auto sub =
      std::dynamic_pointer_cast<SVKPRecentlyMainViewController>(navigation->topViewController());
  ASSERT_TRUE(sub);
  EXPECT_FALSE(rt::UserDefaults::standard().boolForKey("SubscriptionTip"));
  EXPECT_EQ(sub->title(), "订阅号");
  EXPECT_TRUE(sub->isSubscriptionAccounts);
  EXPECT_EQ(sub->tableArray, list->subcriptionAccoutsArr())
      << "the sub-list shares the main list's rows";
  sub->tableView()->layoutIfNeeded();
  auto first = cellAt(sub, 0);
  EXPECT_EQ(first->title()->text(), "Daily");
  // Inside the sub-list an account shows its number of unread messages, where the folder showed a
  // dot.
  EXPECT_EQ(first->badgeView()->count(), 3);

  touch->tapView(first->title());
  rt::RunLoop::main().drain();
  auto chat = opened();
  ASSERT_TRUE(chat);
  EXPECT_EQ(toWire(chat->chatType), 7);
  // The pop returns to the sub-list, and that return is what clears the count of 3 on the row just
  // opened.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(sub->tableArray->front()->unreadMsg, 0) << "coming back clears the row last opened";
}

TEST_F(SVKPRecentlyMainViewControllerTest,
       ASwipeOpensTheMenuFromThirtyPointsAndATapThenOnlyClosesIt) {
  stored(7, 0, 300, "Ann");
  stored(8, 0, 200, "Bob");
  auto list = showList(2);
  auto cell = cellAt(list, 0);
  // The centre is taken while the row is closed and is used again for the later swipes of this
  // cell.
  const ui::Point c = ui::TouchSimulator::centerOf(cell);

  // The threshold from both sides: 29 points falls short and the cell goes back to 0, while 30
  // points opens it.
  touch->pan(c, {c.x - 29, c.y});
  rt::RunLoop::main().drain();
  EXPECT_EQ(cell->cellView()->frame().origin.x, 0);
  EXPECT_EQ(cell->cellState(), TableMenuCell::kClosed);
  EXPECT_FALSE(list->cellIOpen);

  touch->pan(c, {c.x - 30, c.y});
  rt::RunLoop::main().drain();
  // Once open, the cell rests at -160 whatever the drag was, here only 30 points.
  EXPECT_EQ(cell->cellView()->frame().origin.x, -160);
  EXPECT_EQ(cell->cellState(), TableMenuCell::kOpen);
  EXPECT_EQ(list->cellIOpen, cell);

  // With a menu open, a tap on another row is spent on closing it, so no conversation is pushed.
  touch->tapView(cellAt(list, 1)->title());
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), list) << "the tap only closed the menu";
  EXPECT_EQ(cell->cellView()->frame().origin.x, 0);
  EXPECT_FALSE(list->cellIOpen);

  // A drag of another cell closes the one left open.
  touch->pan(c, {c.x - 100, c.y});
  rt::RunLoop::main().drain();
  EXPECT_EQ(cell->cellView()->frame().origin.x, -160) << "never further left than the menu";
  auto other = cellAt(list, 1);
  const ui::Point o = ui::TouchSimulator::centerOf(other);
  // 50 points is enough to open the second row. Only one row is open at a time, so the first goes
  // back to 0.
  touch->pan(o, {o.x - 50, o.y});
  rt::RunLoop::main().drain();
  EXPECT_EQ(cell->cellView()->frame().origin.x, 0);
  EXPECT_EQ(other->cellView()->frame().origin.x, -160);
}

TEST_F(SVKPRecentlyMainViewControllerTest,
       TheDeleteButtonHidesTheRowAndTheLastOneBringsTheOverlay) {
  // Stored with 2 unread messages, so that the reset to 0 below can be seen.
  auto kept = stored(7, 0, 300, "Ann", 2);
  auto list = showList(1);
  auto cell = cellAt(list, 0);
  const ui::Point c = ui::TouchSimulator::centerOf(cell);
  touch->pan(c, {c.x - 100, c.y});
  rt::RunLoop::main().drain();
  // Tag 1 is the delete button.
  auto remove = std::dynamic_pointer_cast<ui::Button>(cell->menuView()->viewWithTag(1));
  ASSERT_TRUE(remove);
  touch->tapView(remove);
  ASSERT_TRUE(pumpUntil([&] { return list->tableArray->empty(); })) << "the row goes once it is hidden";
  EXPECT_TRUE(list->isEmptyList());
  // Deleting only hides: the conversation is still found in the store, with isHidden 1 and nothing
  // unread. Unfollowing an account, in contrast, removes its conversation.
  auto stored = std::dynamic_pointer_cast<SessionHistory>(
      SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(7, 0));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->isHidden, 1);
  EXPECT_EQ(stored->unreadMsg, 0);
}

TEST_F(SVKPRecentlyMainViewControllerTest, TheRowSheetMarksUnreadAndPins) {
  stored(7, 0, 300, "Ann");
  stored(8, 0, 200, "Bob");
  auto list = showList(2);
  auto second = list->tableArray->at(1);
  // Calls the menu's handler directly in place of a swipe. For a friend's row index 0 brings the
  // sheet that marks unread and pins, where a public account's row gets the unfollow sheet.
  list->menuChooseIndex(second, 0);
  auto sheet = list->actionSheetView();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->tag(), SVKPRecentlyMainViewController::kRowSheetTag);
  EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"标为未读", "置顶聊天", "取消"}));
  // The clock is held at a fixed time far above the stored 300 and 200, so moving Bob to the top
  // does not depend on the machine's clock.
  rt::Clock::shared().setManual(true);
  rt::Clock::shared().setWallTime(rt::Clock::WallTime(std::chrono::seconds(1700000000)));
  ASSERT_TRUE(sheet->tapButtonWithTitle("标为未读"));
  ASSERT_TRUE(pumpUntil([&] { return list->tableArray->front()->userId == 8; }))
      << "moved to the top";
  EXPECT_EQ(list->tableArray->front()->unreadMsg, 1);
  EXPECT_FALSE(list->actionSheetView());

  // Ann is now at index 1. Pinning brings her to the front although Bob's row was the one just
  // moved to the top.
  list->menuChooseIndex(list->tableArray->at(1), 0);
  ASSERT_TRUE(list->actionSheetView()->tapButtonWithTitle("置顶聊天"));
  ASSERT_TRUE(pumpUntil([&] { return list->tableArray->front()->userId == 7; }));
  EXPECT_EQ(list->tableArray->front()->institutionId, 1);
  // The clock is shared by the whole process, so real time is switched on again for the tests that
  // follow.
  rt::Clock::shared().setManual(false);
}

// The sheet of a row's swipe menu acts, the list reloads and the menu is
// gone with its cell: the next tap opens the row it lands on.
TEST_F(SVKPRecentlyMainViewControllerTest, AfterTheMenusSheetActsTheNextTapOpensARow) {
  stored(7, 0, 300, "Ann");
  stored(8, 0, 200, "Bob");
  auto list = showList(2);
  auto cell = cellAt(list, 1);
  const ui::Point c = ui::TouchSimulator::centerOf(cell);
  touch->pan(c, {c.x - 100, c.y});
  rt::RunLoop::main().drain();
  ASSERT_EQ(list->cellIOpen, cell);
  auto more = std::dynamic_pointer_cast<ui::Button>(cell->menuView()->subviews().front());
  // The button is found by its title, so the test does not depend on the order of the menu's
  // buttons.
  for (const auto& view : cell->menuView()->subviews()) {
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->currentTitle() == "更多")
      more = button;
  }
  ASSERT_TRUE(more);
  touch->tapView(more);
  rt::RunLoop::main().drain();
  ASSERT_TRUE(list->actionSheetView());
  // Keeps the array itself and not its size: a reload puts another array in its place, so a
  // changed pointer shows the reload even though there are still two rows.
  const auto shownBefore = list->tableArray;
  ASSERT_TRUE(list->actionSheetView()->tapButtonWithTitle("标为未读"));
  ASSERT_TRUE(pumpUntil([&] { return list->tableArray != shownBefore; }));
  // If the list still held an open cell, the next tap would only close it and open nothing.
  EXPECT_FALSE(list->cellIOpen);
  touch->tapView(cellAt(list, 0)->title());
  rt::RunLoop::main().drain();
  EXPECT_TRUE(opened()) << "the tap opened the row";
}

TEST_F(SVKPRecentlyMainViewControllerTest, TheLinkStateShowsInTheNavigationBar) {
  auto list = showList(0);
  // The signed-in link posts its own states from the IM queue, perhaps late on
  // a busy machine: a state is posted again until it is the one last heard.
  auto shows = [&](const char* title, const char* status, const char* label) {
    return pumpUntil([&] {
      // The drain delivers the state posted in the round before, so the check that follows sees
      // its effect. Status and label must both match, since a state posted by the link itself may
      // have come in between.
      rt::RunLoop::main().drain();
      if (list->statusNum == status && list->linkStatusLabel()->text() == label) return true;
      LinkStatus::post(title, status);
      return false;
    });
  };
  EXPECT_TRUE(shows("正在链接", "1", "正在链接")) << list->statusNum << " " << list->linkStatusLabel()->text();
  // While the link is being made, the status label takes the place of the title.
  EXPECT_EQ(list->navigationItem()->titleView(), list->linkStatusLabel());
  EXPECT_TRUE(shows("链接成功", "2", "")) << list->linkStatusLabel()->text();
  // A live link gives the bar back the tab's title.
  list->setTitle("莱帕");
  rt::RunLoop::main().drain();
  // With no title view set, the bar shows its own title label again.
  EXPECT_EQ(list->navigationItem()->titleView(), nullptr);
  EXPECT_FALSE(navigation->navigationBar()->titleLabel()->isHidden());
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "莱帕");
}

TEST_F(SVKPRecentlyMainViewControllerTest, AnUnnamedDiscussionIsNamedFromItsMembersAndWrittenBack) {
  // Three members, one of them the signed-in user, all in discussion 501.
  auto members = std::make_shared<SVDiscussionMembers>();
  members->addObject(rt::Json{{"userId", me_}, {"userName", "Me"}, {"groupId", "501"}});
  members->addObject(rt::Json{{"userId", "61"}, {"userName", "B"}, {"groupId", "501"}});
  members->addObject(rt::Json{{"userId", "62"}, {"userName", "C"}, {"groupId", "501"}});
  ASSERT_TRUE(SVListDB::shareListDB()->insertDiscussionMembersWithDiscussionMembers(members));
  // Kind 2 is a discussion. It is stored without a name, so the list has to make one up from the
  // members.
  stored(501, 2, 100);
  auto list = showList(1);
  const std::string name = list->tableArray->front()->userName;
  // The user's own name is left out, and either order of the other two is accepted.
  EXPECT_TRUE(name == "B、C" || name == "C、B") << name;
  // Read back from the store, which shows that the name was saved and not only put on the shown
  // row.
  auto row = std::dynamic_pointer_cast<SessionHistory>(
      SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(501, 2));
  EXPECT_EQ(row->userName, name);
}

TEST_F(SVKPRecentlyMainViewControllerTest, AGroupRenameIsWrittenToItsConversation) {
  stored(300, 1, 100, "Old");
  auto list = showList(1);
  // The id 300 and session type "1" together pick the conversation, because a friend could have
  // the same number under type 0.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      "Modify_GroupNmae", nullptr, {{"qunId", 300}, {"sessionType", "1"}, {"qunName", "New"}});
  // The wait is on the stored row itself, so it ends only when the new name has been written.
  EXPECT_TRUE(pumpUntil([] {
    auto row = std::dynamic_pointer_cast<SessionHistory>(
        SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(300, 1));
    return row && row->userName == "New";
  }));
}

TEST_F(SVKPRecentlyMainViewControllerTest, SendingToSeveralReceiversStoresACopyForEach) {
  auto list = showList(0);
  const std::string package = (rt::Home::shared().documents() / "mediaCache" / "x.svpk").string();
  // The length is given in milliseconds: 65,500 becomes 65 whole seconds with the half dropped,
  // and the text shows it as 01:05.
  auto drawing = SVKPRecentlyMainViewController::graffitiMessage(65'500, package);
  EXPECT_EQ(drawing->contentType, 3);
  EXPECT_EQ(drawing->mediaDuration, 65);
  EXPECT_EQ(drawing->msgContent, "视频文件\n时间01:05");
  // Only the part of the path below the documents folder is kept.
  EXPECT_EQ(drawing->chatMsgMediaInfo.strMediaName, "mediaCache/x.svpk")
      << "named as a drawing package";
  EXPECT_EQ(rt::intValue(rt::Json(me_)), drawing->userId);
  // The last argument, 0, files the copies as friend conversations, so they are looked up under
  // session type 0. Neither conversation exists beforehand; sending creates them.
  list->sendToMoreUserForfriend({"71", "72"}, drawing, 0);
  auto first = std::dynamic_pointer_cast<SessionHistory>(
      SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(71, 0));
  auto second = std::dynamic_pointer_cast<SessionHistory>(
      SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(72, 0));
  ASSERT_TRUE(first && second);
  for (const auto& conversation : {first, second}) {
    auto page = SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, conversation->autoID, 0);
    ASSERT_TRUE(page);
    // One message in each conversation: a receiver gets a single copy, and none meant for the
    // other.
    ASSERT_EQ(page->size(), 1u);
    auto m = std::dynamic_pointer_cast<MessageData>(page->front());
    EXPECT_EQ(m->contentType, 3) << "stored as a drawing";
    EXPECT_EQ(m->msgSendStatus, 3);
    EXPECT_EQ(m->chatMsgMediaInfo.lMediaDuration, 65);
  }
  // Each receiver's message is a copy. Filing the template would carry the session id of one
  // receiver over to the next.
  EXPECT_EQ(drawing->sessionID, 0) << "the template itself is not filed under any receiver";
}

TEST_F(SVKPRecentlyMainViewControllerTest, ReceivedMessagesTakeTheirNamesFromTheRelationStore) {
  ASSERT_TRUE(SVListDB::shareListDB()->insertFriendWithFriend(
      SVFriendModel::createWithDictionary({{"userId", "77"},
                                           {"groupId", "-2"},
                                           {"groupOrClassType", 0},
                                           {"userName", "Ann"},
                                           {"avatar", "http://127.0.0.1:9/a.png"}})));
  ASSERT_TRUE(SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(
      SVModelGroupInfo::createWithDictionary({{"groupId", "300"}, {"groupName", "Class trip"}})));
  // No group is set on this message, so it is filed under its sender, 77, with session type 0.
  auto fromFriend = SVTextChatMessaegModel::create();
  fromFriend->setMessageID("n-1");
  fromFriend->fromUserID = 77;
  fromFriend->setToUserID(static_cast<uint32_t>(rt::intValue(rt::Json(me_))));
  fromFriend->messageType = 1001;
  fromFriend->content = "hi";
  fromFriend->setCreateTime(1700000000);
  auto inGroup = SVTextChatMessaegModel::create();
  inGroup->setMessageID("n-2");
  // Sender 78 is not in the relation store, while group 300 is, so the conversation gets a name
  // and the message does not.
  inGroup->fromUserID = 78;
  inGroup->groupID = 300;
  inGroup->groupType = 1;
  inGroup->messageType = 1001;
  inGroup->content = "all";
  inGroup->setCreateTime(1700000001);
  // Only successes are counted, so the wait for 2 passes when both messages have been kept. The
  // counter is atomic because the callbacks may run on another thread.
  std::atomic<int> kept{0};
  for (const auto& model : {fromFriend, inGroup}) {
    SVCHChatDbOperation::sharedOperation()->storeReceived(model,
                                                          [&](bool ok) { kept += ok ? 1 : 0; });
  }
  ASSERT_TRUE(pumpUntil([&] { return kept == 2; }));

  auto friendRow = std::dynamic_pointer_cast<SessionHistory>(
      SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(77, 0));
  ASSERT_TRUE(friendRow);
  EXPECT_EQ(friendRow->userName, "Ann");
  EXPECT_EQ(friendRow->avatar, "http://127.0.0.1:9/a.png");
  auto message = std::dynamic_pointer_cast<MessageData>(
      SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, friendRow->autoID, 0)->front());
  EXPECT_EQ(message->userName, "Ann");
  // The group message is filed under the group's id and type, not under its sender.
  auto groupRow = std::dynamic_pointer_cast<SessionHistory>(
      SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(300, 1));
  ASSERT_TRUE(groupRow);
  EXPECT_EQ(groupRow->userName, "Class trip");
  auto groupMessage = std::dynamic_pointer_cast<MessageData>(
      SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, groupRow->autoID, 0)->front());
  EXPECT_EQ(groupMessage->userName, "")
      << "a member the relation store lacks: no name, stored all the same";
}

TEST_F(SVKPRecentlyMainViewControllerTest, ADrawingGoesToTheReceiversPickedAsADrawingEach) {
  auto list = showList(0);
  // A screen on top of the list plays the part of the drawing screen, so that the return to the
  // list can be checked at the end.
  auto drawing = show(ui::ViewController::make<DrawingHost>());
  const std::string package = (rt::Home::shared().documents() / "mediaCache" / "y.svpk").string();
  list->toSendGraffiti(*drawing, 4'294'967'296LL + 3'000, package);  // the low 32 bits hold 3 s
  rt::RunLoop::main().drain();
  auto picker = std::dynamic_pointer_cast<ContactPickerInputs>(navigation->topViewController());
  ASSERT_TRUE(picker);
  // The same picker is opened with type 1 to start a discussion; type 6 is the one used to send a
  // drawing.
  EXPECT_EQ(picker->type, 6);
  ASSERT_TRUE(picker->resendBlock);
  // Calls the picker's block in place of choosing by hand. The receiver kind 2 given here is filed
  // under session type 4, which is where the loop below looks.
  picker->resendBlock(2, {"70000001", "70000002"});
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), list);
  for (int32_t classId : {70000001, 70000002}) {
    auto conversation = std::dynamic_pointer_cast<SessionHistory>(
        SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(classId, 4));
    ASSERT_TRUE(conversation) << classId << ": filed as a class conversation";
    auto m = std::dynamic_pointer_cast<MessageData>(
        SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, conversation->autoID, 0)->front());
    EXPECT_EQ(m->contentType, 3);
    // Without the cut to 32 bits the length would come out as 4,294,970 seconds; 3,000
    // milliseconds are left, so 3.
    EXPECT_EQ(m->mediaDuration, 3);
    EXPECT_EQ(m->chatMsgMediaInfo.strMediaName, "mediaCache/y.svpk");
  }
}

// The in-app browser's drawings go through the same sender: a recording
// shared with a class is stored in the class conversation as a drawing, and
// an annotated picture as a picture.
TEST_F(SVKPRecentlyMainViewControllerTest, TheBrowsersDrawingsAreStoredForEachReceiverByKind) {
  auto service = DrawingShareService::installed();
  ASSERT_TRUE(service) << "installed with the chat screens";
  const auto media = rt::Home::shared().documents() / "mediaCache";
  // The length 65 is in seconds here and is stored unchanged, while graffitiMessage takes
  // milliseconds. Receiver kind 2 is again a class.
  service->sendToMoreUserForfriend({"300"}, {DrawingShareService::kRecording, (media / "c.svpk").string(), 65}, 2);
  service->sendToMoreUserForfriend({"71"}, {DrawingShareService::kPicture, (media / "p.jpg").string(), 0}, 0);
  struct Case {
    int32_t id, kind, contentType, seconds;
  };
  // Traced: the recording for 300 goes in with kind 2 and is found under session type 4 with
  // content type 3 and 65 seconds. The picture for 71 goes in with kind 0 and is found under type
  // 0 with content type 1 and no length.
  for (const Case& c : {Case{300, 4, 3, 65}, Case{71, 0, 1, 0}}) {
    auto conversation = std::dynamic_pointer_cast<SessionHistory>(
        SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(c.id, c.kind));
    ASSERT_TRUE(conversation) << c.id;
    auto page = SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, conversation->autoID, 0);
    ASSERT_TRUE(page && page->size() == 1u) << c.id;
    auto m = std::dynamic_pointer_cast<MessageData>(page->front());
    EXPECT_EQ(m->contentType, c.contentType) << c.id;
    EXPECT_EQ(m->chatMsgMediaInfo.lMediaDuration, c.seconds) << c.id;
  }
}

}  // namespace
