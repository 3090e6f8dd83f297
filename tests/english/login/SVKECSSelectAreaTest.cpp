/*
 * Follows the way from the login to a school: selectArea opens the city list, a tapped city
 * requests its schools, and the answer leads either to the school list or to the page for
 * applying. The fixture opens the city list in SetUp and keeps both the login and that list, since
 * a chosen school is handed back to the login. The test server knows schools for one city, which
 * makes both answers reachable.
 */
#include "english/screens/login/SVKECSSelectArea.h"

#include <memory>
#include <string>

#include "english/login/EnglishLogin.h"
#include "english/screens/guide/SVKECSRisgn.h"
#include "english/screens/login/SVKECSLoginViewController.h"
#include "english/screens/login/SVKECSSelectSchool.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/routes/EnglishAccountRoutes.h"

namespace {

using english::EnglishLogin;

// Section 0 holds the hot cities, so the nth letter sits at index n. S is the 19th letter of the
// alphabet; index 17 means that two letters before it have no section.
constexpr int kShenzhenSection = 17;  // "S" among the 22 letters, after the hot cities

class SVKECSSelectAreaTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    accounts = backend::EnglishAccountRoutes::install(*server, routes);
    // Schools are registered under 440300 alone, the id sent for 深圳市, so another city such as 杭州市
    // gets none. The third name mixes Chinese with a capitalised Latin word for the search cases.
    accounts->setSchools("440300", rt::Json::array({{{"schoolId", 77}, {"schoolName", "深圳第一小学"}},
                                                    {{"schoolId", 78}, {"schoolName", "深圳第二小学"}},
                                                    {{"schoolId", 79}, {"schoolName", "南山 Primary"}}}));
    login = show(ui::ViewController::make<SVKECSLoginViewController>());
    login->selectArea();
    rt::RunLoop::main().drain();
    area = std::dynamic_pointer_cast<SVKECSSelectArea>(topScreen());
  }
  // The row of a city in the list.
  ui::IndexPath rowOf(const std::string& name) {
    const auto& sections = area->dataArray();
    // The search starts at section 1 to pass over the hot cities, so a city is found under its
    // letter even if it is listed there too.
    for (std::size_t s = 1; s < sections.size(); ++s)
      for (std::size_t r = 0; r < sections[s].size(); ++r)
        if (sections[s][r].zonestr == name) return ui::IndexPath::indexPathForRow(static_cast<int>(r), static_cast<int>(s));
    // An unknown name marks the test as failed and still returns a valid index path, because
    // ADD_FAILURE does not leave the function.
    ADD_FAILURE() << name;
    return ui::IndexPath::indexPathForRow(0, 0);
  }
  std::shared_ptr<SVKECSSelectSchool> openSchools() {
    area->tableView()->tapRow(rowOf("深圳市"));
    waitForRequests(EnglishLogin::kSchoolsPath, 1);
    // The cast gives null when another screen is on top, so callers assert the result before using
    // it.
    return std::dynamic_pointer_cast<SVKECSSelectSchool>(topScreen());
  }

  std::shared_ptr<backend::EnglishAccountRoutes> accounts;
  std::shared_ptr<SVKECSLoginViewController> login;
  std::shared_ptr<SVKECSSelectArea> area;
};

TEST_F(SVKECSSelectAreaTest, TheCitiesComeByLetterAndASearchLiesOverThemUntilItsTextIsDeleted) {
  ASSERT_TRUE(area);
  ASSERT_EQ(area->dataArray().size(), 23u);
  ASSERT_EQ(area->suoyinarray().size(), 23u);
  EXPECT_EQ(area->suoyinarray()[0], "     #");
  EXPECT_EQ(area->suoyinarray()[kShenzhenSection], "     S");
  EXPECT_EQ(rowOf("深圳市").section, kShenzhenSection);
  auto field = area->searchField();
  ASSERT_TRUE(field->becomeFirstResponder());
  // The typed text is the end of several city names, so the search must match inside a name and
  // not just at its beginning.
  field->typeText("州市");
  field->endEditing(true);
  auto results = area->resultsTable();
  ASSERT_TRUE(results);
  EXPECT_GE(results->numberOfRowsInSection(0), 2);  // 广州市, 苏州市, ...
  // The screen is data source for both tables and answers by the one passed in: one section for
  // the results, 23 for the cities.
  EXPECT_EQ(area->numberOfSectionsInTableView(*results), 1);
  ASSERT_TRUE(field->becomeFirstResponder());
  field->setSelectedRange({0, 1});
  EXPECT_TRUE(field->deleteBackward());
  EXPECT_EQ(area->resultsTable(), nullptr);
}

