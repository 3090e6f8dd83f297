/*
 * Drives the buttons, the "more" sheet and the alerts of the detail page and checks the request
 * that goes out, the change in the local store and the screen the user lands on. The page starts
 * from the model it was given and fills or replaces it when the server's reply comes, so a test
 * that depends on the reply waits for the model to change before it taps. The tests that leave the
 * page build the navigation stack first, because how far the page pops depends on what lies under
 * it and on the kind of relation.
 */
#include <gtest/gtest.h>

#include "common/alerts/SVFZAlertView.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "relations/screens/verify/SVURVerifyVC.h"
#include "request/session/SVUserController.h"
#include "tests/relations/screens/detail/DetailPageTestSupport.h"

namespace {

using detail_test::DetailPageTest;

class SVURInformationVCActionsTest : public DetailPageTest {
 protected:
  // The "more" sheet's titles after a tap on the right bar button.
  std::vector<std::string> moreSheet(const std::shared_ptr<SVURInformationVC>& page) {
    tapRightBar(page);
    auto sheet = ui::ActionSheet::topVisibleSheet();
    return sheet ? sheet->buttonTitles() : std::vector<std::string>{};
  }
  void storeGroup(const std::string& id, const std::string& creator, const std::string& creatorName = "") {
    SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(SVModelGroupInfo::createWithDictionary(
        {{"groupId", id}, {"groupName", "篮球群"}, {"creatorId", creator}, {"creatorName", creatorName}}));
  }
  void serveGroup(const std::string& id, const std::string& creator, const std::string& verify,
                  const std::string& creatorName = "") {
    relations->setGroups(classmate.userId,
                         rt::Json::array({{{"groupId", id}, {"groupName", "篮球群"}, {"creatorId", creator},
                                           {"creatorName", creatorName}, {"groupVerify", verify}, {"count", 3}}}));
  }
  std::shared_ptr<SVURInformationVC> openGroup(const std::string& id) {
    return open(SVURInformationVC::kGroupPage, [&](SVURInformationVC& p) {
      p.model = SVModelGroupInfo::createWithDictionary({{"groupId", id}});
    });
  }
  bool groupLoaded(const std::shared_ptr<SVURInformationVC>& page) {
    return waitFor([&] {
      auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(page->model);
      return group && group->groupVerify.has_value();
    });
  }
};

TEST_F(SVURInformationVCActionsTest, TheMoreSheetOffersWhatTheRelationAllows) {
  struct Case {
    const char* what;
    std::vector<const char*> lists;
    std::vector<std::string> titles;
  };
  // List "-2" is the friends and "-1" the family, and a person in both gets both entries, the
  // friend's first. Being in neither list is what makes a stranger.
  const std::vector<Case> cases{
      {"friend and family", {"-2", "-1"}, {"删除好友", "解绑家人", "取消"}},
      {"friend", {"-2"}, {"删除好友", "取消"}},
      {"family", {"-1"}, {"解绑家人", "取消"}},
      {"stranger", {}, {"添加到通讯录", "取消"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both lists are emptied in each round, or the person would stay a friend or family member
    // from the case before.
    SVListDB::shareListDB()->deleteAllFriend();
    SVListDB::shareListDB()->deleteAllFamily();
    for (const char* list : c.lists) storeFriend(other, "王小明", list);
    // Carries no list id, so the sheet has to judge the relation by the store; it is kept to
    // compare its pointer with the page's model below.
    const auto record = personRecord(other, "王小明");
    auto page =
        open(SVURInformationVC::kPersonPage, [&](SVURInformationVC& p) { p.model = record; });
    // The fetched person, which takes the record's place once merged, is
    // merged before the next case changes the store.
    ASSERT_TRUE(waitFor([&] { return page->model && page->model != record; }));
    auto titles = moreSheet(page);
    EXPECT_EQ(titles, c.titles);
    // "取消" does nothing.
    ui::ActionSheet::topVisibleSheet()->tapButtonWithTitle("取消");
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(navigation->topViewController(), page);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// Deleting a friend reached through the friend's chat screen leaves both.
TEST_F(SVURInformationVCActionsTest, DeletingAFriendForgetsThemAndLeavesTheirChatToo) {
  storeFriend(other, "王小明", "-2");
  relations->addFriend(pupil.userId, {{"userId", other}, {"userName", "王小明"}}, 1);
  auto session = std::make_shared<SessionHistory>();
  session->userId = std::stoi(other);
  // Type 0 is the conversation with a person; the group test below uses 1.
  session->sessionType = 0;
  session->msgContent = "你好";
  SVSqliteMgr::sharedInstance()->addTableObject(session);
  // Makes sure the conversation was there, so that its absence at the end is the deletion's work.
  ASSERT_NE(conversation(other, 0), nullptr);
  bool refreshed = false;
  rt::NotificationCenter::defaultCenter().addObserver(this, "NotificationRefreshFriend", nullptr,
                                                      [&](const rt::Notification&) { refreshed = true; });
  // The stack becomes root, chat, page, so ending at the root means that two screens were left.
  pushConversation();
  auto page = open(SVURInformationVC::kPersonPage,
                   [&](SVURInformationVC& p) { p.model = personRecord(other, "王小明"); });
  moreSheet(page);
  ui::ActionSheet::topVisibleSheet()->tapButtonWithTitle("删除好友");
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->message(), "确定要删除该好友吗？");
  lastAlert()->tapButtonWithTitle("确定");
  EXPECT_EQ(field(callsTo("/v2/friends/del").at(0), "userId"), other);
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == root; }));
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_TRUE(refreshed);
  EXPECT_FALSE(SVListDB::shareListDB()->isFriendWithUserID(other));
  EXPECT_EQ(conversation(other, 0), nullptr);
}

// Unbinding family pops one level, even above a chat screen.
TEST_F(SVURInformationVCActionsTest, UnbindingFamilyPopsOneLevel) {
  storeFriend(other, "王小明", "-1");
  // The same stack as in the friend's case, root, chat, page, but here the chat has to be on top
  // afterwards.
  auto chat = pushConversation();
  auto page = open(SVURInformationVC::kFamilyPage,
                   [&](SVURInformationVC& p) { p.model = personRecord(other, "王小明"); });
  moreSheet(page);
  ui::ActionSheet::topVisibleSheet()->tapButtonWithTitle("解绑家人");
  lastAlert()->tapButtonWithTitle("确定");
  EXPECT_EQ(field(callsTo("/v2/familys/del").at(0), "userId"), other);
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == chat; }));
  EXPECT_FALSE(SVListDB::shareListDB()->isFamilyWithUserID(other));
}

