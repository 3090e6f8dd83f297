/*
 * Drives the info page of a group or class against the test backend: loading and showing the info,
 * opening the member list, joining, and leaving or dissolving. The backend gets the group or class
 * through addGroup or addClass, open() shows the page, and loaded() waits for the info before the
 * labels and buttons are checked. Quitting goes through an alert that confirmQuit() answers;
 * joining goes to the verification page, straight to the backend, or nowhere, depending on the
 * group's rule. The request log grows throughout a test, so tests that loop over cases compare
 * with earlier counts or use a new id for each case.
 */
#include "relations/screens/classinfo/SVMSgroupInfoViewController.h"

#include <gtest/gtest.h>

#include "common/photo/SVFZPhotoView.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/scroll/ScrollView.h"
#include "relations/legacy/SVFriendListChangeMessage.h"
#include "relations/legacy/SVVerifyRequest.h"
#include "relations/list/SVListDB.h"
#include "relations/screens/classinfo/SVMSClassMemberShowController.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/routes/LegacyVerifyRoutes.h"

namespace {

class SVMSgroupInfoViewControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  // The observers added by the tests write to local variables of the test body, which no longer
  // exist at this point. They are removed before the base class tears down, so that a notification
  // posted during that work cannot reach them, even if an ASSERT ended the test early.
  void TearDown() override {
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    RelationScreenTest::TearDown();
  }
  std::string me() const { return std::to_string(pupil.userId); }

  std::shared_ptr<SVMSgroupInfoViewController> open(int type, const std::string& id) {
    auto page = ui::ViewController::make<SVMSgroupInfoViewController>();
    page->type = type;
    page->groupId = id;
    return show(page);
  }
  // Both conditions matter: the info must have arrived and the progress display must be gone.
  // After a failed load the info stays nullptr, so this would wait in vain; such a case has to
  // wait for the alert.
  bool loaded(const std::shared_ptr<SVMSgroupInfoViewController>& page) {
    return waitFor([&] { return page->info() != nullptr && !page->progress(); });
  }
  std::shared_ptr<ui::Label> membersCount(const std::shared_ptr<SVMSgroupInfoViewController>& page) {
    return std::dynamic_pointer_cast<ui::Label>(page->buttonBackView()->viewWithTag(6));
  }
  // The button of the row with that tag (tags 0 and 1; the row itself also reads 0).
  std::shared_ptr<ui::Button> rowButton(const std::shared_ptr<SVMSgroupInfoViewController>& page, long tag) {
    // Looks only at direct subviews that are buttons. A search by tag alone would stop at the row
    // itself for tag 0, and the labels in the row carry tags too.
    for (const auto& view : page->buttonBackView()->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->tag() == tag) return button;
    return nullptr;
  }
  // Answers the quit alert with "确定".
  void confirmQuit() {
    // Waits for the quit alert by its tag, so that another alert on screen is not answered by
    // mistake. The drain afterwards lets the work started by the button run before the caller
    // looks at the log.
    ASSERT_TRUE(waitFor([] { return lastAlert() && lastAlert()->tag() == SVMSgroupInfoViewController::kQuitAlertTag; }));
    lastAlert()->tapButtonAtIndex(1);
    rt::RunLoop::main().drain();
  }
  // The visible alert with that title, or nullptr.
  static std::shared_ptr<ui::AlertView> alertTitled(const std::string& title) {
    for (const auto& alert : ui::AlertView::visibleAlerts())
      if (alert->title() == title) return alert;
    return nullptr;
  }
  // Closes each alert without animation and then drains the run loop, so that the next touch
  // reaches the page.
  static void dismissAlerts() {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
  }
  // Entries in extra are added to the three defaults and replace a default with the same key. A
  // group that was not added is unknown to the backend, which answers "no such group"; the joining
  // test relies on that.
  void addGroup(const std::string& id, rt::Json extra) {
    rt::Json group{{"groupId", id}, {"groupName", "英语角"}, {"schoolId", "25"}};
    for (auto& [key, value] : extra.items()) group[key] = value;
    routes->addGroup(group);
  }
};

