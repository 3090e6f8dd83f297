/*
 * Checks how a browsed class list leads into a chat, either directly to the class conversation or
 * by picking people for a new discussion. The bar's start button turns the same screen into a
 * picker with its own strip, commit button and second table, so after startDiscussion rows are
 * read and tapped through pickerTable. A commit then passes through a short delay, the request to
 * the server, the store and the new conversation. Tests that tap the commit button hold the shared
 * clock by hand, which makes that delay predictable.
 */
#include <gtest/gtest.h>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/contacts/SVURContactSectionView.h"
#include "relations/model/RelationValues.h"
#include "tools/backend/http/HttpFaults.h"
#include "tests/relations/screens/members/MemberListTestSupport.h"

namespace contacts_test {
namespace {

class MemberListDiscussionTest : public MemberListTest {
 protected:
  std::vector<std::string> barTitles(SVURMemberListController& screen) {
    std::vector<std::string> titles;
    // A screen without a bar gives an empty list, whereas barButton needs the bar to be there.
    if (!screen.bottomView()) return titles;
    for (const auto& view : screen.bottomView()->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) titles.push_back(button->currentTitle());
    return titles;
  }
  std::shared_ptr<ui::Button> barButton(SVURMemberListController& screen, const std::string& title) {
    for (const auto& view : screen.bottomView()->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
        if (button->currentTitle() == title) return button;
    return nullptr;
  }
  // Opens a browsing class list and turns it into discussion start.
  std::shared_ptr<SVURMemberListController> startDiscussion() {
    // The list includes the signed-in user, who is shown ticked in the picker but is not among the
    // people invited.
    seedMembers("301", 4, {{pupil.userId, "Me"}, {classmate.userId, "王小明"}, {7002, "Zoe"}, {7003, "Amy"}});
    auto screen = openList(1, 3, classInfo("301"));
    if (!screen) return nullptr;
    touch->tapView(barButton(*screen, SVURMemberListController::kStartDiscussion));
    rt::RunLoop::main().drain();
    // It is the same screen as before the tap; its mode has changed from 3 to 1.
    return screen;
  }
  // The pointer is not owning: the table belongs to the screen's view and is valid only while that
  // view keeps it. Null means that the picker has not been laid out.
  ui::TableView* pickerTable(SVURMemberListController& screen) {
    // The discussion-start table is the one laid over the first.
    for (const auto& view : screen.view()->subviews())
      if (auto table = std::dynamic_pointer_cast<ui::TableView>(view))
        if (table != screen.tableView()) return table.get();
    return nullptr;
  }
};

TEST_F(MemberListDiscussionTest, TheClassBarOffersTheClassChatUnlessTheClassIsOfType1) {
  seedMembers("301", 4, {{7001, "Amy"}});
  struct Case {
    int classType;
    std::vector<std::string> titles;
    double startWidth;
  };
  // With two buttons the start button is 160 wide; alone it takes the full 320.
  const Case cases[] = {{2, {"发起讨论组", "进入班级聊天"}, 160}, {1, {"发起讨论组"}, 320}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.classType);
    auto screen = openList(1, 3, classInfo("301", c.classType));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->bottomView(), nullptr);
    EXPECT_EQ(screen->bottomView()->frame().size.height, 50);
    EXPECT_EQ(barTitles(*screen), c.titles);
    EXPECT_EQ(barButton(*screen, "发起讨论组")->frame().size.width, c.startWidth);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
  // Lists opened by a picker have no class bar.
  auto picker = openList(1, 6, classInfo("301"));
  EXPECT_EQ(picker->bottomView(), nullptr);
}

TEST_F(MemberListDiscussionTest, TheClassChatOpensTheClassConversation) {
  seedMembers("301", 4, {{7001, "Amy"}});
  auto info = classInfo("301");
  auto screen = openList(1, 3, info);
  ASSERT_NE(screen, nullptr);
  touch->tapView(barButton(*screen, SVURMemberListController::kClassChat));
  rt::RunLoop::main().drain();
  auto conversation = topConversation();
  ASSERT_NE(conversation, nullptr);
  EXPECT_EQ(toWire(conversation->chatType), 4);
  // The conversation must hold the very object the list was opened with, not an equal copy.
  EXPECT_EQ(conversation->toClassInfo, info);
  EXPECT_EQ(conversation->toGroupInfo, nullptr);
}

// Starting a discussion: the list becomes a picker with its own strip; the
// discussion is created on the stand-in, stored with its members, the
// invitation line names the others, and its conversation opens.
TEST_F(MemberListDiscussionTest, ConfirmingCreatesTheDiscussionAndOpensItsConversation) {
  // startDiscussion puts Zoe only in the local store, so the server is told about her here. Her
  // account name and real name differ in case, which lets the invitation line show which of them
  // was used.
  backend::BackendUser zoe;
  zoe.userId = 7002;
  zoe.userName = "zoe";
  zoe.realName = "Zoe";
  server->data().addUser(zoe);
  auto screen = startDiscussion();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->comeFrom, 1);
  EXPECT_EQ(screen->bottomView(), nullptr);
  ASSERT_NE(screen->selectView(), nullptr);
  ASSERT_NE(screen->commitBtn(), nullptr);
  EXPECT_EQ(screen->commitBtn()->currentTitle(), "确定");
  auto* table = pickerTable(*screen);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(rowChecked(*screen, "Me", table));
  tapMember(*screen, "王小明", table);
  tapMember(*screen, "Zoe", table);
  EXPECT_TRUE(rowChecked(*screen, "Zoe", table));
  EXPECT_EQ(screen->commitBtn()->currentTitle(), "确定(2)");

