/*
 * Drives the teacher's paper picker against a test server: papers are put on the server, the
 * fixture opens the picker by way of the shelf, and the tests read back its groups, ticks, alerts
 * and logged requests. The picker works on shared state, namely the book id and token held by
 * SVKECSXYY and the network status override, so a change to either must come before the press it
 * is meant to affect. After each press that asks the server, a test has to settle before it reads
 * the list.
 */
#include <gtest/gtest.h>

#include "english/screens/student/SVKESCountView.h"
#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/teacher/SVKETTestVC.h"
#include "platform/net/reachability/Reachability.h"
#include "tests/english/teacher/TeacherAssignTestSupport.h"

namespace teacher_assign_test {

// Ids start at 7001, so paper n has id 7000 + n and the name prefix + n; the tests lean on this to
// tell which paper a row stands for. A count of 0 gives an empty array.
rt::Json papers(const std::string& prefix, int count) {
  rt::Json list = rt::Json::array();
  for (int i = 1; i <= count; ++i) list.push_back({{"id", 7000 + i}, {"name", prefix + std::to_string(i)}});
  return list;
}

class PaperPickerScreenTest : public TeacherAssignTest {
 protected:
  void TearDown() override {
    // The override is set through a static call and would outlive this fixture. Clearing it here
    // also covers a test that stops at a failed assertion while still offline.
    net::Reachability::setStatusOverride(std::nullopt);
    TeacherAssignTest::TearDown();
  }
  // Chooses the mock-exam kind on the shelf and taps its book.
  std::shared_ptr<SVKETTestVC> openPicker() {
    auto shelf = openShelf();
    shelf->headBtn()->tap();
    EXPECT_TRUE(shelf->optionTableView()->tapRow(ui::IndexPath::indexPathForRow(2, 0)));
    // The item tap below needs the books of the kind just chosen, so the shelf's reply has to
    // arrive and its queued work has to run first.
    EXPECT_TRUE(pumpUntil([&] { return !shelf->shelf()->waiting(); }));
    rt::RunLoop::main().drain();
    EXPECT_TRUE(shelf->collectionView()->tapItem(ui::IndexPath::indexPathForItem(0, 0)));
    // The cast gives null when the tap led to some other screen; callers must check the result
    // before using it.
    auto picker = std::dynamic_pointer_cast<SVKETTestVC>(topScreen());
    if (picker) settle(*picker, 1);
    return picker;
  }
  // `requests` is the total of papers requests since the test began, not the number of new ones: 1
  // after opening, 2 after the first switch. A failed assertion in here leaves only this helper,
  // and the test goes on.
  void settle(SVKETTestVC& picker, size_t requests) {
    waitForRequests(TeacherAssignRoutes::kPapersPath, requests);
    ASSERT_TRUE(pumpUntil([&] { return !picker.myIndicatorView()->isAnimating(); }));
    rt::RunLoop::main().drain();
  }
  // Calls the delegate method directly instead of tapping, so a row in a closed group, which has
  // no height, can be ticked as well.
  void tick(SVKETTestVC& picker, int section, int row) {
    picker.didSelectRowAtIndexPath(*picker.tableView(), ui::IndexPath::indexPathForRow(row, section));
  }
  std::vector<std::string> headerTitles(SVKETTestVC& picker) {
    std::vector<std::string> titles;
    // Relies on one header view per section in the same order; at() throws if the picker reports
    // more sections than it has headers.
    for (int s = 0; s < picker.numberOfSectionsInTableView(*picker.tableView()); ++s)
      titles.push_back(picker.headViewArray().at(static_cast<size_t>(s))->titleLabel()->text());
    return titles;
  }
};

TEST_F(PaperPickerScreenTest, PapersComeInGroupsOfTenWithTheFirstGroupOpen) {
  assign->setPapers(kMockExamBook, 2, papers("Test ", 27));
  auto picker = openPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(SVKECSXYY::shareSingleton()->bookId, kMockExamBook);
  EXPECT_EQ(picker->titleLabel()->text(), "听说模考 A");
  const auto asked = server->log().entriesFor(TeacherAssignRoutes::kPapersPath);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].queryValue("bookId"), "601");
  EXPECT_EQ(asked[0].queryValue("type"), "2");
  EXPECT_EQ(asked[0].queryValue("access_token"), moduleTeacher.accessToken);

  EXPECT_EQ(headerTitles(*picker), (std::vector<std::string>{"第1-10套", "第11-20套", "第21-27套"}));
  // The third group holds 27 - 20 = 7 papers. It is closed and still reports them: the next two
  // checks show that a closed group is hidden by a row height of 0, not by a row count of 0.
  EXPECT_EQ(picker->numberOfRowsInSection(*picker->tableView(), 2), 7);
  EXPECT_GT(*picker->heightForRowAtIndexPath(*picker->tableView(), ui::IndexPath::indexPathForRow(0, 0)), 30);
  EXPECT_EQ(*picker->heightForRowAtIndexPath(*picker->tableView(), ui::IndexPath::indexPathForRow(0, 1)), 0);

  // Opening the second group closes the first; tapping it again closes it.
  picker->tapTheHeadView(*picker->headViewArray()[1]);
  EXPECT_FALSE(picker->headViewArray()[0]->isSelected);
  EXPECT_TRUE(picker->headViewArray()[1]->isSelected);
  // Group 0 has closed, so its rows take no room and just its header is left above the opened
  // group.
  EXPECT_EQ(picker->tableView()->contentOffset().y, 43) << "the opened group's header shows at the top";
  picker->tapTheHeadView(*picker->headViewArray()[1]);
  EXPECT_FALSE(picker->headViewArray()[1]->isSelected);
  EXPECT_EQ(picker->tableView()->contentOffset().y, 0) << "with every group closed the list starts at its top";

  // Ten papers make exactly one group.
  assign->setPapers(kMockExamBook, 1, papers("Text ", 10));
  picker->pressTextBtn();
  settle(*picker, 2);
  EXPECT_EQ(headerTitles(*picker), (std::vector<std::string>{"第1-10套"}));
}

