/*
 * Drives the school chooser from a stored list of schools to the settings it writes. A test that
 * needs schools files three of them under user 1001 and then opens a chooser, which has its list
 * and its selected index by the time open() returns. Row taps or direct calls of the store methods
 * follow, and the settings are read back beside the check marks and the SELECT_SCHOOL
 * notifications. Whatever the chooser is meant to find must therefore be stored before open() is
 * called.
 */
#include "app/account/SVSelectSchoolViewController.h"

#include <gtest/gtest.h>

#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/files/SVStoreZoneData.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "request/login/SVModelSchools.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace {

using shell_test::NotificationCounter;
using ui::TableViewCellAccessoryType;

std::shared_ptr<SVModelSchool> school(const rt::Json& dict) {
  return SVModelSchool::createWithDictionary(dict);
}

class SVSelectSchoolViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SVModelSchools::registerClasses();
    // The same id that storeSchools() files the list under; the two must be changed together.
    shell_test::signInRecord("1001");
    // The schools differ in what they carry: the first has every field and one class, the second
    // an empty class list, and the third no master, phone or class list and a number as its id. So
    // the tests can tell a missing field from a filled one, and a text id from a numeric one.
    schools = {
        school({{"schoolName", "一中"}, {"schoolId", "11"}, {"schoolAvatar", "a1"}, {"schoolMaster", "王"},
                {"areaCode", "0571"}, {"phone", "555-1"}, {"classList", rt::Json::array({{{"classId", 1}}})}}),
        school({{"schoolName", "二中"}, {"schoolId", "12"}, {"schoolAvatar", "a2"}, {"schoolMaster", "张"},
                {"areaCode", "0572"}, {"phone", "555-2"}, {"classList", rt::Json::array()}}),
        school({{"schoolName", "三中"}, {"schoolId", 13}, {"schoolAvatar", "a3"}, {"areaCode", "0573"}}),
    };
  }
  void storeSchools() { SVStoreZoneData().storeDataWithArray(schools, SVStoreZoneData::kSchoolInfo, "1001"); }
  static rt::Json settings() { return SVKelpaUserInformationAndSetting().getUserInformationDictonary(); }  // a copy: missing keys read null
  static void setSettings(const rt::Json& dict) { SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary(dict); }

  // A chooser of the type on a navigation stack over a root screen.
  std::shared_ptr<SVSelectSchoolViewController> open(int type) {
    auto chooser = SVSelectSchoolViewController::create();
    // Set before view() is called, so that the type is already known when the view is built.
    chooser->setType(type);
    // Each call replaces the fixture's stack, so after a second open() `navigation` belongs to the
    // newer chooser.
    navigation = ui::NavigationController::create(ui::ViewController::create());
    navigation->pushViewController(chooser, false);
    chooser->view();
    // Lays the table out so that its cells exist when cellAt() asks for them; checks() uses the
    // result without a null test.
    chooser->schoolTableView()->layoutIfNeeded();
    return chooser;
  }
  static std::shared_ptr<ui::TableViewCell> cellAt(const std::shared_ptr<SVSelectSchoolViewController>& chooser,
                                                   int row) {
    return chooser->schoolTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0));
  }
  // Gives one mark per school in row order. Comparing the whole vector proves both that the chosen
  // row is checked and that no other row still is.
  static std::vector<TableViewCellAccessoryType> checks(const std::shared_ptr<SVSelectSchoolViewController>& c) {
    std::vector<TableViewCellAccessoryType> marks;
    for (int row = 0; row < static_cast<int>(c->schoolArray().size()); ++row)
      marks.push_back(cellAt(c, row)->accessoryType());
    return marks;
  }

  std::vector<std::shared_ptr<SVModelSchool>> schools;
  std::shared_ptr<ui::NavigationController> navigation;
};