  // Drops earlier requests, so that the count of creates below covers only this commit.
  server->log().clear();
  // With the clock held, both taps fall at the same moment. Advancing it by 250 ms lets the
  // delayed commit run, and the two taps together must send exactly one create request.
  rt::Clock::shared().setManual(true);
  touch->tapView(screen->commitBtn());
  touch->tapView(screen->commitBtn());
  rt::Clock::shared().advance(std::chrono::milliseconds(250));
  // The clock is shared by the whole process, so it is set running again before anything waits on
  // it.
  rt::Clock::shared().setManual(false);
  ASSERT_TRUE(pumpUntil([&] { return topConversation() != nullptr; }));
  auto conversation = topConversation();
  EXPECT_EQ(toWire(conversation->chatType), 2);
  auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(conversation->toDiscussInfo);
  ASSERT_NE(discussion, nullptr);
  const std::string groupId = relations::textOf(discussion->groupId);

  const auto creates = server->log().entriesFor("/v2/discu/create");
  ASSERT_EQ(creates.size(), 1u);
  // The form names the two people picked and leaves out the signed-in user, who is the one
  // creating the discussion.
  EXPECT_EQ(creates[0].form, (backend::HttpFields{{"userIds", std::to_string(classmate.userId) + ",7002"}}));
  // The first line names the people invited, never their ids or accounts.
  EXPECT_EQ(lastLine(groupId, 2), "你邀请王小明、Zoe加入讨论组");
  auto stored = SVListDB::shareListDB()->queryDiscussionMembersWithGroupId(groupId);
  ASSERT_NE(stored, nullptr);
  // The two people invited and the signed-in user.
  EXPECT_EQ(stored->count(), 3u);
  // Polled, because the discussion's own record may reach the store after the conversation has
  // opened.
  EXPECT_TRUE(pumpUntil([&] { return SVListDB::shareListDB()->queryDiscussInfoByGroupId(groupId) != nullptr; }));
  EXPECT_EQ(screen->progress(), nullptr);
}

TEST_F(MemberListDiscussionTest, NobodyChosenConfirmsNothingAndAFailedCreateKeepsTheChoice) {
  auto screen = startDiscussion();
  ASSERT_NE(screen, nullptr);
  server->log().clear();
  rt::Clock::shared().setManual(true);
  touch->tapView(screen->commitBtn());
  // A second is well past the 250 ms that is enough for a commit in the test above, so a missing
  // request means that none was sent and not that it is still waiting.
  rt::Clock::shared().advance(std::chrono::seconds(1));
  rt::Clock::shared().setManual(false);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(server->log().entriesFor("/v2/discu/create").empty());

  tapMember(*screen, "Amy", pickerTable(*screen));
  server->faults().inject(backend::HttpFault::Status500, "/v2/discu/create", 1);
  // Commits directly instead of through the button, so the clock need not be held.
  screen->commitAllChanges();
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  auto alert = ui::AlertView::topVisibleAlert();
  EXPECT_EQ(alert->title(), "温馨提示");
  EXPECT_EQ(alert->message(), SVURMemberListController::kStartFailed);
  EXPECT_EQ(screen->progress(), nullptr);
  // Amy stays in the strip and no conversation opens, so the user can confirm again without
  // choosing anew.
  EXPECT_EQ(screen->strip()->count(), 1);
  EXPECT_EQ(topConversation(), nullptr);
}

TEST_F(MemberListDiscussionTest, TheInvitationLineNamesTheOthers) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> members;
    std::string line;
  };
  // The member whose id equals the second argument is left out and the other names are joined with
  // "、" in their order. With ids 1, 2, 3 and own id "1" that gives 张三、李四; with only the own id the
  // names part is empty and the fixed words stand alone.
  const Case cases[] = {
      {{{"1", "Me"}, {"2", "张三"}, {"3", "李四"}}, "你邀请张三、李四加入讨论组"},
      {{{"1", "Me"}, {"2", "张三"}}, "你邀请张三加入讨论组"},
      {{{"1", "Me"}}, "你邀请加入讨论组"},
  };
  for (const auto& c : cases) {
    SVDiscussionMembers members;
    for (const auto& [id, name] : c.members) members.addObject(rt::Json{{"userId", id}, {"userName", name}});
    EXPECT_EQ(SVURMemberListController::inviteLineFor(members, "1"), c.line);
  }
}

}  // namespace
}  // namespace contacts_test