// A join waits for the group's information: a group that asks for a
// verification message gets the verification screen and no join request.
TEST_F(SVURInformationVCActionsTest, AJoinWaitsForTheGroupsRuleBeforeSendingAnything) {
  // Verify "1" asks for a message; the open group of the next test has "0".
  serveGroup("4001", other, "1");
  // Holds back one information reply for 300 ms, which leaves time to tap before the page knows
  // the group's rule.
  server->faults().inject(backend::HttpFault::Delay, "/v2/groups/get_group_info", 1, std::chrono::milliseconds(300));
  auto page = openGroup("4001");
  // Tapped before the information came: nothing is sent yet.
  auto join = footerButtons(page);
  ASSERT_EQ(footerTitles(page), std::vector<std::string>{"加入群"});
  touch->tapView(join[0]);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(server->log().entriesFor("/v2/groups/join").empty());
  // The tap isn't lost: once the reply is in, the page carries on with it and opens the
  // verification screen.
  ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<SVURVerifyVC>(navigation->topViewController()) != nullptr; }));
  EXPECT_EQ(navigation->topViewController()->title(), "验证信息");
  EXPECT_TRUE(server->log().entriesFor("/v2/groups/join").empty());
}

TEST_F(SVURInformationVCActionsTest, JoiningAnOpenGroupStoresItAndTurnsTheFooter) {
  serveGroup("4002", other, "0");
  relations->setGroupMembers("4002", rt::Json::array({{{"userId", other}, {"userName", "王小明"}}}));
  bool refreshed = false;
  rt::NotificationCenter::defaultCenter().addObserver(this, "NotificationRefreshGroup", nullptr,
                                                      [&](const rt::Notification&) { refreshed = true; });
  auto page = openGroup("4002");
  // With the rule "0" already loaded, the tap leads straight to the join request, without a
  // verification message.
  ASSERT_TRUE(groupLoaded(page));
  touch->tapView(footerButtons(page)[0]);
  auto call = callsTo("/v2/groups/join").at(0);
  EXPECT_EQ(field(call, "groupId"), "4002");
  EXPECT_EQ(field(call, "userId"), me);
  EXPECT_FALSE(hasField(call, "verifymsg"));
  ASSERT_TRUE(waitFor([&] { return lastAlert() && lastAlert()->message() == "加入群成功"; }));
  rt::RunLoop::main().drain();
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_TRUE(refreshed);
  EXPECT_NE(SVListDB::shareListDB()->queryGroupInfoByGroupId("4002"), nullptr);
  EXPECT_EQ(footerTitles(page), std::vector<std::string>{"发消息"});
  // The group's members are fetched into the store.
  ASSERT_TRUE(waitFor([] {
    // One member, as served by setGroupMembers, and not the "count" of 3 in the group's
    // information.
    auto members = SVListDB::shareListDB()->queryFriendsByGroupId("4002", 1);
    return members && members->count() == 1;
  }));
}

