#include "relations/screens/classes/SVURAddClassViewController.h"

#include <gtest/gtest.h>

#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/list/SVListDB.h"
#include "relations/screens/classes/SVURSlectSchoolViewController.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/HttpFaults.h"

namespace {

// Supplies five schools whose names start with a Chinese character, a small and a capital Latin
// letter, a digit and nothing, which gives the picker's index its different cases. Only school 25
// has classes.
class SVURAddClassViewControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  void SetUp() override {
    RelationScreenTest::SetUp();
    routes->addSchool({{"schoolId", "25"}, {"schoolName", "北京一中"}});
    routes->addSchool({{"schoolId", "26"}, {"schoolName", "beta school"}});
    routes->addSchool({{"schoolId", "27"}, {"schoolName", "Alpha school"}});
    routes->addSchool({{"schoolId", "28"}, {"schoolName", "3rd school"}});
    routes->addSchool({{"schoolId", "29"}, {"schoolName", ""}});
    routes->addClass({{"classId", "31"}, {"className", "三年二班"}, {"schoolId", "25"}});
    routes->addClass({{"classId", "32"}, {"className", "三年三班"}, {"schoolId", "25"}});
  }
  // Pushes the screen without animation and drains the main queue, so it is in place when the
  // caller gets it.
  std::shared_ptr<SVURAddClassViewController> open() {
    auto screen = ui::ViewController::make<SVURAddClassViewController>();
    navigation->pushViewController(screen, false);
    rt::RunLoop::main().drain();
    return screen;
  }
  // Collects the grade buttons in subview order and skips views that are not buttons.
  std::vector<std::string> gradeTitles(const std::shared_ptr<SVURAddClassViewController>& screen) {
    std::vector<std::string> titles;
    for (const auto& view : screen->contentGradeBackground()->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) titles.push_back(button->currentTitle());
    return titles;
  }
  // Chooses the school with `schoolId` on the school picker the screen opens.
  void chooseSchool(const std::shared_ptr<SVURAddClassViewController>& screen, const std::string& schoolId) {
    touch->tapView(screen->slectSchoolButton());
    rt::RunLoop::main().drain();
    auto picker = std::dynamic_pointer_cast<SVURSlectSchoolViewController>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    // Hands the picker an area directly, as if it had been chosen on the area wheel.
    picker->getAreaStringWithString("北京 北京 东城区", "110101");
    // The rows exist only after the reply has been sorted into sections, and the panel has to be
    // gone before a row is tapped.
    ASSERT_TRUE(waitFor([&] { return !picker->titleArray().empty() && !picker->progress(); }));
    // Searches section by section, because the position of a school depends on how its name sorts
    // and not on the order in which it was added.
    for (std::size_t s = 0; s < picker->schoolArray().size(); ++s)
      for (std::size_t r = 0; r < picker->schoolArray()[s].size(); ++r)
        if (picker->schoolArray()[s][r].schoolId == schoolId) {
          ASSERT_TRUE(picker->tableView()->tapRow(ui::IndexPath::indexPathForRow(static_cast<int>(r), static_cast<int>(s))));
          rt::RunLoop::main().drain();
          return;
        }
    // Reached only when no section holds the id, since a match returns from inside the loop.
    FAIL() << "no school " << schoolId;
  }
  std::size_t classCalls() { return server->log().entriesFor("/v2/classes").size(); }
};

TEST_F(SVURAddClassViewControllerTest, StartsOnKindergartenAndAsksNothingUntilASchoolIsChosen) {
  auto screen = open();
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "加入班级");
  EXPECT_EQ(screen->gradeButton()->currentTitle(), "幼儿园");
  EXPECT_EQ(screen->slectSchoolButton()->currentTitle(), "点击选择学校 ");
  EXPECT_EQ(gradeTitles(screen), (std::vector<std::string>{"学前班", "小班", "中班", "大班"}));
  // Grade buttons carry tags from 1500 upwards, so 1500 is the first grade, selected from the
  // start.
  auto first = std::dynamic_pointer_cast<ui::Button>(screen->contentGradeBackground()->viewWithTag(1500));
  EXPECT_TRUE(first->isSelected());
  EXPECT_EQ(first->frame(), ui::RectMake(10, 5, 45, 30));
  EXPECT_TRUE(screen->classModels().empty());

  // A period or grade change without a school sends nothing either.
  touch->tapView(screen->contentGradeBackground()->viewWithTag(1502));
  rt::RunLoop::main().drain();
  // The third button gives 1115, while the first one sends 1117 in the next test: in this period
  // the grade number falls as the tag rises.
  EXPECT_EQ(screen->gradeNum(), 1115);
  // Reads the log directly; callsTo would sit out its whole wait for a request that must not come.
  EXPECT_EQ(classCalls(), 0u);
}