TEST_F(PaperPickerScreenTest, TickedPapersAreHandedOnInTickingOrderAndASwitchDropsThem) {
  assign->setPapers(kMockExamBook, 2, papers("Test ", 20));
  assign->setPapers(kMockExamBook, 1, papers("Text ", 3));
  auto picker = openPicker();
  ASSERT_NE(picker, nullptr);
  // A paper's number is section * 10 + row + 1, so section 1, row 4 is paper 15 with id 7015.
  tick(*picker, 0, 2);   // paper 3
  tick(*picker, 1, 4);   // paper 15, in a closed group
  tick(*picker, 0, 0);   // paper 1
  tick(*picker, 0, 5);   // paper 6, then taken back
  tick(*picker, 0, 5);
  EXPECT_EQ(picker->countView()->countLabel()->text(), "3");
  EXPECT_FALSE(picker->tipLabel()->isHidden());
  // The order is that of the ticks, 3, 15, 1, not that of the list, and paper 6 is gone. Book and
  // paper ids are strings here, though papers() supplies the paper ids as numbers.
  const rt::Json expected = rt::Json::array(
      {{{"m_Item1", "601"}, {"m_Item2", "听说模考 A"}, {"m_Item3", "7003"}, {"m_Item4", "Test 3"}},
       {{"m_Item1", "601"}, {"m_Item2", "听说模考 A"}, {"m_Item3", "7015"}, {"m_Item4", "Test 15"}},
       {{"m_Item1", "601"}, {"m_Item2", "听说模考 A"}, {"m_Item3", "7001"}, {"m_Item4", "Test 1"}}});
  EXPECT_EQ(picker->getTheTest(), expected);

  picker->pressTestBtn();  // the list shown already: nothing
  EXPECT_EQ(server->log().entriesFor(TeacherAssignRoutes::kPapersPath).size(), 1u);
  EXPECT_EQ(picker->indexPathArray().size(), 3u);

  picker->pressTextBtn();
  settle(*picker, 2);
  EXPECT_EQ(server->log().entriesFor(TeacherAssignRoutes::kPapersPath).back().queryValue("type"), "1");
  // The picker's own status and the type it sends are numbered differently: status 2 goes with
  // type 1.
  EXPECT_EQ(picker->status(), 2);
  EXPECT_TRUE(picker->indexPathArray().empty());
  EXPECT_TRUE(picker->countView()->isHidden());
  EXPECT_TRUE(picker->tipLabel()->isHidden());
  EXPECT_EQ(picker->papers().size(), 3u);
  picker->nextButton()->tap();
  EXPECT_EQ(alertText(), "未选中章节");
}

TEST_F(PaperPickerScreenTest, NoNetworkSendsNothingAndARefusedListIsEmpty) {
  assign->setPapers(kMockExamBook, 2, papers("Test ", 4));
  auto picker = openPicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->papers().size(), 4u);

  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  picker->pressTextBtn();
  EXPECT_EQ(alertText(), "网络不可用");
  EXPECT_FALSE(picker->myIndicatorView()->isAnimating());
  EXPECT_EQ(server->log().entriesFor(TeacherAssignRoutes::kPapersPath).size(), 1u);
  closeAlerts();
  net::Reachability::setStatusOverride(std::nullopt);

  // A refused reply (another teacher's token) leaves the list empty.
  SVKECSXYY::shareSingleton()->access_token = "not-a-token";
  // This counts on the offline press having moved the picker off the Test list, since pressing the
  // button of the list already shown sends nothing.
  picker->pressTestBtn();
  settle(*picker, 2);
  // Four papers were loaded at the start, so an empty list shows that the refused reply replaced
  // them.
  EXPECT_TRUE(picker->papers().empty());
  EXPECT_EQ(picker->numberOfSectionsInTableView(*picker->tableView()), 0);
}

}  // namespace teacher_assign_test
