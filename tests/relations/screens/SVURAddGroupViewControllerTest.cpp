/*
 * Drives the school group list against an in-process backend and checks the requests it sends, the
 * rows it shows and the alerts it raises. A test first stores a school and gives the backend its
 * groups, then opens the screen, because the first request goes out while the screen opens. After
 * that it waits until the row count and the outstanding request have settled, and only then
 * touches rows or scrolls. Some tests skip the touch and post notifications instead, which the
 * open screen answers by paging on or dropping a row. Requests are read back from the server's
 * log, so the checks cover what really went over the wire.
 */
#include "relations/screens/groups/SVURAddGroupViewController.h"

#include <gtest/gtest.h>

#include "relations/screens/search/SVURSearchAllTypeRelation.h"

#include "platform/ui/modal/AlertView.h"

#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/model/SVModels.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "relations/legacy/SVVerifyRequest.h"
#include "relations/list/SVListDB.h"
#include "relations/screens/groups/SVGropDetailInfoCell.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/routes/GroupScreenRoutes.h"
#include "tools/backend/http/routes/LegacyVerifyRoutes.h"

namespace {

// Holds the group routes next to what the base fixture provides. The helpers assume that the
// school setting is stored and the groups are added before open() runs.
class SVURAddGroupViewControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  bool installsSearchRoutes() const override { return false; }
  void SetUp() override {
    // The base set-up has to come first, since the routes are installed on its `server`.
    RelationScreenTest::SetUp();
    groups = backend::GroupScreenRoutes::install(*server);
  }
  void TearDown() override {
    // The join test registers an observer whose closure captures this fixture. Without the
    // removal, a later post would call into a destroyed object.
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    RelationScreenTest::TearDown();
  }
  // Null and the empty string are different cases here: null leaves the key out of the settings,
  // while "" is stored as a present but empty school. The last test depends on that difference.
  void setSchool(const rt::Json& school) {
    rt::Json settings = rt::Json::object();
    if (!school.is_null()) settings["svSchoolId"] = school;
    SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary(settings);
  }
  // Ids start at 101 and the member count equals the position, so a row can be recognised by its
  // numbers: addGroups(3) gives 101, 102 and 103, and row 2 is "群3" with 3 members.
  void addGroups(int count, int verify = 2, const std::string& school = "25") {
    for (int i = 1; i <= count; ++i) {
      groups->addGroup({{"groupId", std::to_string(100 + i)},
                        {"schoolId", school},
                        {"groupName", "群" + std::to_string(i)},
                        {"groupVerify", verify},
                        {"creatorId", "1"},
                        {"count", i}});
    }
  }
  // The type is set before the push, so it is already there when the view loads. The drain runs
  // the work queued by the push; the reply to the first request may still be on its way, which is
  // why tests go on to settleAt().
  std::shared_ptr<SVURAddGroupViewController> open() {
    auto screen = ui::ViewController::make<SVURAddGroupViewController>();
    screen->setType(8);
    navigation->pushViewController(screen, false);
    rt::RunLoop::main().drain();
    return screen;
  }
  // Waits until the list has `rows` rows and no request is out.
  bool settleAt(const std::shared_ptr<SVURAddGroupViewController>& screen, std::size_t rows) {
    // Both conditions are needed: the row count can be right while a further request is still
    // running, and an idle screen says nothing about which rows it holds.
    return waitFor([&] { return screen->models().size() == rows && !screen->progress(); });
  }
  // Scrolls the row to the middle first, so that the cell exists and can be tapped even if the row
  // was outside the visible part. The scroll is not animated, so the lookup can follow at once.
  std::shared_ptr<SVGropDetailInfoCell> cellAt(const std::shared_ptr<SVURAddGroupViewController>& screen, int row) {
    auto path = ui::IndexPath::indexPathForRow(row, 0);
    screen->tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    return std::dynamic_pointer_cast<SVGropDetailInfoCell>(screen->tableView()->cellForRowAtIndexPath(path));
  }
  // Looks at the direct subviews of the content view and takes the first button; without one the
  // result is null.
  static std::shared_ptr<ui::Button> joinButtonOf(const std::shared_ptr<SVGropDetailInfoCell>& cell) {
    for (const auto& view : cell->contentView()->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) return button;
    return nullptr;
  }
  // Scrolls the table to the end of its content, as a user does to page on.
  void scrollToEnd(const std::shared_ptr<SVURAddGroupViewController>& screen) {
    auto table = screen->tableView();
    // The furthest offset plus 40 points of overscroll. With content 540 high in a frame of 400 it
    // is 180, and the swipe then ends at y = 400 - 180 - 100 = 120. A list shorter than its frame
    // can give a negative value, which the max() calls turn into 0.
    const double bottom = table->contentSize().height - table->frame().height() + 40;
    touch->swipe({160, 400}, {160, 400 - std::max(bottom, 0.0) - 100});
    // The swipe alone need not stop at the exact end, so the offset is set by hand and the scroll
    // callback is called directly. That makes the paging check run with a known position.
    table->setContentOffset({0, std::max(bottom, 0.0)});
    screen->scrollViewDidScroll(*table);
    rt::RunLoop::main().drain();
  }
  std::shared_ptr<backend::GroupScreenRoutes> groups;
  int groupReloads = 0;  // the user's group list reloaded (a list change posted)
};