// Ownership is the creator's id: a member who shares the creator's name
// leaves the group, and only "groupId" goes with the request.
TEST_F(SVURInformationVCActionsTest, OwnershipIsJudgedByIdForTheSheetTheAlertAndTheRequest) {
  const std::string myName = UserSession::currentUserName();
  struct Case {
    const char* what;
    std::string creator;
    std::string sheetTitle;
    std::string alert;
    std::string path;
  };
  // Both cases carry the pupil's own name as the creator's name, so a check by name would offer
  // 解散群 to the plain member too.
  const std::vector<Case> cases{
      {"a member named like the creator", other, "退出群",
       "退出群之后,将不再接收该群消息,并对该群聊天记录不做保留,是否继续?", "/v2/groups/quit"},
      {"the creator", me, "解散群", "你正在解散群,是否继续?", "/v2/groups/destroy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the calls of the round before, which at(0) and the final check would otherwise find.
    server->log().clear();
    storeGroup("4003", c.creator, myName);
    serveGroup("4003", c.creator, "0", myName);
    auto session = std::make_shared<SessionHistory>();
    session->userId = 4003;
    session->sessionType = 1;
    SVSqliteMgr::sharedInstance()->addTableObject(session);
    auto page = openGroup("4003");
    ASSERT_TRUE(groupLoaded(page));
    EXPECT_EQ(moreSheet(page), (std::vector<std::string>{c.sheetTitle, "取消"}));
    ui::ActionSheet::topVisibleSheet()->tapButtonWithTitle(c.sheetTitle);
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->title(), "警告");
    EXPECT_EQ(lastAlert()->message(), c.alert);
    lastAlert()->tapButtonWithTitle("继续");
    auto call = callsTo(c.path).at(0);
    EXPECT_EQ(field(call, "groupId"), "4003");
    EXPECT_FALSE(hasField(call, "userId"));
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == root; }));
    EXPECT_EQ(SVListDB::shareListDB()->queryGroupInfoByGroupId("4003"), nullptr);
    EXPECT_EQ(conversation("4003", 1), nullptr);
    EXPECT_TRUE(server->log().entriesFor(c.path == "/v2/groups/quit" ? "/v2/groups/destroy" : "/v2/groups/quit").empty());
  }
}