TEST_F(SVKECSSelectAreaTest, ACityWithSchoolsOpensThemOnceAndACityWithoutOpensTheApplyPage) {
  area->tableView()->tapRow(rowOf("深圳市"));
  // enableRequest is the gate against double taps. It closes with the first tap and is open again
  // once the schools have arrived.
  EXPECT_FALSE(area->enableRequest());
  area->tableView()->tapRow(rowOf("深圳市"));  // ignored while the schools load
  waitForRequests(EnglishLogin::kSchoolsPath, 1);
  auto schools = std::dynamic_pointer_cast<SVKECSSelectSchool>(topScreen());
  ASSERT_TRUE(schools);
  EXPECT_EQ(server->log().entriesFor(EnglishLogin::kSchoolsPath).size(), 1u);
  EXPECT_EQ(server->log().entriesFor(EnglishLogin::kSchoolsPath).back().queryValue("cityid"), "440300");
  EXPECT_EQ(schools->area, "深圳市");
  EXPECT_EQ(schools->tableView()->numberOfRowsInSection(0), 3);
  EXPECT_TRUE(area->enableRequest());

  navigation->popToViewController(area, false);
  rt::RunLoop::main().drain();
  area->tableView()->tapRow(rowOf("杭州市"));
  // The log still holds the request for 深圳市, so the one for 杭州市 is the second.
  waitForRequests(EnglishLogin::kSchoolsPath, 2);
  auto apply = std::dynamic_pointer_cast<SVKECSRisgn>(topScreen());
  ASSERT_TRUE(apply);
  EXPECT_EQ(apply->cityName, "杭州市");
  EXPECT_EQ(apply->message, "       莱帕英语暂未进入杭州市，请您致电我们的客服，免费开通莱帕英语，成为我们的杭州市首位重要用户。");
}

TEST_F(SVKECSSelectAreaTest, TheSchoolSearchFiltersAndTheChosenSchoolGoesBackToTheLogin) {
  auto schools = openSchools();
  ASSERT_TRUE(schools);
  struct Case {
    const char* text;
    int rows;
  };
  // The text is trimmed and then matched inside the names, with case kept. "  深圳 " becomes "深圳"
  // and finds two schools, "primary" misses "南山 Primary", and " \n" is trimmed to nothing, which
  // brings back all three.
  for (const Case& c : {Case{"第二", 1}, Case{"  深圳 ", 2}, Case{"primary", 0}, Case{" \n", 3}}) {
    schools->search(c.text, true);
    EXPECT_EQ(schools->tableView()->numberOfRowsInSection(0), c.rows) << c.text;
  }
  schools->search("没有这所", true);
  // With no match the footer grows to 300 points or more in place of the rows.
  EXPECT_GE(schools->tableView()->tableFooterView()->frame().size.height, 300);
  // An empty search restores the full list, so that row 0 below is school 77 again.
  schools->search("", true);

  // The form and the id are filled beforehand, because the login has no school yet and taking one
  // must empty them.
  login->nameField()->setText("韩梅梅");
  login->passWordsField()->setText("pw");
  login->selectUserId = "9001";
  schools->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0));
  ASSERT_EQ(topScreen(), login);
  EXPECT_EQ(login->schoolDic["schoolId"], 77);
  EXPECT_EQ(login->schoolLabel()->text(), "深圳第一小学");
  EXPECT_EQ(login->nameField()->text(), "") << "another school empties the form";
  EXPECT_EQ(login->selectUserId, "");

  // The same school again keeps what was typed.
  login->nameField()->setText("韩梅梅");
  login->selectUserId = "9001";
  login->selectArea();
  rt::RunLoop::main().drain();
  // selectArea opens another city list, so the fixture's pointer is renewed; rowOf and openSchools
  // work on whatever area points to.
  area = std::dynamic_pointer_cast<SVKECSSelectArea>(topScreen());
  schools = openSchools();
  ASSERT_TRUE(schools);
  schools->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0));
  EXPECT_EQ(login->nameField()->text(), "韩梅梅");
  EXPECT_EQ(login->selectUserId, "9001");
}

}  // namespace