// Twelve groups at ten a page give 10 rows, then 2, then an empty third page. That empty page is
// what tells the screen it has reached the end, so a fourth scroll must send nothing.
TEST_F(SVURAddGroupViewControllerTest, PagesThroughTheSchoolsGroupsTenAtATime) {
  setSchool("25");
  addGroups(12);
  auto screen = open();
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "校园群");
  EXPECT_EQ(screen->searchField()->placeholder(), "请输入群ID或者群名称");
  ASSERT_TRUE(settleAt(screen, 10));
  auto first = callsTo("/v2/groups/get_school_groups").at(0);
  EXPECT_EQ(field(first, "schoolId"), "25");
  EXPECT_EQ(field(first, "page"), "1");
  EXPECT_EQ(field(first, "pageSize"), "10");
  EXPECT_FALSE(hasField(first, "search"));
  auto cell = cellAt(screen, 2);
  EXPECT_EQ(cell->groupNameLabel()->text(), "群3");
  EXPECT_EQ(cell->groupMembersCount()->text(), "3");
  EXPECT_EQ(cell->frame().height(), 54);

  scrollToEnd(screen);
  ASSERT_TRUE(settleAt(screen, 12));
  EXPECT_EQ(field(callsTo("/v2/groups/get_school_groups", 2).at(1), "page"), "2");
  scrollToEnd(screen);
  // settleAt(screen, 12) would hold even before the third request starts, as the row count no
  // longer changes. The wait therefore counts the requests as well.
  ASSERT_TRUE(waitFor([&] { return callsTo("/v2/groups/get_school_groups", 3).size() == 3 && !screen->progress(); }));
  EXPECT_EQ(screen->models().size(), 12u);
  EXPECT_TRUE(screen->didHaveMoreData());  // the end reported: no further pages
  scrollToEnd(screen);
  EXPECT_EQ(server->log().entriesFor("/v2/groups/get_school_groups").size(), 3u);
}

// A page that repeats the last row shown adds only what follows it.
TEST_F(SVURAddGroupViewControllerTest, ANewGroupAsksForThePageAfterTheRowsShownWithoutRepeats) {
  setSchool("25");
  // Exactly one full page, ids 101 to 110, so the next request has to be for page 2.
  addGroups(10);
  auto screen = open();
  ASSERT_TRUE(settleAt(screen, 10));
  // A group created meanwhile lands on page 2 behind a repeat of the last one.
  groups->addGroup({{"groupId", "110"}, {"schoolId", "25"}, {"groupName", "群10"}, {"groupVerify", 2}});
  groups->addGroup({{"groupId", "111"}, {"schoolId", "25"}, {"groupName", "新群"}, {"groupVerify", 2}});
  rt::NotificationCenter::defaultCenter().postNotificationName("SVCreateANewGroup");
  // Page 2 holds 110 again and then 111. The repeat is dropped, so the list grows from 10 to 11
  // rows and not to 12.
  ASSERT_TRUE(waitFor([&] { return screen->models().size() == 11 && !screen->progress(); }));
  EXPECT_EQ(screen->rightPage(), "2");
  EXPECT_EQ(rt::stringValue(*screen->models().back()->groupId), "111");
}

