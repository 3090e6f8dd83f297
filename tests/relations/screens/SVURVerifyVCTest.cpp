/*
 * Checks the screen that asks to add a person as friend or family, or to join a group, from its
 * opening state to the request sent and the alert shown. The fixture opens it above the root for a
 * person (verify type 0) or a group (verify type 1), and the right bar button sends. For a person,
 * the selected row decides the endpoint: the friend row goes to the join call, the family row to
 * the bind call with a relation code. The tests read requests from the server log and follow the
 * alerts, whose dismissal may close the screen.
 */
#include "relations/screens/verify/SVURVerifyVC.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/store/SVUserDB.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/routes/GroupScreenRoutes.h"

namespace {

class SVURVerifyVCTest : public relation_screens_test::RelationScreenTest {
 protected:
  // Keeps the base fixture from installing its search routes; SetUp puts the group routes on the
  // same server once the base set-up has run.
  bool installsSearchRoutes() const override { return false; }
  void SetUp() override {
    RelationScreenTest::SetUp();
    groups = backend::GroupScreenRoutes::install(*server);
  }
  // The add type decides which rows exist and what is chosen at the start. With 0 both the family
  // and friend rows appear and the friend row is selected; with 2 there is no friend row and the
  // family list is already open.
  std::shared_ptr<SVURVerifyVC> openForPerson(int addFriendType, const rt::Json& person) {
    auto screen = ui::ViewController::make<SVURVerifyVC>();
    screen->setVerifyType(0);
    screen->setAddFriendType(addFriendType);
    screen->setModel(SVFriendModel::createWithDictionary(person));
    navigation->pushViewController(screen, false);
    rt::RunLoop::main().drain();
    return screen;
  }
  std::shared_ptr<SVURVerifyVC> openForGroup(const rt::Json& group) {
    auto screen = ui::ViewController::make<SVURVerifyVC>();
    screen->setVerifyType(1);
    screen->setGroupInfo(SVModelGroupInfo::createWithDictionary(group));
    navigation->pushViewController(screen, false);
    rt::RunLoop::main().drain();
    return screen;
  }
  std::shared_ptr<backend::GroupScreenRoutes> groups;
};

// "发送" without a person or group to ask says so and sends nothing.
TEST_F(SVURVerifyVCTest, SendingWithNobodyToAskSaysSoAndSendsNothing) {
  struct Case {
    int verifyType;
    const char* message;
  };
  for (const Case& c : {Case{0, SVURVerifyVC::kNoPerson}, Case{1, SVURVerifyVC::kNoGroup}}) {
    SCOPED_TRACE(c.verifyType);
    // The person has no fields and the group has a name but no groupId, so neither gives the
    // screen an ID to send.
    auto screen = c.verifyType == 0 ? openForPerson(1, rt::Json::object()) : openForGroup({{"groupName", "x"}});
    // Cleared after opening, so that whatever the log holds later was caused by tapping send.
    server->log().clear();
    tapRightBar(screen);
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->message(), c.message);
    lastAlert()->tapButtonAtIndex(0);
    rt::RunLoop::main().drain();
    EXPECT_TRUE(server->log().entries().empty());
    // Dismissing this warning must leave the screen open, unlike the alert after a request that
    // went through.
    EXPECT_EQ(navigation->topViewController(), screen);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(SVURVerifyVCTest, AFriendRequestGoesWithThePrefilledMessageAndCloses) {
  auto screen = openForPerson(0, {{"userId", "77"}, {"sex", "0"}});
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "信息验证");
  ASSERT_NE(screen->familyRow(), nullptr);
  ASSERT_NE(screen->friendRow(), nullptr);
  // Selection 2 is the friend row and 1 the family row, as the binding test below shows once a
  // relation is picked.
  EXPECT_EQ(screen->selection(), 2);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with these characters.
  EXPECT_EQ(screen->messageField()->text().rfind("我是", 0), 0u);
  tapRightBar(screen);
  auto calls = callsTo("/v2/friends/join");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "userId"), "77");
  EXPECT_EQ(field(calls[0], "verifyMsg"), screen->messageField()->text());
  // The alert depends on the server's answer, which comes after the call is logged, so the test
  // has to wait for it.
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->message(), "您的申请已发送,等待对方验证");
  lastAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(SVURVerifyVCTest, AFamilyBindingNeedsARelationFromTheList) {
  auto screen = openForPerson(0, {{"userId", "78"}});  // sex unknown: the whole table
  ASSERT_EQ(screen->resultValueArray().size(), 47u);
  EXPECT_EQ(screen->resultValueArray().front(), "妻子");
  EXPECT_EQ(screen->resultValueArray().back(), "孩子");

  touch->tapView(screen->familyRow());
  rt::RunLoop::main().drain();
  EXPECT_FALSE(screen->relationList()->isHidden());
  EXPECT_EQ(screen->relationList()->frame().height(), 250);
  EXPECT_EQ(screen->relationLabel()->text(), "请选择");
  // The family row was tapped but the label still asks for a choice, so sending must stop at the
  // warning and no bind call may reach the server.
  tapRightBar(screen);
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->message(), "请选择分组");
  lastAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(server->log().entriesFor("/v2/familys/bind").empty());

  // Row 3 is the fourth relation. Picking it fills the label, moves the selection to the family
  // row, and makes the request carry the relation's own code, 103, not the row number.
  ASSERT_TRUE(screen->relationList()->tapRow(ui::IndexPath::indexPathForRow(3, 0)));  // 父亲
  EXPECT_EQ(screen->relationLabel()->text(), "父亲");
  EXPECT_EQ(screen->selection(), 1);
  tapRightBar(screen);
  auto calls = callsTo("/v2/familys/bind");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "userId"), "78");
  EXPECT_EQ(field(calls[0], "relationRole"), "103");
}