TEST_F(SVMSgroupInfoViewControllerTest, AGroupShowsItsInfoAndLoadsItOnce) {
  // The owner id 77 is not the pupil's, so the button at the bottom must offer "退出群" and not
  // "解散群".
  addGroup("901", {{"ownerName", "李老师"}, {"memberCount", "12"}, {"owner", "77"}, {"classAvatar", "http://127.0.0.1:1/a.png"}});
  auto page = open(SVMSgroupInfoViewController::kGroup, "901");
  ASSERT_TRUE(loaded(page));
  EXPECT_EQ(field(callsTo("/v2/groups/single").at(0), "groupId"), "901");
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "英语角");
  EXPECT_EQ(page->nameLabel()->text(), "英语角");
  EXPECT_EQ(page->detailLabel()->text(), "创建者:李老师");
  EXPECT_EQ(membersCount(page)->text(), "12");
  EXPECT_EQ(page->quitGroupButton()->titleForState(ui::ControlStateNormal), "退出群");
  // The scroll view takes touches only once the info is there; after a failed load it stays
  // disabled, as the joining test checks.
  EXPECT_TRUE(page->backGroundScrollView()->isUserInteractionEnabled());
  EXPECT_EQ(page->headContainer()->frame(), ui::RectMake(13.5, 93.5, 53, 53));
  // The 50-point picture sits 1.5 points inside its 53-point container on every side: 1.5 + 50 +
  // 1.5 = 53.
  EXPECT_EQ(page->headImageView()->frame(), ui::RectMake(1.5, 1.5, 50, 50));
  // The button's place follows from the table's lower edge, so a change in the table's height has
  // to move the button too. With a table ending at 200, it would start at 64 + 200 + 13 = 277.
  EXPECT_EQ(page->addClassButton()->frame().minY(), 64 + page->tableView()->frame().maxY() + 13);
  auto row = page->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->textLabel()->text(), "群 ID:");
  EXPECT_EQ(row->detailTextLabel()->text(), "901");

  // "说说" does nothing; the members button opens the member list, and coming back loads nothing again.
  touch->tapView(rowButton(page, 0));
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), page);
  touch->tapView(rowButton(page, 1));
  rt::RunLoop::main().drain();
  auto members = std::dynamic_pointer_cast<SVMSClassMemberShowController>(navigation->topViewController());
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(members->groupId, "901");
  // Type 0 makes the member page ask for a group's members; a class uses 1 there.
  EXPECT_EQ(members->type, 0);
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(server->log().entriesFor("/v2/groups/single").size(), 1u);
}

TEST_F(SVMSgroupInfoViewControllerTest, LeavingAClassForgetsItAndClosesThePage) {
  routes->addClass({{"classId", "801"}, {"className", "三年级二班"}, {"classMemberNum", "30"},
                    {"school", {{"schoolId", 25}, {"schoolName", "实验小学"}}}, {"schoolId", "25"}});
  // The class is stored locally first. Without this row, the query at the end would return nullptr
  // whether or not leaving had removed anything.
  ASSERT_TRUE(SVListDB::shareListDB()->insertClassInfoWithClassInfo(
      SVModelClassInfo::createWithDictionary({{"classId", "801"}, {"className", "三年级二班"}})));
  int quitNotes = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, "ESCClassSuccess", nullptr,
                                                      [&](const rt::Notification&) { ++quitNotes; });
  auto page = open(SVMSgroupInfoViewController::kClass, "801");
  ASSERT_TRUE(loaded(page));
  EXPECT_EQ(field(callsTo("/v2/classes/single").at(0), "classId"), "801");
  // For a class, the second line is the school's name, taken from the nested school object, where
  // a group shows its creator.
  EXPECT_EQ(page->detailLabel()->text(), "实验小学");
  EXPECT_EQ(membersCount(page)->text(), "30");
  EXPECT_EQ(page->addClassButton()->titleForState(ui::ControlStateNormal), "申请加入班级");
  EXPECT_EQ(page->quitGroupButton()->titleForState(ui::ControlStateNormal), "退出班级");

  // A class is joined through the verification page, with the class as its source.
  touch->tapView(page->addClassButton());
  rt::RunLoop::main().drain();
  auto verify = std::dynamic_pointer_cast<SVURVerifyViewController>(navigation->topViewController());
  ASSERT_NE(verify, nullptr);
  EXPECT_EQ(verify->addRelationType(), SVURVerifyViewController::kJoinClass);
  EXPECT_EQ(rt::stringValue(rt::valueForKey(verify->sourceInfo()->toDictionary(), "classId")), "801");
  // The verification page covers the info page, so it has to be popped before the quit button can
  // be tapped.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  touch->tapView(page->quitGroupButton());
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->title(), "提示");
  EXPECT_EQ(lastAlert()->message(), "确定退出此班级?");
  confirmQuit();
  // The request must not be sent before the alert is confirmed, and one confirmation must send
  // just one.
  ASSERT_EQ(callsTo("/v2/classes/members/quit").size(), 1u);
  EXPECT_EQ(field(callsTo("/v2/classes/members/quit")[0], "classId"), "801");
  // The page closes only after the answer has arrived, so this is awaited. By then the
  // notification must have been posted once and the local row deleted.
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != page; }));
  EXPECT_EQ(quitNotes, 1);
  EXPECT_EQ(SVListDB::shareListDB()->queryClassInfoByClassId("801"), nullptr);
  // The observer holds a reference to quitNotes, which ends with this function, so it is removed
  // here without waiting for TearDown.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