// Leaving a group from its page reached from the conversation list returns to the list.
TEST_F(SVURInformationVCActionsTest, LeavingFromAboveTheConversationListReturnsToIt) {
  auto list = std::dynamic_pointer_cast<ui::ViewController>(
      rt::ClassRegistry::shared().create("SVKPRecentlyMainViewController"));
  ASSERT_NE(list, nullptr);
  // Replaces the whole stack, so the conversation list is the bottom screen and the fixture's root
  // is no longer in it.
  navigation->setViewControllers({list}, false);
  rt::RunLoop::main().drain();
  pushConversation();
  show(ui::makeScreen(ContactsScreenInputs::kMemberList, [](ContactsScreenInputs& inputs) { inputs.type = 2; }));
  storeGroup("4004", other);
  serveGroup("4004", other, "0");
  // Makes the stack list, chat, member list, group page; leaving has to drop three screens and end
  // at size 1.
  auto page = openGroup("4004");
  ASSERT_TRUE(groupLoaded(page));
  moreSheet(page);
  ui::ActionSheet::topVisibleSheet()->tapButtonWithTitle("退出群");
  lastAlert()->tapButtonWithTitle("继续");
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == list; }));
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// A conversation's avatar opens the page with the person's id alone; its
// "添加到通讯录" leads to a verification screen whose "发送" asks the server.
TEST_F(SVURInformationVCActionsTest, AddingAPersonFromAnAvatarSendsTheRequest) {
  auto page = open(SVURInformationVC::kPersonPage, [&](SVURInformationVC& p) {
    p.model = SVFriendModel::createWithDictionary({{"userId", other}});
  });
  // The person isn't in the store, so the page offers to add them instead of sending a message.
  ASSERT_EQ(footerTitles(page), std::vector<std::string>{"添加到通讯录"});
  touch->tapView(footerButtons(page)[0]);
  ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<SVURVerifyVC>(topScreen()) != nullptr; }));
  auto verify = std::dynamic_pointer_cast<SVURVerifyVC>(topScreen());
  // Drops the requests made while the page opened, so that the count below covers what "发送" sends.
  server->log().clear();
  tapRightBar(verify);
  auto calls = callsTo("/v2/friends/join");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "userId"), other);
}

TEST_F(SVURInformationVCActionsTest, SendMessageOpensTheConversationOfTheRecordsKind) {
  storeFriend(other, "王小明", "-2");
  auto person = open(SVURInformationVC::kPersonPage,
                     [&](SVURInformationVC& p) { p.model = personRecord(other, "王小明"); });
  // The record shown when tapped (the person's fetched details may replace it later).
  const auto shown = person->model;
  touch->tapView(footerButtons(person)[0]);
  auto* chat = topInputs<ConversationScreenInputs>();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(topScreen()->className(), "SVChatViewController");
  EXPECT_EQ(toWire(chat->chatType), 0);
  // The conversation gets the page's very model object, not a copy.
  EXPECT_EQ(chat->toUserInfo, shown);
  EXPECT_TRUE(topScreen()->hidesBottomBarWhenPushed());
  navigation->popToRootViewControllerAnimated(false);
  // A class the stand-in knows: an unknown one would put its failure alert
  // over the footer, taking the tap, whenever the reply came first.
  routes->addClass({{"classId", "9"}, {"className", "三年二班"}, {"classType", "2"}});
  auto klass = open(SVURInformationVC::kClassPage, [](SVURInformationVC& p) {
    p.model = SVModelClassInfo::createWithDictionary({{"classId", "9"}});
  });
  ASSERT_FALSE(callsTo("/v2/classes/single").empty());
  // Waits until the page's fetch is finished; a missing controller or queue counts as finished.
  // The drain after it runs what the reply left on the run loop, so the model read below is the
  // one the button will use.
  ASSERT_TRUE(waitFor([&] {
    auto fetching = klass->dataController();
    return !fetching || !fetching->requestQueue() || fetching->requestQueue()->requestsCount() == 0;
  }));
  rt::RunLoop::main().drain();
  ASSERT_EQ(footerTitles(klass), std::vector<std::string>{"发消息"});
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  const auto shownClass = klass->model;
  touch->tapView(footerButtons(klass)[0]);
  chat = topInputs<ConversationScreenInputs>();
  ASSERT_NE(chat, nullptr);
  // Classes travel as chat type 4, persons as 0, and the model goes into toClassInfo instead of
  // toUserInfo.
  EXPECT_EQ(toWire(chat->chatType), 4);
  EXPECT_EQ(chat->toClassInfo, shownClass);
}

}  // namespace
