/*
 * Drives the picker that a teacher opens from the homework step to choose words, passages or
 * another unit, and checks what comes back to the step. A tap on a section's head row opens the
 * picker on the step's current choice; saving hands the new choice back, and the step then shows
 * it in the head row and in encoding(). Leaving by the back button goes through a question first.
 * The unit list uses the same screen without a save button, since a tap on a row is already the
 * choice.
 */
#include <gtest/gtest.h>

#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/teacher/SVKETChapterOrWordVC.h"
#include "tests/english/teacher/TeacherAssignTestSupport.h"

namespace teacher_assign_test {

// The helpers call the table view methods directly, as a tap would. Row 0 of a section is its
// head; the rows after it are the choices.
class ChapterOrWordPickerTest : public TeacherAssignTest {
 protected:
  // Taps a head row of the step: the picker of that section comes up.
  std::shared_ptr<SVKETChapterOrWordVC> openPicker(SVKETDisposeHomeWorkDetailVC& step, int section) {
    step.didSelectRowAtIndexPath(*step.tableView(), ui::IndexPath::indexPathForRow(0, section));
    // The cast gives null when some other screen is on top, so tests assert the pointer before
    // using it.
    return std::dynamic_pointer_cast<SVKETChapterOrWordVC>(topScreen());
  }
  std::vector<std::string> rowTitles(SVKETChapterOrWordVC& picker) {
    std::vector<std::string> titles;
    for (int row = 0; row < picker.numberOfRowsInSection(*picker.tableView(), 0); ++row) {
      auto cell = std::static_pointer_cast<SVKETCell>(
          picker.cellForRowAtIndexPath(*picker.tableView(), ui::IndexPath::indexPathForRow(row, 0)));
      titles.push_back(cell->titleLabel()->text());
    }
    return titles;
  }
  void tapRow(SVKETChapterOrWordVC& picker, int row) {
    picker.didSelectRowAtIndexPath(*picker.tableView(), ui::IndexPath::indexPathForRow(row, 0));
    // Work queued by the tap has to run before the test reads the selection or the top screen.
    rt::RunLoop::main().drain();
  }
  std::string headDetail(SVKETDisposeHomeWorkDetailVC& step, int section) {
    // Asks the step for the head cell anew, so the text follows the step's present choice.
    return std::static_pointer_cast<SVKETCell>(
               step.cellForRowAtIndexPath(*step.tableView(), ui::IndexPath::indexPathForRow(0, section)))
        ->detailLabel()
        ->text();
  }
};

TEST_F(ChapterOrWordPickerTest, SavedWordsReachTheStepAndAnEmptyChoiceIsRefused) {
  auto step = openStep();
  ASSERT_NE(step, nullptr);
  auto picker = openPicker(*step, 0);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->titleLabel()->text(), "选择单词");
  EXPECT_FALSE(picker->saveBtn()->isHidden());
  EXPECT_EQ(rowTitles(*picker), (std::vector<std::string>{"apple", "banana", "cherry"}));

  picker->notSelectAll();
  picker->saveBtn()->tap();
  EXPECT_EQ(alertText(), "请选取单词");
  closeAlerts();
  EXPECT_EQ(topScreen(), picker) << "an empty choice stays";
  EXPECT_EQ(headDetail(*step, 0), "已选3词") << "nothing went back";

  picker->selectAll();
  // With all three words chosen, a tap on row 1 takes banana out. Apple and cherry remain, which
  // encode as 7 and 12.
  tapRow(*picker, 1);
  picker->saveBtn()->tap();
  EXPECT_EQ(topScreen(), step);
  EXPECT_EQ(headDetail(*step, 0), "已选2词");
  step->didSelectRowAtIndexPath(*step->tableView(), ui::IndexPath::indexPathForRow(1, 0));
  EXPECT_EQ(step->encoding().strWord, "7,12");
}

TEST_F(ChapterOrWordPickerTest, BackAsksFirstAndAConfirmedBackSelectsEveryPassageAgain) {
  auto step = openStep();
  ASSERT_NE(step, nullptr);
  auto picker = openPicker(*step, 1);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->titleLabel()->text(), "选择段落");
  EXPECT_EQ(rowTitles(*picker), (std::vector<std::string>{"A.B.", "C.D.E."}));
  tapRow(*picker, 0);
  tapRow(*picker, 0);
  EXPECT_EQ(picker->selectedCount(), 2) << "two taps leave a passage as it was";
  // The first two taps cancelled out, so this third one leaves only the second passage, C.D.E.,
  // chosen.
  tapRow(*picker, 0);
  picker->saveBtn()->tap();
  ASSERT_EQ(topScreen(), step);
  EXPECT_EQ(headDetail(*step, 1), "已选1段");
  step->didSelectRowAtIndexPath(*step->tableView(), ui::IndexPath::indexPathForRow(2, 1));
  // Only the chosen passage is encoded: C., D. and E. go with a3 to a5, while A. and B. are left
  // out.
  EXPECT_EQ(step->encoding().strCourse.dump(), rt::Json::array({{{"101", "2,1☆Lesson 1☆1☆a3|a4|a5☆C.|D.|E."}}}).dump());

  picker = openPicker(*step, 1);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->selectedCount(), 1) << "the picker starts from the saved choice";
  picker->goBack();
  auto question = ui::AlertView::topVisibleAlert();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->message(), SVKETChapterOrWordVC::kBackQuestion);
  // Cancelling keeps the picker open, so goBack() can ask again below.
  ASSERT_TRUE(question->tapButtonWithTitle("取消"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), picker);
  picker->goBack();
  ASSERT_TRUE(ui::AlertView::topVisibleAlert()->tapButtonWithTitle("确定"));
  EXPECT_EQ(topScreen(), step);
  // The confirmed back gives up the saved choice as well: the head goes from one passage to both.
  EXPECT_EQ(headDetail(*step, 1), "已选2段");
}

TEST_F(ChapterOrWordPickerTest, TheUnitListMarksTheCurrentUnitAndAnotherUnitLoadsItsContent) {
  auto step = openStep();
  ASSERT_NE(step, nullptr);
  step->selectChapter();
  auto picker = std::dynamic_pointer_cast<SVKETChapterOrWordVC>(topScreen());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->titleLabel()->text(), "选取单元");
  EXPECT_TRUE(picker->saveBtn()->isHidden());
  EXPECT_EQ(rowTitles(*picker), (std::vector<std::string>{"Unit 1", "Unit 2"}));
  for (int row : {0, 1}) {
    auto cell = std::static_pointer_cast<SVKETCell>(
        picker->cellForRowAtIndexPath(*picker->tableView(), ui::IndexPath::indexPathForRow(row, 0)));
    // The mark is an image in the cell, so the row of the current unit has one and the other row
    // has none.
    EXPECT_EQ(cell->imageViewForSelect()->image() != nullptr, row == 0) << row;
  }
  tapRow(*picker, 1);
  EXPECT_EQ(topScreen(), step);
  waitForUnit(*step, 2);
  EXPECT_EQ(step->chapterTitle()->text(), "Unit 2");
  EXPECT_EQ(step->theSelectedUnitTitle(), "Unit 2");
  EXPECT_EQ(step->sectionTitleArray(), (std::vector<std::string>{"Story"}));
  // The last words request must carry the new unit's id, or the step would show Unit 2's title
  // over the content of Unit 1.
  EXPECT_EQ(server->log().entriesFor(TeacherAssignRoutes::kWordsPath).back().queryValue("unitId"), "12");
}

}  // namespace teacher_assign_test
