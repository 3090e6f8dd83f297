/*
 * Drives the chat-details pages of a friend, a group and a discussion by tapping their rows,
 * switches and grid buttons, then checks what reached the local store, the request log and the
 * screen. The fixture first puts conversations or discussion members into the shared store and
 * then opens the page on them, so the order of those steps matters. Replies arrive asynchronously,
 * so results are read after a wait or after the main run loop is drained. Tests that loop over
 * cases pop to the root and drain at the end of a pass, because the store, the navigation stack
 * and the notification centre are shared between passes.
 */
#include <gtest/gtest.h>

#include <set>

#include "chat/store/MessageData.h"
#include "common/navigation/ContactPickerInputs.h"
#include "foundation/store/SVSqliteMgr.h"
#include "me/views/SVMSModifyView.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Switch.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "relations/screens/contacts/SVURUserInfoButton.h"
#include "request/session/SVUserController.h"
#include "tests/relations/screens/detail/DetailPageTestSupport.h"

namespace {

using detail_test::DetailPageTest;

class SVURInformationVCChatTest : public DetailPageTest {
 protected:
  // The clock is shared by the whole process and one test below switches it to manual, so it is
  // put back here, before the base fixture takes its own state down. Left manual, it would stay so
  // for the tests that run afterwards.
  void TearDown() override {
    rt::Clock::shared().setManual(false);
    DetailPageTest::TearDown();
  }
  // Gives null both when the row has no cell and when the tagged view is missing or is not a
  // switch, so callers assert on the result before using it.
  std::shared_ptr<ui::Switch> switchOf(const std::shared_ptr<SVURInformationVC>& page, int section, int row) {
    auto cell = cellAt(page, section, row);
    return cell ? std::dynamic_pointer_cast<ui::Switch>(cell->viewWithTag(SVURInformationVC::kSwitchTag)) : nullptr;
  }
  std::shared_ptr<SVURInformationVC> openFriendChat() {
    return open(SVURInformationVC::kFriendChatPage,
                [&](SVURInformationVC& p) { p.model = personRecord(other, "王小明"); });
  }
  // The id must be decimal digits that fit an int, since std::stoi throws otherwise. What comes
  // back is the row that conversation() finds for the same id and type, not the object built here,
  // so a null result means that the row did not get in.
  std::shared_ptr<SessionHistory> addConversation(const std::string& id, int sessionType, const std::string& last) {
    auto session = std::make_shared<SessionHistory>();
    session->userId = std::stoi(id);
    session->sessionType = sessionType;
    session->msgContent = last;
    SVSqliteMgr::sharedInstance()->addTableObject(session);
    return conversation(id, sessionType);
  }
  // A discussion of the user (as creator or not) with these members, stored.
  std::shared_ptr<SVURInformationVC> openDiscussion(bool mineCreated, int memberCount) {
    // The creator is the signed-in user or the other person, and the one not chosen becomes the
    // second member below. The user is therefore in the discussion in both variants, which needs a
    // memberCount of at least 2.
    const std::string creator = mineCreated ? me : other;
    auto info = SVModelDiscussInfo::createWithDictionary(
        {{"groupId", "9901"}, {"groupName", ""}, {"creatorId", creator}, {"count", memberCount}});
    auto listDB = SVListDB::shareListDB();
    listDB->insertDiscussionWithDiscussion(info);
    auto members = std::make_shared<SVDiscussionMembers>();
    members->init();
    for (int i = 0; i < memberCount; ++i) {
      // Member 0 is the creator, member 1 the other of the two known people, and later ones get
      // made-up ids from 50002 on. With mineCreated and four members the list is me, other, 50002,
      // 50003.
      const std::string id = i == 0 ? creator : i == 1 ? (mineCreated ? other : me) : std::to_string(50000 + i);
      // The creator is stored with role "3" and the rest with "1"; the names run 成员0, 成员1 and so
      // on, so a test can tell from a label which member a button stands for.
      members->addObject(rt::Json{{"userId", id}, {"userName", "成员" + std::to_string(i)}, {"groupId", "9901"},
                                  {"role", i == 0 ? "3" : "1"}});
    }
    // This has to come before the page is opened: the setup callback below queries the members
    // back from the store, and the grid is built from that list.
    listDB->insertDiscussionMembersWithDiscussionMembers(members);
    relations->setDiscussions(mineCreated ? pupil.userId : classmate.userId, rt::Json::array({info->toDictionary()}));
    if (mineCreated) relations->setDiscussions(pupil.userId, rt::Json::array({info->toDictionary()}));
    return open(SVURInformationVC::kDiscussionChatPage, [&](SVURInformationVC& p) {
      p.discussion = info;
      p.members = listDB->queryDiscussionMembersWithGroupId("9901");
    });
  }
};

// Turning the pin on for a friend without a conversation makes a pinned one;
// the switch's state, not a toggle, decides every later change.
TEST_F(SVURInformationVCChatTest, ThePinSwitchSetsTheConversationToWhatItShows) {
  auto page = openFriendChat();
  EXPECT_EQ(page->titleArray(), (std::vector<std::vector<std::string>>{{"置顶聊天", "新消息通知"}, {"清空聊天记录"}}));
  auto pin = switchOf(page, 0, 0);
  ASSERT_NE(pin, nullptr);
  EXPECT_FALSE(pin->isOn());
  // There is no conversation row for this friend yet, so the tap has to create one as well as pin
  // it. The row takes the friend's name from the page's record.
  touch->tapView(pin);
  auto made = conversation(other, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->institutionId, 1);
  EXPECT_EQ(made->userName, "王小明");
  EXPECT_EQ(made->msgType, 1001);

  // A store row that disagrees with the switch (pinned elsewhere meanwhile)
  // follows the switch: off stays off.
  made->institutionId = 0;
  made->updataDatabase();
  // The switch ends off and the row is already 0 when the event is sent by hand. A handler that
  // flipped the row would store 1 here, while one that copies the switch stores 0.
  pin->setOn(true);
  pin->setOn(false);
  pin->sendActionsForControlEvents(ui::ControlEventValueChanged);
  EXPECT_EQ(conversation(other, 0)->institutionId, 0);
  // From off, one tap turns the switch on, and the row follows from 0 to 1.
  touch->tapView(pin);
  EXPECT_TRUE(pin->isOn());
  EXPECT_EQ(conversation(other, 0)->institutionId, 1);
  EXPECT_TRUE(page->getSessionHistoryTopStatus());
}

// The alert switch sets vibration and sound to its own state, so a user with
// vibration on and sound off ends with both off; every conversation's switch shows it.
TEST_F(SVURInformationVCChatTest, TheAlertSwitchSetsVibrationAndSoundToItsState) {
  auto users = SVUserController::SObject();
  // A mixed start is what tells setting from toggling: flipping each value would give vibration
  // off and sound on, whereas copying the switch gives both off.
  users->setShackON(true);
  users->setVideoON(false);
  auto page = openFriendChat();
  auto alerts = switchOf(page, 0, 1);
  ASSERT_NE(alerts, nullptr);
  // Vibration alone is enough for the switch to show on, although sound is off.
  EXPECT_TRUE(alerts->isOn());
  touch->tapView(alerts);
  EXPECT_FALSE(alerts->isOn());
  EXPECT_FALSE(users->shackON());
  EXPECT_FALSE(users->videoON());
  touch->tapView(alerts);
  // The second tap turns both on, so the mixed state from the start is not restored.
  EXPECT_TRUE(users->shackON());
  EXPECT_TRUE(users->videoON());
  navigation->popToRootViewControllerAnimated(false);
  // Sound is still on from the last tap, so only vibration is off now. The group page's switch is
  // expected to be off, which shows that the displayed state follows the vibration setting.
  users->setShackON(false);
  auto group = open(SVURInformationVC::kGroupChatPage, [](SVURInformationVC& p) {
    p.groupInfo = SVModelGroupInfo::createWithDictionary({{"groupId", "4001"}, {"groupName", "篮球群"}});
  });
  // On a group page the first section is taken by the group's own row, so the alert switch sits in
  // section 1 instead of section 0.
  EXPECT_FALSE(switchOf(group, 1, 1)->isOn());
}

// Clearing: "取消" changes nothing; a conversation without a last message has
// its messages deleted and the clearing is announced once, with the page.
TEST_F(SVURInformationVCChatTest, ClearingHistoryReportsTheDeletionOfTheMessages) {
  struct Case {
    const char* what;
    std::string last;
  };
  for (const auto& c : std::vector<Case>{{"with a last message", "晚上见"}, {"without a last message", ""}}) {
    SCOPED_TRACE(c.what);
    // Removes the conversation left by the pass before, so that each case starts from the single
    // row added next.
    SVChatDB::shareChatDB()->deleteSessionByUIdAndSessType(std::stoi(other), 0);
    auto session = addConversation(other, 0, c.last);
    ASSERT_NE(session, nullptr);
    auto page = openFriendChat();
    int posted = 0;
    std::shared_ptr<rt::Object> object;
    // The callback writes to locals of this pass by reference, so the observer has to be removed
    // before they go out of scope.
    rt::NotificationCenter::defaultCenter().addObserver(
        this, SVURInformationVC::kClearedNotification, nullptr, [&](const rt::Notification& n) {
          ++posted;
          object = n.object;
        });
    tapRow(page, 1, 0);
    auto sheet = ui::ActionSheet::topVisibleSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tag(), SVURInformationVC::kClearFriendTag);
    sheet->tapButtonWithTitle("取消");
    // Draining first gives a notification that was queued by mistake the chance to be counted
    // before the zero is checked.
    rt::RunLoop::main().drain();
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(conversation(other, 0)->msgContent, c.last);

    tapRow(page, 1, 0);
    ui::ActionSheet::topVisibleSheet()->tapButtonWithTitle("清空聊天记录");
    settleChat();
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    // The count was not reset after the cancelled attempt, so 1 covers both rounds: nothing from
    // the cancel and exactly one from the clearing.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(object, page);
    // Clearing empties the last message but keeps the conversation: the row must still be found
    // for its text to be read.
    EXPECT_EQ(conversation(other, 0)->msgContent, "");
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// The first row of a group's chat details is the group itself, taller than the ordinary rows.
// Tapping it pushes another page of the same class, which asks the server for the group by its id.
TEST_F(SVURInformationVCChatTest, TheGroupRowOpensTheGroupsInformationPage) {
  auto page = open(SVURInformationVC::kGroupChatPage, [](SVURInformationVC& p) {
    p.groupInfo = SVModelGroupInfo::createWithDictionary({{"groupId", "4001"}, {"groupName", "篮球群"}});
  });
  EXPECT_EQ(page->mainTableView()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)).height(), 80);
  // indexPathForRow takes the row first and the section second, so this is row 0 of section 1. The
  // helpers tapRow and cellAt take the section first.
  EXPECT_EQ(page->mainTableView()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 1)).height(), 47);
  tapRow(page, 0, 0);
  auto shown = std::dynamic_pointer_cast<SVURInformationVC>(navigation->topViewController());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->type, 3);
  EXPECT_EQ(field(callsTo("/v2/groups/get_group_info").at(0), "groupId"), "4001");
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));  // the stand-in knows no such group
}