// Covers four cases in row order: an open group (rule 0), one that wants a message (rule 2), one
// created by the user, and one already in the local group store. The last two hide the button. The
// first joins at once, and the second goes through the verify screen.
TEST_F(SVURAddGroupViewControllerTest, JoinButtonsFollowTheRuleAndMembership) {
  setSchool("25");
  const std::string me = std::to_string(pupil.userId);
  groups->addGroup({{"groupId", "201"}, {"schoolId", "25"}, {"groupName", "开放群"}, {"groupVerify", 0}});
  groups->addGroup({{"groupId", "202"}, {"schoolId", "25"}, {"groupName", "验证群"}, {"groupVerify", 2}});
  groups->addGroup({{"groupId", "203"}, {"schoolId", "25"}, {"groupName", "我的群"}, {"groupVerify", 2}, {"creatorId", me}});
  groups->addGroup({{"groupId", "204"}, {"schoolId", "25"}, {"groupName", "已在群"}, {"groupVerify", 2}});
  // Membership is taken from the local store, so the group has to be in it before the screen
  // builds its cells.
  ASSERT_TRUE(SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(
      SVModelGroupInfo::createWithDictionary({{"groupId", "204"}, {"groupName", "已在群"}})));
  // A join reloads the user's groups in the background; the stand-in answers
  // that reload as the service does (unanswered, it ends in an alert of its
  // own that lands over whatever the test shows next).
  auto userGroups = backend::LegacyVerifyRoutes::install(*server);
  userGroups->setGroups(rt::Json::array({{{"classId", "201"}, {"className", "开放群"}, {"qunType", 0},
                                          {"members", rt::Json::array({{{"userId", me}}})}}}));
  // Counts the list changes, so the test can wait for the background reload instead of guessing
  // how long it takes. TearDown removes the observer.
  rt::NotificationCenter::defaultCenter().addObserver(this, SVVerifyRequest::kListChangeNotification, nullptr,
                                                      [this](const rt::Notification&) { ++groupReloads; });
  relation_screens_test::installOpenedScreens();
  auto screen = open();
  ASSERT_TRUE(settleAt(screen, 4));
  EXPECT_FALSE(joinButtonOf(cellAt(screen, 0))->isHidden());
  EXPECT_FALSE(joinButtonOf(cellAt(screen, 1))->isHidden());
  EXPECT_TRUE(joinButtonOf(cellAt(screen, 2))->isHidden());
  EXPECT_TRUE(joinButtonOf(cellAt(screen, 3))->isHidden());

  touch->tapView(joinButtonOf(cellAt(screen, 0)));
  auto calls = callsTo("/v2/groups/join");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "groupId"), "201");
  EXPECT_EQ(field(calls[0], "userId"), me);
  // An open group is joined without a message, so the field is missing altogether rather than sent
  // empty.
  EXPECT_FALSE(hasField(calls[0], "verifymsg"));
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->message(), "加群成功");
  EXPECT_EQ(lastAlert()->tag(), 10);
  lastAlert()->tapButtonAtIndex(0);
  // The reload the join started has landed before the next touch.
  ASSERT_TRUE(waitFor([&] { return groupReloads == 1; }));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

  // Rule 2 sends no join yet: the tap pushes the verify screen, and the second request leaves only
  // after its right bar button is tapped.
  touch->tapView(joinButtonOf(cellAt(screen, 1)));
  rt::RunLoop::main().drain();
  auto verify = std::dynamic_pointer_cast<SVURVerifyViewController>(navigation->topViewController());
  ASSERT_NE(verify, nullptr);
  EXPECT_EQ(verify->addRelationType(), SVURVerifyViewController::kJoinGroup);
  verify->textView()->typeText("想加入");
  tapRightBar(verify);
  auto joins = callsTo("/v2/groups/join", 2);
  ASSERT_EQ(joins.size(), 2u);
  EXPECT_EQ(field(joins[1], "groupId"), "202");
  EXPECT_EQ(field(joins[1], "userId"), me);
  EXPECT_EQ(field(joins[1], "verifymsg"), "想加入");
  // Waits for this exact text, so another alert cannot end the wait early.
  ASSERT_TRUE(waitFor([] { return lastAlert() && lastAlert()->message() == "发送成功"; }));
  lastAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), screen);

  // An alert still on screen would lie over the search strip and could take the tap meant for it.
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  touch->tapView(screen->searchStrip());
  rt::RunLoop::main().drain();
  // The search by id looks for groups of the screen's category.
  auto byId = std::dynamic_pointer_cast<SVURSearchAllTypeRelation>(navigation->topViewController());
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(byId->contentType(), SVURSearchAllTypeRelation::kGroup);
  EXPECT_EQ(byId->groupCode(), screen->leftCodeString());
  // The strip opens another screen, so the field inside it must not take the focus.
  EXPECT_FALSE(screen->searchField()->isFirstResponder());
}

// The notification carries the group id in a box, as a number or as a string. An unknown id (999)
// changes nothing; "102" removes the middle one of 101, 102 and 103, so index 1 then holds 103.
// The checks follow without a wait because the list changes during the post itself.
TEST_F(SVURAddGroupViewControllerTest, ADissolvedGroupLeavesTheList) {
  setSchool("25");
  addGroups(3);
  auto screen = open();
  ASSERT_TRUE(settleAt(screen, 3));
  rt::NotificationCenter::defaultCenter().postNotificationName("dissolveGroup", SVBoxedValue::create(rt::Json(999)));
  EXPECT_EQ(screen->models().size(), 3u);
  rt::NotificationCenter::defaultCenter().postNotificationName("dissolveGroup", SVBoxedValue::create(rt::Json("102")));
  ASSERT_EQ(screen->models().size(), 2u);
  EXPECT_EQ(rt::stringValue(*screen->models()[1]->groupId), "103");
  // The table is asked too, since the model could shrink while the table still shows the old rows.
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(SVURAddGroupViewControllerTest, AnEmptySchoolSendsNothingAndAFailureSaysSo) {
  setSchool("");
  auto quiet = open();
  rt::RunLoop::main().drain();
  EXPECT_EQ(quiet->progress(), nullptr);
  EXPECT_TRUE(server->log().entriesFor("/v2/groups/get_school_groups").empty());
  // The first screen is removed before the setting changes, so the request checked below comes
  // from the second one.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  setSchool(nullptr);  // absent: school 0
  // The fault is set for one request and must be in place before open(), which sends that request.
  server->faults().inject(backend::HttpFault::Status500, "/v2/groups/get_school_groups", 1);
  auto screen = open();
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->title(), "请求失败");
  EXPECT_EQ(lastAlert()->tag(), 100);
  EXPECT_EQ(field(callsTo("/v2/groups/get_school_groups").at(0), "schoolId"), "0");
  EXPECT_TRUE(screen->models().empty());
}

}  // namespace