// From "绑定为家人", two women: the list offers the relations the family table
// gives a woman for a woman (the table's sex codes are the user records').
TEST_F(SVURVerifyVCTest, BindingAWomanAsFamilyOffersTheRelationsThatFitBothSexes) {
  auto me = SVUserDB::sharedInstance()->getUserInfo();
  ASSERT_NE(me, nullptr);
  me->sex = "0";
  // The user's own record must be stored before the screen opens, because the relations on offer
  // depend on both people's sex. "0" is a woman here.
  ASSERT_TRUE(SVUserDB::sharedInstance()->insertUserInfo(me));
  auto screen = openForPerson(2, {{"userId", "79"}, {"sex", "0"}});
  EXPECT_EQ(screen->friendRow(), nullptr);
  EXPECT_FALSE(screen->relationList()->isHidden()) << "the family row is chosen as the screen shows";
  const auto& names = screen->resultValueArray();
  ASSERT_FALSE(names.empty()) << "the drop-down opens empty";
  for (const char* name : {"母亲", "女儿", "姐姐", "外祖母"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  for (const char* name : {"父亲", "丈夫", "妻子", "儿子"}) {
    EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // The row is looked up by name, so the test does not depend on the order of the filtered list.
  // The next check ties the table's row count to the names, which makes an index into the names a
  // valid row number.
  const auto mother = static_cast<size_t>(std::find(names.begin(), names.end(), "母亲") - names.begin());
  ASSERT_EQ(static_cast<size_t>(screen->relationList()->numberOfRowsInSection(0)), names.size());
  ASSERT_TRUE(screen->relationList()->tapRow(ui::IndexPath::indexPathForRow(mother, 0)));
  EXPECT_EQ(screen->relationLabel()->text(), "母亲");
  tapRightBar(screen);
  auto calls = callsTo("/v2/familys/bind");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "userId"), "79");
  EXPECT_EQ(field(calls[0], "relationRole"), "102");
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->message(), "您的申请已发送,等待对方验证");
}

TEST_F(SVURVerifyVCTest, GroupAnswersCloseOnlyWhenTheySettleTheRequest) {
  groups->addGroup({{"groupId", "301"}, {"schoolId", "25"}, {"groupName", "数学群"}, {"groupVerify", 1}});
  // A plain successful answer to this join shows no alert and leaves the screen open. The screen
  // then stays on the stack beneath the ones opened in the loop.
  auto screen = openForGroup({{"groupId", "301"}, {"groupName", "数学群"}, {"groupVerify", 1}});
  EXPECT_EQ(screen->familyRow(), nullptr);
  EXPECT_EQ(screen->friendRow(), nullptr);
  tapRightBar(screen);
  ASSERT_EQ(callsTo("/v2/groups/join").size(), 1u);
  // The stand-in logs a call before it answers: the answer must be in before
  // the next case changes what the stand-in answers.
  ASSERT_TRUE(waitFor([] { return net::HttpRequest::inFlightCount() == 0; }));
  EXPECT_EQ(lastAlert(), nullptr);
  EXPECT_EQ(navigation->topViewController(), screen);

  struct Case {
    long code;
    const char* message;
  };
  // Both codes end the matter for the user: 4411 means the request waits for an administrator,
  // 4403 that the group is full. Each shows its own message, and dismissing it closes the screen.
  for (const Case& c : {Case{4411, "您的申请已发送，等待管理员验证"}, Case{4403, "该群成员已达到上限"}}) {
    groups->setJoinFailure(c.code);
    auto again = openForGroup({{"groupId", "301"}, {"groupName", "数学群"}, {"groupVerify", 2}});
    tapRightBar(again);
    ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
    EXPECT_EQ(lastAlert()->message(), c.message);
    lastAlert()->tapButtonAtIndex(0);
    ASSERT_TRUE(waitFor([] { return net::HttpRequest::inFlightCount() == 0; }));
    // The first screen being on top again proves that exactly the newer one was popped.
    EXPECT_EQ(navigation->topViewController(), screen);
  }
}

}  // namespace
