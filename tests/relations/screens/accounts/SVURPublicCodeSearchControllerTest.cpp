/*
 * Tests a search screen for public accounts (search type 0) and groups (search type 1). On opening
 * it asks the server for recommendations and lists them in its own table; a keyword typed into the
 * search bar sends a second kind of request, whose results go to the separate table of the search
 * display. Tapping a row in either table opens a detail page that receives a type and the row's
 * model. The request log and the models are the main evidence, and since answers arrive later, the
 * tests wait for the models before reading rows.
 */
#include "relations/screens/accounts/SVURPublicCodeSearchController.h"

#include <gtest/gtest.h>

#include "common/navigation/InformationScreenInputs.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/input/TextField.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/views/Label.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/screens/accounts/SVURPublicSearchCell.h"
#include "relations/screens/contacts/SVURContactSectionView.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace {

class SVURPublicCodeSearchControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  void SetUp() override {
    RelationScreenTest::SetUp();
    // The two accounts have different types, but a request for one type still brings both back.
    // The kind asked for is therefore checked in the logged request, not by the number of rows.
    relations = backend::RelationRoutes::install(*server);
    relations->setPublics(1, rt::Json::array({{{"publicId", "6001"}, {"publicName", "学校通知"}, {"type", "1"},
                                                {"introduce", "每日校园新闻"}}}));
    relations->setPublics(2, rt::Json::array({{{"publicId", "6002"}, {"publicName", "英语每日一句"}, {"type", "2"}}}));
    relation_screens_test::installOpenedScreens();
  }
  std::shared_ptr<SVURPublicCodeSearchController> open(int searchType, int pubType, const std::string& title) {
    auto screen = ui::ViewController::make<SVURPublicCodeSearchController>();
    screen->setTitle(title);
    // Both values have to be set before the screen is shown, since they decide which
    // recommendations it requests on opening.
    screen->searchType = searchType;
    screen->pubType = pubType;
    return show(screen);
  }
  bool recommended(const std::shared_ptr<SVURPublicCodeSearchController>& screen) {
    // The default models stay null until the recommendations have arrived, so a non-null list
    // marks the answer, and a timeout returns false.
    return waitFor([&] { return screen->defaultModels() != nullptr; });
  }
  // Types the keyword into the bar and presses search.
  void search(const std::shared_ptr<SVURPublicCodeSearchController>& screen, const std::string& keyWord) {
    auto field = screen->searchBar()->textField();
    touch->tapView(field);
    rt::RunLoop::main().drain();
    // Empties the field first, because a second search in the same test would otherwise add to the
    // earlier keyword.
    field->setText("");
    ASSERT_TRUE(field->typeText(keyWord));
    ASSERT_TRUE(field->tapReturn());
    rt::RunLoop::main().drain();
  }
  static std::string headerTitle(const std::shared_ptr<ui::View>& header) {
    auto section = std::dynamic_pointer_cast<SVURContactSectionView>(header);
    // A header of another kind gives an empty title, so the caller's comparison fails with
    // readable text and no null pointer is followed.
    return section ? section->title() : "";
  }
  std::shared_ptr<backend::RelationRoutes> relations;
};