// Ownership is the owner's id, for the title, the alert and the request; a
// member who only shares the owner's name leaves the group.
TEST_F(SVMSgroupInfoViewControllerTest, OwnershipIsJudgedByIdEverywhere) {
  struct Case {
    const char* name;
    bool mineById;
    std::string ownerName;
    const char* title;
    const char* message;
    const char* path;
  };
  // In each case id and name contradict each other: first the pupil's id with a foreign name, then
  // a foreign id with the pupil's own name. Code that judged by name would fail both.
  const Case cases[] = {
      {"owner by id, other name", true, "别人", "解散群", "确定要解散群", "/v2/groups/destroy"},
      {"same name, other id", false, login_test::kRealName, "退出群", "确定退出此群?", "/v2/groups/members/quit"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives the cases the ids 950 and 951, so the last logged request can be matched to its own
    // group.
    const std::string id = std::to_string(950 + n++);
    addGroup(id, {{"owner", c.mineById ? me() : "77"}, {"ownerName", c.ownerName}});
    auto page = open(SVMSgroupInfoViewController::kGroup, id);
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(page->isOwner(), c.mineById);
    EXPECT_EQ(page->quitGroupButton()->titleForState(ui::ControlStateNormal), c.title);
    touch->tapView(page->quitGroupButton());
    ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
    EXPECT_EQ(lastAlert()->message(), c.message);
    confirmQuit();
    auto calls = callsTo(c.path);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(field(calls.back(), "groupId"), id);
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != page; }));
  }
  // Counted over both cases: one request on each path shows that neither case also used the
  // other's route.
  EXPECT_EQ(server->log().entriesFor("/v2/groups/destroy").size(), 1u);
  EXPECT_EQ(server->log().entriesFor("/v2/groups/members/quit").size(), 1u);
}

