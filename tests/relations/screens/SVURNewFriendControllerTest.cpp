/*
 * Checks the list of relation notices, from the stored notice to the row, the answer sent and what
 * the answer leaves behind. Notices are written straight into the local notification store, and
 * the screen is then opened with a notice type that selects which message types it lists.
 * Accepting or refusing a row sends a request to the backend; when the reply is in, the row is
 * marked as handled, and a successful agreement also stores a friend and a chat line. Replies and
 * store writes may arrive later than the tap, so the tests poll for them. The number 501 appears
 * both as a message type and as the user id of the default sender, and the two are unrelated.
 */
#include "relations/screens/notice/SVURNewFriendController.h"

#include <gtest/gtest.h>

#include "common/navigation/InformationScreenInputs.h"

#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SessionHistory.h"
#include "foundation/store/SVNotificationDB.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "relations/list/SVListDB.h"
#include "relations/screens/notice/SVURNewFriendCell.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/routes/GroupScreenRoutes.h"

namespace {

// Adds the routes that answer the notice requests. The tests change the backend's answer through
// `answers`, and the change holds until it is set again.
class SVURNewFriendControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  bool installsSearchRoutes() const override { return false; }
  void SetUp() override {
    RelationScreenTest::SetUp();
    answers = backend::GroupScreenRoutes::install(*server);
  }
  // Stores one unread, unanswered notice. `time` decides its place in the list, and `desc` carries
  // the fields that depend on the type, such as a verify message or a group id. The function
  // returns void because gtest's ASSERT macros need that; a failed one leaves this helper, not the
  // calling test.
  static void storeNotice(const std::string& id, int type, double time, const rt::Json& desc = rt::Json::object(),
                          const rt::Json& actor = {{"userId", "501"}, {"userName", "李雷"}}) {
    auto notice = SVNotificationModel::createWithDictionary({{"msgId", id},
                                                             {"msgType", type},
                                                             {"msgTitle", "请求 " + id},
                                                             {"msgDesc", desc},
                                                             {"optUsers", rt::Json::array({actor})},
                                                             {"msgTime", time},
                                                             {"isRead", false},
                                                             {"isHandle", false}});
    ASSERT_TRUE(SVNotificationDB::shareNotificationDB()->insertNotificationWithNotification(notice));
  }
  // The notice type selects the rows, so it is set before the push loads the view. Notices stored
  // beforehand are listed when this returns; one stored later needs a reload of the screen.
  std::shared_ptr<SVURNewFriendController> open(int noticeType, const std::string& title) {
    auto screen = ui::ViewController::make<SVURNewFriendController>();
    screen->setNoticeType(noticeType);
    screen->setTitle(title);
    navigation->pushViewController(screen, false);
    rt::RunLoop::main().drain();
    return screen;
  }
  // Does not scroll, unlike a lookup for long lists: the tests here keep to a few rows that fit on
  // the screen. Null means that there is no such cell.
  std::shared_ptr<SVURNewFriendCell> cellAt(const std::shared_ptr<SVURNewFriendController>& screen, int row) {
    return std::dynamic_pointer_cast<SVURNewFriendCell>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
  }
  // Checks that the button is visible before tapping, so a hidden button fails here and not later
  // as a missing request. The drain lets the tap start its request, but the reply has to be
  // awaited by the caller.
  void tapAccept(const std::shared_ptr<SVURNewFriendController>& screen, int row) {
    auto cell = cellAt(screen, row);
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->addBtn()->isHidden());
    touch->tapView(cell->addBtn());
    rt::RunLoop::main().drain();
  }
  std::shared_ptr<backend::GroupScreenRoutes> answers;
};