// The grid of a discussion: its size by role, the edit mode, and removals
// keyed by the member's id.
// The add button of a discussion's or a friend's chat details opens the real
// contact picker choosing members: the discussion and the people already in
// it are handed over, and the picker comes up with its chosen-members bar.
TEST_F(SVURInformationVCChatTest, TheAddButtonOpensThePickerChoosingMembers) {
  struct Case {
    bool discussion;
    int pickerType;
    std::size_t handed;
  };
  // A discussion hands over its whole member list, here three including the user, while a friend's
  // chat hands over just the one friend.
  for (const Case& c : {Case{true, ContactPickerInputs::kAddToDiscussion, 3}, Case{false, ContactPickerInputs::kStartDiscussion, 1}}) {
    SCOPED_TRACE(c.discussion ? "discussion" : "friend");
    auto page = c.discussion ? openDiscussion(true, 3) : openFriendChat();
    page->pressAddButton();
    auto picker = std::dynamic_pointer_cast<SVURContactViewController>(topScreen());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->type, c.pickerType);
    EXPECT_TRUE(SVURContactViewController::isPickerMode(picker->type));
    EXPECT_TRUE(picker->hidesBottomBarWhenPushed());
    ASSERT_NE(picker->members, nullptr);
    EXPECT_EQ(picker->members->count(), c.handed);
    if (c.discussion) {
      ASSERT_NE(picker->currentDiscussion(), nullptr);
      EXPECT_EQ(relations::textOf(picker->currentDiscussion()->groupId), "9901");
    }
    // The bar is waited for because it need not be there yet when the picker has just become the
    // top screen.
    EXPECT_TRUE(waitFor([&] { return picker->selectView() != nullptr; }));
    picker->removeTheSelectScrollView();
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// The grid holds one button for each member plus an add button, and for the creator a delete
// button too: 3 + 1 + 1 = 5 against 3 + 1 = 4. The fifth button no longer fits the first row, so
// the header grows by one row of 95 points, from 188 to 283.
TEST_F(SVURInformationVCChatTest, TheCreatorsGridHasTheDeleteButtonAndGrowsWithItsRows) {
  struct Case {
    bool creator;
    std::size_t buttons;
    double height;
  };
  for (const auto& c : std::vector<Case>{{true, 5, 283}, {false, 4, 188}}) {
    SCOPED_TRACE(c.creator ? "creator" : "member");
    auto page = openDiscussion(c.creator, 3);
    EXPECT_EQ(page->buttonArray().size(), c.buttons);
    EXPECT_EQ(page->mainTableView()->tableHeaderView()->frame().height(), c.height);
    // The discussion was stored with an empty name, for which the bar shows this placeholder.
    EXPECT_EQ(page->nameLabel()->text(), "未命名");
    // Only the creator's grid reacts to a press on a member, the gesture that starts the edit
    // mode; an ordinary member's buttons carry no recognizer.
    EXPECT_EQ(page->buttonArray()[0]->gestureRecognizers().size(), c.creator ? 1u : 0u);
    EXPECT_EQ(page->buttonArray()[0]->nameLabel()->text(), "成员0");
    EXPECT_EQ(footerTitles(page), std::vector<std::string>{"删除并退出"});
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(SVURInformationVCChatTest, OverlappingRemovalsTakeTheMembersChosen) {
  rt::Clock::shared().setManual(true);
  auto page = openDiscussion(true, 4);
  auto buttons = page->buttonArray();
  // Four members plus the add and delete buttons. The vector is a copy, so it keeps the buttons of
  // this first grid after the page builds a new one.
  ASSERT_EQ(buttons.size(), 6u);
  touch->longPress(buttons[1]->convertPointToView({30, 40}, nullptr), 1.0);
  rt::RunLoop::main().drain();
  ASSERT_TRUE(page->editting());
  // Button 0 is the creator, who cannot be removed: it neither shakes nor shows a badge, although
  // the mode is on for the others.
  EXPECT_FALSE(page->shakeAnimationOf(*buttons[0]).has_value());
  EXPECT_TRUE(buttons[0]->viewWithTag(SVURInformationVC::kBadgeTag)->isHidden());
  ASSERT_TRUE(page->shakeAnimationOf(*buttons[1]).has_value());
  EXPECT_TRUE(page->shakeAnimationOf(*buttons[1])->repeatsForever);
  EXPECT_FALSE(buttons[2]->viewWithTag(SVURInformationVC::kBadgeTag)->isHidden());
  EXPECT_FALSE(page->shakeAnimationOf(*buttons[4]).has_value());  // the add button

  // Two removals sent before either answer: members 1 and 2 go, member 3 stays.
  auto memberAt = [&](std::size_t i) {
    return std::dynamic_pointer_cast<SVDiscussionMember>(page->members->objectAtIndex(i));
  };
  // The ids are read before the taps, because the list shrinks with each removal and an index
  // would then mean somebody else.
  const std::string first = relations::textOf(memberAt(1)->userId);
  const std::string second = relations::textOf(memberAt(2)->userId);
  const std::string third = relations::textOf(memberAt(3)->userId);
  const std::string thirdName = relations::textOf(memberAt(3)->userName);
  // Both taps go to buttons of the first grid. If a removal went by position, taking out member 1
  // would turn me, 1, 2, 3 into me, 2, 3, and index 2 would then remove member 3 instead of member
  // 2.
  touch->tapView(buttons[1]->viewWithTag(SVURInformationVC::kBadgeTag));
  touch->tapView(buttons[2]->viewWithTag(SVURInformationVC::kBadgeTag));
  auto calls = callsTo("/v2/discu/del", 2);
  ASSERT_EQ(calls.size(), 2u);
  // Both are out at once; the stand-in may take them in either order.
  std::set<std::string> asked{field(calls[0], "userId"), field(calls[1], "userId")};
  EXPECT_EQ(asked, (std::set<std::string>{first, second}));
  ASSERT_TRUE(waitFor([&] { return page->members->count() == 2; }));
  std::vector<std::string> left;
  for (const auto& item : page->members->items())
    left.push_back(relations::textOf(std::dynamic_pointer_cast<SVDiscussionMember>(item)->userId));
  EXPECT_EQ(left, (std::vector<std::string>{me, third}));
  // Two members are left, plus the add and delete buttons.
  ASSERT_EQ(page->buttonArray().size(), 4u);
  EXPECT_EQ(page->buttonArray()[1]->nameLabel()->text(), thirdName);
  // Tag and position belong to the slot, not to the person: the former member 3 now has the tag
  // and the x of 95 of the second slot.
  EXPECT_EQ(page->buttonArray()[1]->tag(), SVURInformationVC::kGridTag + 1);
  EXPECT_EQ(page->buttonArray()[1]->frame().minX(), 95);
  EXPECT_EQ(SVListDB::shareListDB()->queryDiscussionMembersWithGroupId("9901")->count(), 2u);
  // The grid was rebuilt by the removals, yet the edit mode has to outlive that so that more
  // members can be taken out.
  EXPECT_TRUE(page->editting());

  // A tap on the grid ends the edit mode.
  touch->tapView(page->gridView());
  rt::RunLoop::main().drain();
  EXPECT_FALSE(page->editting());
  EXPECT_FALSE(page->shakeAnimationOf(*page->buttonArray()[1]).has_value());
}

}  // namespace

namespace {

// Gives the renaming its own suite name while keeping the chat fixture's helpers, such as
// openDiscussion and addConversation, and its TearDown.
class DiscussionRenameTest : public SVURInformationVCChatTest {};

// The name bar renames the discussion: the dialog refuses an empty name and a
// twenty-first character; a new name reaches the store, the bar and, when the
// discussion has a conversation, the conversation with its info line.
TEST_F(DiscussionRenameTest, TheNameBarRenamesTheDiscussion) {
  // The pass without a conversation has to run first, because the row added in the second pass is
  // not deleted in this test.
  for (const bool withConversation : {false, true}) {
    SCOPED_TRACE(withConversation ? "with a conversation" : "without a conversation");
    // With an empty log the first set_info call found below belongs to this pass.
    server->log().clear();
    // A discussion's conversation is stored under the group id with session type 2, where a
    // friend's has type 0.
    if (withConversation) addConversation("9901", 2, "");
    int posted = 0;
    rt::NotificationCenter::defaultCenter().addObserver(this, "changeDiscussionName", nullptr,
                                                        [&](const rt::Notification&) { ++posted; });
    // The page is handed a fresh record with an empty name, so the later wait for the new name
    // cannot be satisfied by the pass before.
    auto page = openDiscussion(true, 3);
    touch->tapView(page->nameBtn());
    rt::RunLoop::main().drain();
    auto dialog = page->modifyView();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textField()->placeholder(), "请输入讨论组名称");
    // The field is still empty here. The refusal leaves the dialog open, and the typing below goes
    // on in the same one.
    touch->tapView(dialog->okButton());
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->message(), "请输入名字");
    lastAlert()->tapButtonAtIndex(0);
    // Exactly 20 characters, which is the limit and still accepted. The count is in characters, as
    // these take 60 bytes in UTF-8.
    dialog->textField()->typeText("一二三四五六七八九十一二三四五六七八九十");
    dialog->textField()->typeText("多");
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->message(), "名字个数不能超过20位");
    lastAlert()->tapButtonAtIndex(0);
    // The extra character is dropped and the first 20 stay as typed.
    EXPECT_EQ(dialog->textField()->text(), "一二三四五六七八九十一二三四五六七八九十");
    dialog->textField()->setText("周末学习组");
    touch->tapView(dialog->okButton());
    // The first request already carries the new name, so the refused empty one was not sent.
    auto call = callsTo("/v2/discu/set_info").at(0);
    EXPECT_EQ(field(call, "groupId"), "9901");
    EXPECT_EQ(field(call, "groupName"), "周末学习组");
    ASSERT_TRUE(waitFor([&] { return page->nameLabel()->text() == "周末学习组"; }));
    // Lets a notification that is still queued be counted before the observer goes away.
    rt::RunLoop::main().drain();
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(relations::textOf(SVListDB::shareListDB()->queryDiscussInfoByGroupId("9901")->groupName), "周末学习组");
    EXPECT_EQ(posted, withConversation ? 1 : 0);
    if (withConversation) {
      // The conversation may be written later than the label changes, so it gets its own wait. The
      // new name is kept in userName, and the info line becomes the last message.
      ASSERT_TRUE(waitFor([] {
        auto session = conversation("9901", 2);
        return session && session->userName == "周末学习组" && session->msgContent == "你修改讨论组名称为\"周末学习组\"";
      }));
    }
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

}  // namespace