// With no stored choice, opening selects index 0 and writes that school's fields at once.
TEST_F(SVSelectSchoolViewControllerTest, FirstOpeningStoresFirstSchoolAndChecksItsRow) {
  storeSchools();
  auto chooser = open(SVSelectSchoolViewController::kTypeFromSettings);

  EXPECT_EQ(chooser->navigationItem()->title(), "选择学校");
  EXPECT_EQ(chooser->schoolArray().size(), 3u);
  EXPECT_EQ(chooser->selectIndex(), 0);
  rt::Json stored = settings();
  EXPECT_EQ(stored["svSchoolName"], "一中");
  EXPECT_EQ(stored["svSchoolId"], "11");
  EXPECT_EQ(stored["svSchoolAvatar"], "a1");
  EXPECT_EQ(stored["svSchoolMaster"], "王");
  EXPECT_EQ(stored["svSchoolAreaCode"], "0571");
  EXPECT_EQ(stored["svSchoolPhone"], "555-1");
  EXPECT_EQ(stored["csSchollClassList"], rt::Json::array({{{"classId", 1}}}));
  // Opening by itself records no choice. contains() is used because [] gives null both for a
  // missing key and for one stored as null.
  EXPECT_FALSE(stored.contains("selectSchoolIndex"));
  EXPECT_EQ(checks(chooser), (std::vector<TableViewCellAccessoryType>{TableViewCellAccessoryType::Checkmark,
                                                                       TableViewCellAccessoryType::None,
                                                                       TableViewCellAccessoryType::None}));
}

TEST_F(SVSelectSchoolViewControllerTest, CellsShowBoldNamesAndOneSeparatorEach) {
  storeSchools();
  auto chooser = open(SVSelectSchoolViewController::kTypeFromSettings);
  auto table = chooser->schoolTableView();
  EXPECT_EQ(table->rowHeight(), 44);
  EXPECT_EQ(table->separatorStyle(), ui::TableViewCellSeparatorStyle::None);

  for (int pass = 0; pass < 2; ++pass) {  // the second pass reuses the cells
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      auto cell = cellAt(chooser, row);
      EXPECT_EQ(cell->reuseIdentifier(), "schoolTableCell");
      EXPECT_EQ(cell->textLabel()->text(), chooser->schoolArray()[static_cast<size_t>(row)]->schoolName->get<std::string>());
      EXPECT_EQ(cell->textLabel()->font(), ui::Font::boldSystemFont(16));
      EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::Gray);
      // Separators are recognised by their height of 0.5, a value floating point holds exactly.
      // Counting them shows that a reused cell has not gained a second line on top of its first.
      int lines = 0;
      for (const auto& sub : cell->contentView()->subviews()) {
        if (sub->frame().size.height != 0.5) continue;
        ++lines;
        // A row is 44 high, so a line of 0.5 at its bottom starts at 44 - 0.5 = 43.5. Rows 0 and 1
        // leave 15 free on both sides, 320 - 2 * 15 = 290 wide; the last row's line runs the full
        // 320.
        const ui::Rect expected = row == 2 ? ui::Rect{{0, 43.5}, {320, 0.5}} : ui::Rect{{15, 43.5}, {290, 0.5}};
        EXPECT_EQ(sub->frame(), expected);
      }
      EXPECT_EQ(lines, 1);
    }
    // Reloading and laying out again sends every row through cell setup a second time.
    table->reloadData();
    table->layoutIfNeeded();
  }
}