TEST_F(SVURAddClassViewControllerTest, PeriodGradeAndSchoolMakeTheListRequest) {
  auto screen = open();
  chooseSchool(screen, "25");
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_EQ(screen->slectSchoolButton()->currentTitle(), "北京一中");
  // Choosing the school is enough to send the first request, with the grade and period that were
  // already selected.
  auto calls = callsTo("/v2/classes");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "schoolId"), "25");
  EXPECT_EQ(field(calls[0], "grade"), "1117");
  EXPECT_EQ(field(calls[0], "period"), "1");
  ASSERT_TRUE(waitFor([&] { return screen->classModels().size() == 2 && !screen->progress(); }));

  // 初中: its three grades, the first chosen, asked for at once.
  touch->tapView(screen->gradeButton());
  rt::RunLoop::main().drain();
  // The period list is found by its type among the screen's subviews, as it appears only after the
  // grade button is tapped.
  std::shared_ptr<SVSelectOneView> periods;
  for (const auto& view : screen->view()->subviews())
    if (auto found = std::dynamic_pointer_cast<SVSelectOneView>(view)) periods = found;
  ASSERT_NE(periods, nullptr);
  // Row 2 is the third period and is sent as 4; row 3, used further down, is sent as 8, and
  // kindergarten was sent as 1.
  touch->tapView(periods->rows().at(2));
  rt::RunLoop::main().drain();
  ASSERT_TRUE(waitFor([&] { return !screen->progress(); }));
  EXPECT_EQ(gradeTitles(screen), (std::vector<std::string>{"初一", "初二", "初三"}));
  // Waits for two entries because the log still holds the kindergarten request at position 0.
  calls = callsTo("/v2/classes", 2);
  EXPECT_EQ(field(calls.at(1), "grade"), "1107");
  EXPECT_EQ(field(calls.at(1), "period"), "4");
  EXPECT_EQ(field(calls.at(1), "schoolId"), "25");
  EXPECT_EQ(screen->selectPeriod(), 4);

  // This choice sends the third request and the grade tap after it sends the fourth, so the fields
  // to check are at position 3.
  screen->getSelectIndex(3, 0);  // 高中, then 高二
  ASSERT_TRUE(waitFor([&] { return !screen->progress(); }));
  touch->tapView(screen->contentGradeBackground()->viewWithTag(1501));
  rt::RunLoop::main().drain();
  calls = callsTo("/v2/classes", 4);
  EXPECT_EQ(field(calls.at(3), "grade"), "1112");
  EXPECT_EQ(field(calls.at(3), "period"), "8");
  EXPECT_EQ(screen->showSelectView()->frame().origin.x, 60);
  ASSERT_TRUE(waitFor([&] { return !screen->progress(); }));

  // Opening the picker again must hand it the period selected now, 8, and not the one the screen
  // started with.
  touch->tapView(screen->slectSchoolButton());
  rt::RunLoop::main().drain();
  auto picker = std::dynamic_pointer_cast<SVURSlectSchoolViewController>(navigation->topViewController());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->period(), 8);
}

TEST_F(SVURAddClassViewControllerTest, AJoinOpensTheVerificationScreenAndAFailureKeepsTheList) {
  // Class 32 is put in the local list before the screen opens, which is what makes its row show as
  // already joined.
  ASSERT_TRUE(SVListDB::shareListDB()->insertClassInfoWithClassInfo(
      SVModelClassInfo::createWithDictionary({{"classId", "32"}, {"className", "三年三班"}})));
  auto screen = open();
  chooseSchool(screen, "25");
  ASSERT_TRUE(waitFor([&] { return screen->classModels().size() == 2 && !screen->progress(); }));
  // Row 0 is class 31, not yet joined, and row 1 is class 32.
  auto cell = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
  auto join = std::dynamic_pointer_cast<ui::Button>(cell->contentView()->viewWithTag(1600));
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->currentTitle(), "加入班级");
  auto joined = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0));
  // Without this flag the loop would pass even if the joined row had no button at all.
  bool sawJoined = false;
  for (const auto& view : joined->contentView()->subviews())
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
      EXPECT_EQ(button->currentTitle(), "已加入");
      EXPECT_FALSE(button->isEnabled());
      sawJoined = true;
    }
  EXPECT_TRUE(sawJoined);

  touch->tapView(join);
  rt::RunLoop::main().drain();
  auto verify = std::dynamic_pointer_cast<SVURVerifyViewController>(navigation->topViewController());
  ASSERT_NE(verify, nullptr);
  EXPECT_EQ(verify->addRelationType(), SVURVerifyViewController::kJoinClass);
  // The id is compared as text, so the check does not depend on whether the dictionary holds it as
  // text or as a number.
  EXPECT_EQ(rt::stringValue(rt::valueForKey(verify->sourceInfo()->toDictionary(), "classId")), "31");
  // Goes back to the class list, whose grade buttons the failure part needs.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  // The fault is set only now, after the list has loaded, and applies to one call: the one sent by
  // the next grade tap.
  server->faults().inject(backend::HttpFault::Status500, "/v2/classes", 1);
  touch->tapView(screen->contentGradeBackground()->viewWithTag(1501));
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->title(), "请求失败");
  EXPECT_EQ(lastAlert()->tag(), 100);
  // The two classes come from the earlier reply; the failed request must not clear them.
  EXPECT_EQ(screen->classModels().size(), 2u);
}