// Types 501 and 901 both belong to notice type 0, and times 300, 200 and 100 give the order n2,
// n3, n1. The group notice g1 is the newest of all, yet it must neither be listed nor be marked as
// read.
TEST_F(SVURNewFriendControllerTest, ListsTheRequestsNewestFirstAndMarksThemRead) {
  storeNotice("n1", 501, 100);
  storeNotice("n2", 901, 300, {{"role", 103}, {"sex", 1}});
  storeNotice("n3", 501, 200, {{"verifyMsg", "我是李雷"}});
  storeNotice("g1", 103, 400, {{"qunId", 66}, {"qunType", 1}});
  std::optional<int> total;
  // Registered before the screen opens, because the new unread total is posted during the opening.
  // If several posts arrive, the last one counts.
  rt::NotificationCenter::defaultCenter().addObserver(this, "EVENT_NEW_RELATION_MSG_CHANGE", nullptr,
                                                      [&](const rt::Notification& note) {
                                                        if (auto boxed = std::dynamic_pointer_cast<SVBoxedValue>(note.object))
                                                          total = rt::intValue(boxed->value);
                                                      });
  auto screen = open(0, "新的朋友");
  // The closure refers to the local `total`, so it must be gone before the test returns; this
  // fixture has no TearDown that would remove it.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "新的朋友");
  ASSERT_EQ(screen->models().size(), 3u);
  EXPECT_EQ(rt::stringValue(*screen->models()[0]->msgId), "n2");
  EXPECT_EQ(rt::stringValue(*screen->models()[2]->msgId), "n1");
  EXPECT_TRUE(screen->emptyLabel()->isHidden());
  ASSERT_TRUE(total.has_value());
  EXPECT_EQ(*total, 1);  // the group request stays unread
  for (const auto& notice : screen->models()) EXPECT_TRUE(notice->isRead.value_or(false));

  auto cell = cellAt(screen, 1);
  EXPECT_EQ(cell->userNameLabel()->text(), "请求 n3");
  EXPECT_EQ(cell->detailLabel()->text(), "验证消息:我是李雷");
  // Row 2 is n1, stored without a verify message, so the cell falls back to "无".
  EXPECT_EQ(cellAt(screen, 2)->detailLabel()->text(), "验证消息:无");
  EXPECT_EQ(cell->addBtn()->currentTitle(), "接受");
  EXPECT_TRUE(cell->addLabel()->isHidden());
  EXPECT_EQ(cell->frame().height(), 63);
}

// The same empty label has two ways to appear: a type with no notices when the screen opens, and a
// list whose last row is deleted. The stored 501 notice does not count for type 2.
TEST_F(SVURNewFriendControllerTest, AnEmptyKindShowsNoMessagesAndDeletingTheLastRowToo) {
  storeNotice("n1", 501, 100);
  auto other = open(2, "");
  EXPECT_TRUE(other->models().empty());
  EXPECT_FALSE(other->emptyLabel()->isHidden());
  EXPECT_EQ(other->emptyLabel()->text(), "没有新的消息");

  auto screen = open(0, "新的朋友");
  ASSERT_EQ(screen->models().size(), 1u);
  // Deleting takes two steps, the swipe that reveals the button and the tap that confirms. Nothing
  // is removed before the second.
  ASSERT_TRUE(screen->tableView()->simulateSwipeToDelete(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(screen->tableView()->tapDeleteConfirmation());
  rt::RunLoop::main().drain();
  EXPECT_TRUE(screen->models().empty());
  EXPECT_FALSE(screen->emptyLabel()->isHidden());
  // The relations manager deletes the stored notice on its queue.
  EXPECT_TRUE(
      waitFor([] { return SVNotificationDB::shareNotificationDB()->queryNotificationByMsgType(501) == nullptr; }));
}

// Follows one agreement through its effects: the request with the notice id, the handled row, the
// stored friend and the first line of the chat.
TEST_F(SVURNewFriendControllerTest, AgreeingAFriendRequestStoresTheFriendAndWritesTheChatLine) {
  storeNotice("n1", 501, 100);
  auto screen = open(0, "新的朋友");
  tapAccept(screen, 0);
  auto calls = callsTo("/v3/notice/agree");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "noticeId"), "n1");
  ASSERT_TRUE(waitFor([&] { return screen->models()[0]->isHandle.value_or(false); }));
  // Fetched after the wait, so the cell shows the handled state and not the one before the tap.
  auto cell = cellAt(screen, 0);
  EXPECT_TRUE(cell->addBtn()->isHidden());
  EXPECT_EQ(cell->addLabel()->text(), "已接受");
  auto friends = SVListDB::shareListDB()->queryFriendsWithFriendId("501");
  ASSERT_NE(friends, nullptr);
  EXPECT_EQ(friends->items().size(), 1u);
  const std::string line = "你已添加了李雷,现在可以开始聊天了";
  // The chat line may be written after the row is already marked, so it is polled for. The null
  // check matters, as there is no session until the line is stored.
  EXPECT_TRUE(waitFor([&] {
    auto session = SVCHChatDbOperation::sharedOperation()->getSessionHistoryWithFromId(501, 0);
    return session && session->msgContent == line && session->contentType == -1;
  }));
}