TEST_F(SVSelectSchoolViewControllerTest, ChoosingAnotherSchoolMovesCheckStoresItAndRaisesSelectSchool) {
  storeSchools();
  auto chooser = open(SVSelectSchoolViewController::kTypeFromSettings);
  // Made after the chooser is open, so that only the tap is counted.
  NotificationCounter selected("SELECT_SCHOOL");

  ASSERT_TRUE(chooser->schoolTableView()->tapRow(ui::IndexPath::indexPathForRow(2, 0)));

  EXPECT_EQ(selected.count(), 1u);
  EXPECT_EQ(chooser->selectIndex(), 2);
  EXPECT_EQ(checks(chooser), (std::vector<TableViewCellAccessoryType>{TableViewCellAccessoryType::None,
                                                                       TableViewCellAccessoryType::None,
                                                                       TableViewCellAccessoryType::Checkmark}));
  // The row does not stay selected after the tap; the check mark alone shows the choice.
  EXPECT_FALSE(chooser->schoolTableView()->indexPathForSelectedRow().has_value());
  rt::Json stored = settings();
  // The index is stored as text, "2" for row 2, while the school id below keeps the type it came
  // with, here the number 13.
  EXPECT_EQ(stored["selectSchoolIndex"], "2");
  EXPECT_EQ(stored["svSchoolName"], "三中");
  EXPECT_EQ(stored["svSchoolId"], 13);
  // The third school has no phone, master or class list: the first school's stay.
  EXPECT_EQ(stored["svSchoolPhone"], "555-1");
  EXPECT_EQ(stored["svSchoolMaster"], "王");
  EXPECT_EQ(stored["csSchollClassList"], rt::Json::array({{{"classId", 1}}}));
}

// Taps the school that is already chosen, once in each type: from the settings this does nothing,
// after login it stores the school and raises the event all the same.
TEST_F(SVSelectSchoolViewControllerTest, TouchingTheChosenSchoolDependsOnType) {
  storeSchools();
  // The stored name belongs to none of the three schools, so any write would show: storing row 1
  // would turn it into "二中". The index is given as text and has to come back as the number 1.
  setSettings({{"selectSchoolIndex", "1"}, {"svSchoolName", "旧"}});

  auto fromSettings = open(SVSelectSchoolViewController::kTypeFromSettings);
  EXPECT_EQ(fromSettings->selectIndex(), 1);
  EXPECT_EQ(settings()["svSchoolName"], "旧") << "a stored choice is not written again on opening";
  {
    // Lives only in this block, so the chooser opened afterwards is watched by a counter of its
    // own that starts at zero.
    NotificationCounter selected("SELECT_SCHOOL");
    ASSERT_TRUE(fromSettings->schoolTableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
    EXPECT_EQ(selected.count(), 0u);
    EXPECT_EQ(settings()["svSchoolName"], "旧");
  }

  auto afterLogin = open(SVSelectSchoolViewController::kTypeAfterLogin);
  NotificationCounter selected("SELECT_SCHOOL");
  ASSERT_TRUE(afterLogin->schoolTableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
  EXPECT_EQ(selected.count(), 1u);
  EXPECT_EQ(settings()["svSchoolName"], "二中");
}

// The list deletes no school: a swipe shows no delete button and changes nothing.
TEST_F(SVSelectSchoolViewControllerTest, RowsOfferNoSwipeToDelete) {
  storeSchools();
  auto chooser = open(SVSelectSchoolViewController::kTypeFromSettings);
  auto table = chooser->schoolTableView();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const auto path = ui::IndexPath::indexPathForRow(row, 0);
    EXPECT_FALSE(table->canSwipeToDelete(path));
    // The gesture is tried as well as asked about, since a table could answer no to the question
    // and still react to the swipe.
    EXPECT_FALSE(table->simulateSwipeToDelete(path));
    EXPECT_FALSE(table->deleteConfirmationIndexPath().has_value());
  }
  EXPECT_FALSE(table->isEditing());
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);
  EXPECT_EQ(chooser->schoolArray().size(), 3u);
}