TEST_F(SVURAddClassViewControllerTest, TheSchoolPickerIndexesByPinyinAndSearchesByName) {
  // The picker is opened on its own here, so no delegate is set, which the last step relies on.
  auto picker = ui::ViewController::make<SVURSlectSchoolViewController>();
  navigation->pushViewController(picker, false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "选择学校");
  // The user's last area is asked for as the picker loads.
  ASSERT_EQ(callsTo("/v2/search/school").size(), 1u);
  // The reply for the last area has to be in before another area is asked for, or the wait below
  // could be met by the wrong list.
  ASSERT_TRUE(waitFor([&] { return !picker->progress(); }));
  picker->getAreaStringWithString("北京 北京 东城区", "110101");
  ASSERT_TRUE(waitFor([&] { return !picker->titleArray().empty() && !picker->progress(); }));
  EXPECT_EQ(picker->areaButton()->currentTitle(), "北京 北京 东城区");
  // The Chinese name is filed under B by its pinyin, and a name starting with a digit goes under
  // "#", which comes after the letters.
  EXPECT_EQ(picker->titleArray(), (std::vector<std::string>{"A", "B", "#"}));
  ASSERT_EQ(picker->schoolArray()[1].size(), 2u);
  // The Latin name comes first within B, although "beijing" would sort before "beta" letter by
  // letter.
  EXPECT_EQ(picker->schoolArray()[1][0].schoolName, "beta school");
  EXPECT_EQ(picker->schoolArray()[1][1].schoolName, "北京一中");
  EXPECT_EQ(picker->schoolArray()[2][0].schoolName, "3rd school");
  auto header = std::dynamic_pointer_cast<ui::Label>(picker->viewForHeaderInSection(*picker->tableView(), 0));
  EXPECT_EQ(header->text(), "   A");
  EXPECT_EQ(SVSortWithPinYin::getFirstLetterWithSchool("\xEF\xA4\x80校"), "#");  // U+F900

  // Searching with an empty field shows an alert and sends nothing, so the request with the search
  // word is the third: the first came from loading and the second from the area.
  touch->tapView(picker->searchField());
  ASSERT_TRUE(picker->searchField()->tapReturn());
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->message(), "请输入学校名称");
  lastAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  picker->searchField()->typeText("school");
  ASSERT_TRUE(picker->searchField()->tapReturn());
  auto calls = callsTo("/v2/search/school", 3);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(field(calls[2], "wd"), "school");
  EXPECT_EQ(field(calls[2], "areaCode"), "110101");
  // The section titles are the same three before and after the search, so the wait also looks for
  // B shrinking from two schools to one, as 北京一中 does not contain the word.
  ASSERT_TRUE(waitFor([&] { return picker->titleArray().size() == 3 && picker->schoolArray()[1].size() == 1; }));
  ASSERT_TRUE(waitFor([&] { return !picker->progress(); }));

  // With no delegate a tap leaves the picker open.
  ASSERT_TRUE(picker->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), picker);
}

// The area button shows the area picker over the screen; the area chosen
// there names the button and lists its schools.
TEST_F(SVURAddClassViewControllerTest, TheAreaButtonChoosesTheAreaOfTheSchools) {
  auto picker = ui::ViewController::make<SVURSlectSchoolViewController>();
  navigation->pushViewController(picker, false);
  rt::RunLoop::main().drain();
  // Lets the request made on loading finish, so that the one sent for the chosen area is the
  // second in the log.
  ASSERT_TRUE(waitFor([&] { return !server->log().entriesFor("/v2/search/school").empty() && !picker->progress(); }));
  touch->tapView(picker->areaButton());
  rt::RunLoop::main().drain();
  auto areas = picker->shownAreaPicker();
  ASSERT_NE(areas, nullptr);
  EXPECT_EQ(areas->superview(), picker->view());
  EXPECT_EQ(areas->frame().minY(), 64);
  // The last subview is drawn in front, so the area picker covers the school list.
  EXPECT_EQ(picker->view()->subviews().back(), areas);
  // A touch on the dimmed overlay above the wheel ends the choice.
  auto hit = touch->tap({160, 100});
  rt::RunLoop::main().drain();
  EXPECT_EQ(hit, areas) << (hit ? hit->className() : "none");
  EXPECT_EQ(picker->shownAreaPicker(), nullptr);
  auto calls = callsTo("/v2/search/school", 2);
  ASSERT_EQ(calls.size(), 2u);
  // The test still holds the area picker after it has left the screen, so its selection can be
  // compared with what was sent and shown.
  EXPECT_EQ(field(calls[1], "areaCode"), areas->selectCode());
  EXPECT_EQ(picker->areaCode(), areas->selectCode());
  EXPECT_EQ(picker->areaButton()->currentTitle(), areas->selectArea());
  ASSERT_TRUE(waitFor([&] { return !picker->progress(); }));
}

}  // namespace