// An answer the server already has: a refuse reads "已忽略" (never
// "已接受"), an agree "已接受"; nothing else of the agree runs: no friend
// stored, no chat line, no friend list asked for.
TEST_F(SVURNewFriendControllerTest, AlreadyAnsweredFailuresMarkTheRowByTheRequest) {
  // The times put n2 in row 0 and n1 in row 1. The two senders differ, so what is stored for user
  // 501 can come only from the agreement to n1.
  storeNotice("n1", 501, 100);
  storeNotice("n2", 501, 200, rt::Json::object(), {{"userId", "502"}, {"userName", "韩梅"}});
  // The code 4000 stands for a notice that is already answered. It stays in force for both the
  // refusal and the agreement below.
  answers->setNoticeFailure(4000);
  auto screen = open(0, "新的朋友");
  // Opening the screen may itself have asked for the friend list, so the count is taken here and
  // compared at the end instead of expecting zero.
  const std::size_t friendLists = server->log().entriesFor("/v2/friends/get_my_friends").size();

  screen->refuse(screen->models()[0]);  // n2
  ASSERT_TRUE(waitFor([&] { return screen->models()[0]->isHandle.value_or(false); }));
  EXPECT_EQ(cellAt(screen, 0)->addLabel()->text(), "已忽略");
  EXPECT_EQ(screen->models()[0]->handleResult, 2);

  tapAccept(screen, 1);  // n1
  ASSERT_TRUE(waitFor([&] { return screen->models()[1]->isHandle.value_or(false); }));
  EXPECT_EQ(cellAt(screen, 1)->addLabel()->text(), "已接受");
  auto stored = SVListDB::shareListDB()->queryFriendsWithFriendId("501");
  // Either no result or an empty one is accepted as "no friend stored".
  EXPECT_TRUE(!stored || stored->items().empty());
  EXPECT_EQ(SVCHChatDbOperation::sharedOperation()->getSessionHistoryWithFromId(501, 0), nullptr);
  EXPECT_EQ(lastAlert(), nullptr);

  // Any other failure leaves the row open and says why.
  storeNotice("n3", 501, 300);
  // The new notice is written behind the back of the open screen, so the screen has to reload.
  // With time 300 against 200 and 100, n3 becomes row 0.
  screen->didRefeshFriends();
  answers->setNoticeFailure(500);
  tapAccept(screen, 0);
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->title(), "错误");
  EXPECT_EQ(lastAlert()->message(), "已处理");
  EXPECT_FALSE(cellAt(screen, 0)->addBtn()->isHidden());
  // By now a list asked for after the first agree would have reached the server.
  EXPECT_EQ(server->log().entriesFor("/v2/friends/get_my_friends").size(), friendLists);
  EXPECT_EQ(SVCHChatDbOperation::sharedOperation()->getSessionHistoryWithFromId(501, 0), nullptr);
}

// Types 103 and 104 are both listed under notice type 3. What decides about the button is the
// group's `qunType`: 2 hides it, 1 shows it.
TEST_F(SVURNewFriendControllerTest, TheCellFollowsTheNoticeKindAndOpensThePersonPageByName) {
  storeNotice("g1", 103, 100, {{"qunId", 66}, {"qunType", 2}});
  storeNotice("g2", 104, 50, {{"qunId", 67}, {"qunType", 1}});
  auto screen = open(3, "群验证消息");
  ASSERT_EQ(screen->models().size(), 2u);
  EXPECT_TRUE(cellAt(screen, 0)->addBtn()->isHidden());   // a discussion never offers the button
  EXPECT_FALSE(cellAt(screen, 1)->addBtn()->isHidden());

  // A type 105 notice only informs. Although it is not handled, the cell hides the button and
  // shows the notice's own result text. The cell is filled directly, without a table or a stored
  // notice.
  auto member = SVNotificationModel::createWithDictionary(
      {{"msgId", "x"}, {"msgType", 105}, {"resultDescripe", "已加入"}, {"isHandle", false}});
  auto cell = SVURNewFriendCell::create("newfriendCell");
  cell->setModel(member);
  EXPECT_TRUE(cell->addBtn()->isHidden());
  EXPECT_FALSE(cell->addLabel()->isHidden());
  EXPECT_EQ(cell->addLabel()->text(), "已加入");

  relation_screens_test::installOpenedScreens();
  touch->tapView(cellAt(screen, 1)->headBtn());
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController()->className(), "SVURInformationVC");
  // The class name alone would not prove that the page can be given its inputs, so the interface
  // is checked as well.
  EXPECT_NE(dynamic_cast<InformationScreenInputs*>(navigation->topViewController().get()), nullptr);
}

}  // namespace