TEST_F(SVSelectSchoolViewControllerTest, BackButtonOnlyFromSettings) {
  storeSchools();
  auto fromSettings = open(SVSelectSchoolViewController::kTypeFromSettings);
  auto left = fromSettings->navigationItem()->leftBarButtonItem();
  ASSERT_NE(left, nullptr);
  ASSERT_TRUE(left->tap());
  // Lets work queued by the tap finish before the stack is counted.
  rt::RunLoop::main().drain();
  // open() stacks the chooser on a root screen, so one controller left means that only the chooser
  // went.
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the back button pops the chooser";

  auto afterLogin = open(SVSelectSchoolViewController::kTypeAfterLogin);
  EXPECT_EQ(afterLogin->navigationItem()->leftBarButtonItem(), nullptr);
  // After login neither the screen's own button nor the standard one leads back, so a school has
  // to be chosen.
  EXPECT_TRUE(afterLogin->navigationItem()->hidesBackButton());
  // Hidden by hand first, as the login screen leaves it; otherwise the check below would pass
  // without viewWillAppear() doing anything.
  navigation->setNavigationBarHidden(true);
  afterLogin->viewWillAppear(false);
  EXPECT_FALSE(navigation->isNavigationBarHidden());
}

// storeSchools() is left out on purpose here, so the chooser finds no list for the user.
TEST_F(SVSelectSchoolViewControllerTest, EmptyListShowsEmptyTableAndStoresNothing) {
  auto chooser = open(SVSelectSchoolViewController::kTypeFromSettings);
  EXPECT_TRUE(chooser->schoolArray().empty());
  EXPECT_EQ(chooser->schoolTableView()->numberOfRowsInSection(0), 0);
  // Index 0 is already out of range for an empty list and must be ignored. The empty settings
  // afterwards also show that opening wrote nothing.
  chooser->storeDataWithIndex(0);
  EXPECT_TRUE(settings().empty());
}

// A school as a rewritten reply sent it: its class list the one class copied
// 500 times, wrapped 200 levels deep, beside a non-dictionary and the class
// itself twice with a nested value. What is a class is kept, once and flat;
// the rest goes, so the school's own fields are stored (the settings file
// would be refused whole, too large to write).
TEST_F(SVSelectSchoolViewControllerTest, TheClassListKeepsFlatClassDictionariesOnce) {
  rt::Json wrapped{{"classId", "8101"}, {"className", "三年级二班"}, {"userRole", 2}};
  // Each turn puts the value so far under the key "a" of a new object, so the class ends up 200
  // objects down and the outermost object has no class fields of its own.
  for (int level = 0; level < 200; ++level) wrapped = rt::Json{{"a", std::move(wrapped)}};
  // The count constructor fills the array with 500 equal copies.
  rt::Json classes(rt::Json::array_t(500, wrapped));
  classes.push_back("12abc");
  const rt::Json flat{{"classId", "8101"}, {"className", "三年级二班"}, {"userRole", 2}};
  // Differs from the flat class only by "members". Once that nested value is dropped the two are
  // equal, so the flat one pushed after it counts as a duplicate.
  rt::Json nested = flat;
  nested["members"] = rt::Json::array({{{"userId", 1}}});
  classes.push_back(nested);
  classes.push_back(flat);
  // Called on a chooser whose view was never asked for: storing a school needs neither the list
  // nor the table.
  SVSelectSchoolViewController::create()->storeDataWithSchool(
      *school({{"schoolName", "实验小学"}, {"schoolId", -1e308}, {"classList", classes}}));

  rt::Json stored = settings();
  EXPECT_EQ(stored["svSchoolName"], "实验小学");
  // A number close to the lower end of a double's range must come back unchanged.
  EXPECT_EQ(stored["svSchoolId"], -1e308);
  // Of the 503 entries, 500 wrapped, one text, one nested and one flat, a single class is left.
  EXPECT_EQ(stored["csSchollClassList"], rt::Json::array({flat}));

  // A class list that is no list is none.
  SVSelectSchoolViewController::create()->storeDataWithSchool(
      *school({{"schoolName", "二中"}, {"classList", "12abc"}}));
  EXPECT_EQ(settings()["svSchoolName"], "二中");
  // A value of the wrong type replaces the former list with an empty one, unlike a school without
  // any class list, which leaves the former list in place.
  EXPECT_EQ(settings()["csSchollClassList"], rt::Json::array());
}

}  // namespace