TEST_F(SVURPublicCodeSearchControllerTest, TheRecommendedAccountsOfEachKind) {
  struct Case {
    int pubType;
    const char* code;
    const char* header;
    const char* placeholder;
  };
  // The screen's own kind is not always the code it sends: 1 and 2 go out unchanged, but 3, public
  // accounts of both kinds, goes out as "0".
  const Case cases[] = {{1, "1", "推荐服务号", "请输入服务号或服务号ID"},
                        {2, "2", "推荐订阅号", "请输入订阅号或订阅号ID"},
                        {3, "0", "推荐公众号", "请输入公众号或公众号ID"}};
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pubType);
    auto screen = open(0, c.pubType, "查找");
    ASSERT_TRUE(recommended(screen));
    // The log is not cleared between cases, so the expected number of calls grows by one each time
    // and the last call belongs to the current case.
    auto call = callsTo("/v2/publicnum/search", ++sent).back();
    EXPECT_EQ(field(call, "type"), c.code);
    EXPECT_EQ(field(call, "page"), "1");
    EXPECT_EQ(field(call, "pagesize"), "50");
    // A request for recommendations leaves the keyword out altogether, which tells it apart from a
    // search at the same endpoint.
    EXPECT_FALSE(hasField(call, "KeyWord"));
    EXPECT_EQ(headerTitle(screen->viewForHeaderInSection(*screen->tableView(), 0)), c.header);
    EXPECT_EQ(screen->searchBar()->textField()->placeholder(), c.placeholder);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(SVURPublicCodeSearchControllerTest, KeywordResultsAndTheNoResultText) {
  auto screen = open(0, 1, "查找服务号");
  ASSERT_TRUE(recommended(screen));
  auto results = screen->searchDisplay()->searchTableView();

  search(screen, "英语");
  // The first call was for the recommendations on opening, so the search is the second.
  auto call = callsTo("/v2/publicnum/search", 2).back();
  EXPECT_EQ(field(call, "KeyWord"), "英语");
  EXPECT_EQ(field(call, "type"), "1");
  ASSERT_TRUE(waitFor([&] { return screen->models()->count() == 1; }));
  EXPECT_EQ(results->numberOfRowsInSection(0), 1);
  auto row = std::dynamic_pointer_cast<SVURPublicSearchCell>(results->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(row, nullptr);
  // This account has type 2 although type 1 was asked for: the screen lists what the server
  // returns without filtering it again.
  EXPECT_EQ(row->nameLabel()->text(), "英语每日一句");
  EXPECT_EQ(headerTitle(screen->searchTableViewViewForHeaderInSection(*results, 0)), "搜索结果:");
  EXPECT_NE(screen->noResultLabel()->text(), "无结果");

  struct Case {
    const char* keyWord;
    bool saysNoResult;
  };
  // Both keywords find nothing, but only the one that is not a number shows the no-result text. A
  // keyword of digits alone leaves the text and the flag unset.
  for (const Case& c : {Case{"abc", true}, Case{"12345", false}}) {
    SCOPED_TRACE(c.keyWord);
    screen->searchDisplay()->hidden(false);
    // Counted just before the search, so exactly one further call is expected however many came
    // earlier.
    const std::size_t before = server->log().entriesFor("/v2/publicnum/search").size();
    search(screen, c.keyWord);
    ASSERT_EQ(callsTo("/v2/publicnum/search", before + 1).size(), before + 1);
    // An empty list cannot show that the answer has come, so the test waits for the flag that
    // marks the keyword request as answered.
    ASSERT_TRUE(waitFor([&] { return screen->getResultsByKey(); }));
    EXPECT_EQ(screen->models()->count(), 0u);
    EXPECT_EQ(screen->noResultLabel()->text() == "无结果", c.saysNoResult);
    EXPECT_EQ(screen->noResult(), c.saysNoResult);
  }
}

TEST_F(SVURPublicCodeSearchControllerTest, GroupsOfTheSchoolAndTheirPages) {
  // The groups come from two places. These two answer the keyword search, while the one set on the
  // relation routes below is the school's recommendation, which is why the first table has one row
  // and the search finds two.
  routes->addGroup({{"groupId", "9201"}, {"groupName", "英语角A"}, {"schoolId", "25"}});
  routes->addGroup({{"groupId", "9202"}, {"groupName", "英语角"}, {"schoolId", "25"}});
  relations->setGroups(pupil.userId, rt::Json::array({{{"groupId", "9101"}, {"groupName", "英语角"}, {"count", "2"}}}));

  // Without a school nothing is asked.
  auto quiet = open(1, 0, "查找群组");
  rt::RunLoop::main().drain();
  // The list stays null, not empty, because no request was made.
  EXPECT_EQ(quiet->defaultModels(), nullptr);
  EXPECT_TRUE(server->log().entriesFor("/v2/groups/get_school_groups").empty());
  navigation->popToRootViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  // The school has to be stored before the next screen opens, as its ID goes into the request sent
  // on opening.
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary({{"svSchoolId", "25"}});
  auto screen = open(1, 0, "查找群组");
  EXPECT_EQ(screen->searchBar()->textField()->placeholder(), "请输入群组名或群组ID");
  ASSERT_TRUE(recommended(screen));
  auto call = callsTo("/v2/groups/get_school_groups").at(0);
  EXPECT_EQ(field(call, "schoolId"), "25");
  EXPECT_EQ(field(call, "page"), "1");
  // The recommendations ask for 10 groups under "pageSize", while the keyword search further down
  // asks for 50 under "pagesize". The spelling differs between the two endpoints and has to be
  // kept.
  EXPECT_EQ(field(call, "pageSize"), "10");
  EXPECT_FALSE(hasField(call, "search"));
  EXPECT_EQ(headerTitle(screen->viewForHeaderInSection(*screen->tableView(), 0)), "推荐群");
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);

  screen->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0));
  rt::RunLoop::main().drain();
  // The page is reached through the input interface it implements. The pointer does not own the
  // page, so it may be used only while the page is on the navigation stack.
  auto* page = dynamic_cast<InformationScreenInputs*>(navigation->topViewController().get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->type, 3);
  EXPECT_EQ(navigation->topViewController()->title(), "群组详情");  // the page's own title
  EXPECT_NE(std::dynamic_pointer_cast<SVModelGroupInfo>(page->model), nullptr);
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  // Coming back to the list sends the recommendation request again, so the log now holds two.
  EXPECT_EQ(callsTo("/v2/groups/get_school_groups", 2).size(), 2u);  // asked again on return

  search(screen, "英语角");
  auto searched = callsTo("/v2/groups/search").at(0);
  EXPECT_EQ(field(searched, "search"), "英语角");
  EXPECT_EQ(field(searched, "pagesize"), "50");
  EXPECT_FALSE(hasField(searched, "groupType"));
  // The keyword matches part of a name as well, so "英语角A" is found along with "英语角".
  ASSERT_TRUE(waitFor([&] { return screen->models()->count() == 2; }));
  auto first = std::dynamic_pointer_cast<SVModelGroupInfo>(screen->models()->objectAtIndex(0));
  EXPECT_EQ(rt::stringValue(*first->groupName), "英语角A");  // the server's order

  // Selects the second result by calling the table callback directly. The ID 9202 shows that the
  // row number maps to the same position in the models.
  screen->searchTableViewDidSelectRowAtIndexPath(*screen->searchDisplay()->searchTableView(),
                                                 ui::IndexPath::indexPathForRow(1, 0));
  rt::RunLoop::main().drain();
  auto* second = dynamic_cast<InformationScreenInputs*>(navigation->topViewController().get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(rt::stringValue(*std::dynamic_pointer_cast<SVModelGroupInfo>(second->model)->groupId), "9202");
}