// Until the info has arrived the joining rule is unknown: a join tapped
// after a failed load asks for the info again and then acts on it (a group
// that asks for a message opens the verification page, one open to all is
// joined and the user's groups are reloaded, a closed one is left alone);
// nothing is sent before the rule is known.
TEST_F(SVMSgroupInfoViewControllerTest, AJoinWaitsForTheInfo) {
  // A successful join makes the app reload the user's groups, and these routes answer that reload.
  auto userGroups = backend::LegacyVerifyRoutes::install(*server);
  std::vector<std::shared_ptr<SVFriendListChangeMessage>> listChanges;
  rt::NotificationCenter::defaultCenter().addObserver(
      this, SVVerifyRequest::kListChangeNotification, nullptr, [&](const rt::Notification& n) {
        // The cast stores nullptr if the notification carries some other object. The check on
        // listChanges.back() below catches that before the message is read.
        listChanges.push_back(std::dynamic_pointer_cast<SVFriendListChangeMessage>(n.object));
      });
  struct Case {
    const char* name;
    int rule;
    bool verifies;
    bool joins;
  };
  // The rule is sent as qunType: 2 opens the verification page, 0 joins at once, 1 does neither.
  const Case cases[] = {{"needs a message", 2, true, false}, {"open to all", 0, false, true}, {"closed", 1, false, false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses a new id, 960 to 962, that the backend does not know yet. That makes the
    // first load fail and leaves the page without info.
    const std::string id = std::to_string(960 + n++);
    // The log keeps the requests of earlier cases, so the counts are taken as differences from
    // here.
    const std::size_t loadsBefore = server->log().entriesFor("/v2/groups/single").size();
    dismissAlerts();
    auto page = open(SVMSgroupInfoViewController::kGroup, id);
    ASSERT_TRUE(waitFor([] { return alertTitled("请求失败") != nullptr; }));
    EXPECT_EQ(alertTitled("请求失败")->message(), "no such group");
    EXPECT_EQ(alertTitled("请求失败")->tag(), 10);
    alertTitled("请求失败")->tapButtonAtIndex(0);
    rt::RunLoop::main().drain();
    EXPECT_EQ(page->info(), nullptr);
    EXPECT_EQ(page->progress(), nullptr);
    EXPECT_FALSE(page->backGroundScrollView()->isUserInteractionEnabled());

    // From here on the backend knows the group, so the load started by the join button succeeds.
    // The user's group list is filled with the same id, because the reload after a join must
    // report that group.
    addGroup(id, {{"qunType", c.rule}});
    userGroups->setGroups(rt::Json::array({{{"classId", id}, {"className", "英语角"}, {"qunType", c.rule},
                                            {"members", rt::Json::array({{{"userId", me()}}, {{"userId", "77"}}})}}}));
    const std::size_t changesBefore = listChanges.size();
    const std::size_t joinsBefore = server->log().entriesFor("/v2/groups/members/join").size();
    dismissAlerts();  // an alert still shown covers the page
    // The info is still nullptr and the scroll view disabled, yet the join button has to react: it
    // loads the info first and applies the rule afterwards.
    touch->tapView(page->addClassButton());
    rt::RunLoop::main().drain();
    ASSERT_TRUE(waitFor([&] { return page->info() != nullptr; }));
    rt::RunLoop::main().drain();
    // Two loads belong to this case: the failed one from opening the page and the one started by
    // the tap.
    EXPECT_EQ(server->log().entriesFor("/v2/groups/single").size(), loadsBefore + 2);
    auto verify = std::dynamic_pointer_cast<SVURVerifyViewController>(navigation->topViewController());
    EXPECT_EQ(verify != nullptr, c.verifies);
    if (verify) {
      EXPECT_EQ(verify->addRelationType(), SVURVerifyViewController::kJoinGroup);
      EXPECT_EQ(rt::stringValue(rt::valueForKey(verify->sourceInfo()->toDictionary(), "groupId")), id);
    }
    if (c.joins) {
      // The log may already hold joins from earlier cases, so the total to expect is joinsBefore +
      // 1 and the newest entry is the one to check.
      auto joins = callsTo("/v2/groups/members/join", joinsBefore + 1);
      ASSERT_EQ(joins.size(), joinsBefore + 1);
      EXPECT_EQ(field(joins.back(), "groupId"), id);
      // A direct join has no message to send, so the field must be absent from the request, not
      // just empty.
      EXPECT_FALSE(hasField(joins.back(), "verifymsg"));
      ASSERT_TRUE(waitFor([&] { return page->progress() && page->progress()->labelText() == "申请加入群成功"; }));
      // The join reloads the user's groups; that ends here, so nothing it
      // shows (an alert over the page) lands in the next case.
      ASSERT_TRUE(waitFor([&] { return listChanges.size() > changesBefore; }));
      ASSERT_NE(listChanges.back(), nullptr);
      EXPECT_EQ(listChanges.back()->friendListChangeType, 5);
      ASSERT_EQ(listChanges.back()->groupInfoArray.size(), 1u);
      // The message holds the group id as a number, while the page and the requests use a string,
      // hence the conversion.
      EXPECT_EQ(listChanges.back()->groupInfoArray[0]->groupId, std::stoi(id));
    } else {
      rt::RunLoop::main().drain();
      // This covers the verification case as well: opening that page must not send a join by
      // itself.
      EXPECT_EQ(server->log().entriesFor("/v2/groups/members/join").size(), joinsBefore);
    }
    // Returns to the root from either depth, as the verification page lies on top of the info page
    // in one case only. The next case then starts from the same place.
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

}  // namespace