TEST_F(SVURPublicCodeSearchControllerTest, AnAccountRowOpensTheAccountPage) {
  auto screen = open(0, 3, "查找公众号");
  ASSERT_TRUE(recommended(screen));
  screen->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0));
  rt::RunLoop::main().drain();
  auto* page = dynamic_cast<InformationScreenInputs*>(navigation->topViewController().get());
  ASSERT_NE(page, nullptr);
  // An account page gets type 8, where the group page above got 3.
  EXPECT_EQ(page->type, 8);
  EXPECT_EQ(navigation->topViewController()->title(), "公众号详情");  // the page's own title
  EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
  EXPECT_NE(std::dynamic_pointer_cast<SVModelPublic>(page->model), nullptr);
}

TEST(SVURPublicCodeSearchNumbersTest, DigitsOnly) {
  struct Case {
    const char* text;
    bool number;
  };
  // The empty text counts as a number because it holds nothing that is not a digit. Full-width
  // digits and a leading space do not pass: only the plain characters 0 to 9 count.
  for (const Case& c : {Case{"", true}, Case{"12345", true}, Case{"12a", false}, Case{"１２", false}, Case{" 1", false}})
    EXPECT_EQ(SVURPublicCodeSearchController::isNumber(c.text), c.number) << c.text;
}

}  // namespace
