/*
 * Runs the read-along step screen against the test server, from the loading of a unit through
 * ticking modes and editing values to the encoded result. Opening a book loads its units, then the
 * words and paragraphs of one unit, and these decide which sections the table has. The tests
 * therefore wait for a unit before touching rows, and section numbers depend on whether that unit
 * has words. The last test needs no screen: it checks the scroll offset used while the keyboard is
 * up.
 */
#include <gtest/gtest.h>

#include "common/widgets/MyIndicatorView.h"
#include "english/screens/student/SVKESCountView.h"
#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/teacher/SVKETDisposeHomeWorkDetailVC.h"
#include "tests/english/teacher/TeacherAssignTestSupport.h"
#include "platform/ui/views/Screen.h"
#include "tools/backend/http/HttpFaults.h"

namespace teacher_assign_test {

class ReadAlongStepScreenTest : public TeacherAssignTest {
 protected:
  // Asks the screen's data source for the cell, so rows outside the visible part can be read as
  // well. The cast is unchecked and relies on the step using SVKETCell for the row.
  std::shared_ptr<SVKETCell> cell(SVKETDisposeHomeWorkDetailVC& step, int section, int row) {
    return std::static_pointer_cast<SVKETCell>(
        step.cellForRowAtIndexPath(*step.tableView(), ui::IndexPath::indexPathForRow(row, section)));
  }
  void tapRow(SVKETDisposeHomeWorkDetailVC& step, int section, int row) {
    // Goes straight to the delegate method, then runs what it queued on the main loop, so the
    // badge and tip can be read on return.
    step.didSelectRowAtIndexPath(*step.tableView(), ui::IndexPath::indexPathForRow(row, section));
    rt::RunLoop::main().drain();
  }
  // Replaces a value as the teacher does: the field is emptied, then the
  // digits typed one by one, then the keyboard closed.
  void setValue(SVKETDisposeHomeWorkDetailVC& step, int section, int row, const std::string& digits) {
    // Typing has to reach the cell the table is really showing, so this asks the table itself,
    // which returns null for a row that is off screen.
    auto field = step.tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, section));
    ASSERT_NE(field, nullptr) << "row " << section << "." << row << " is not on screen";
    auto textField = std::static_pointer_cast<SVKETCell>(field)->textField();
    ASSERT_TRUE(textField->becomeFirstResponder());
    while (!textField->text().empty()) ASSERT_TRUE(textField->deleteBackward());
    // Each digit passes the edit check on its own, so 80 is judged first as 8 and then as 80.
    // Empty `digits` leave the field empty.
    textField->typeText(digits);
    textField->resignFirstResponder();
    rt::RunLoop::main().drain();
  }
};

TEST_F(ReadAlongStepScreenTest, ABookOpensItsFirstUnitAsAWordSectionAndOneSectionPerParagraph) {
  auto step = openStep();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(SVKECSXYY::shareSingleton()->bookId, kReadAlongBook);
  EXPECT_EQ(step->titleLabel()->text(), "三年级上册");
  EXPECT_EQ(step->chapterTitle()->text(), "Unit 1");
  const auto words = server->log().entriesFor(TeacherAssignRoutes::kWordsPath);
  // Just the first unit, id 11, is asked for; the others wait until they are chosen.
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].queryValue("bookId"), "501");
  EXPECT_EQ(words[0].queryValue("unitId"), "11");

  EXPECT_EQ(step->sectionTitleArray(), (std::vector<std::string>{"课后单词表", "Lesson 1", "Lesson 2"}));
  struct Row {
    int section, row;
    const char* title;
    const char* value;
    const char* unit;
  };
  // Row 0 of a section is its summary, so the modes start at row 1. The values are the defaults
  // before any edit: 3 for words, 1 for the two reading modes and 60 for recitation.
  for (const Row& r : std::vector<Row>{{0, 1, "跟读单词", "3", "次"},
                                       {1, 1, "逐句跟读", "1", "次"},
                                       {1, 2, "独立跟读", "1", "次"},
                                       {2, 3, "选段背诵", "60", "分达标"}}) {
    auto c = cell(*step, r.section, r.row);
    EXPECT_EQ(c->titleLabel()->text(), r.title);
    EXPECT_EQ(c->textField()->text(), r.value);
    EXPECT_EQ(c->detailLabel()->text(), r.unit);
  }
  // The word section has its summary and one mode, a paragraph its summary and three modes.
  EXPECT_EQ(step->numberOfRowsInSection(*step->tableView(), 0), 2);
  EXPECT_EQ(step->numberOfRowsInSection(*step->tableView(), 2), 4);
  // Every word and segment starts out chosen, so these counts equal what the unit holds: three
  // words, two segments in Lesson 1 and one in Lesson 2.
  EXPECT_EQ(cell(*step, 0, 0)->detailLabel()->text(), "已选3词");
  EXPECT_EQ(cell(*step, 1, 0)->detailLabel()->text(), "已选2段");
  EXPECT_EQ(cell(*step, 2, 0)->detailLabel()->text(), "已选1段");

  // Segments take their own sentences' audio; a paragraph without "※" takes all.
  const auto& lesson1 = step->paragraphs()[0].segments;
  ASSERT_EQ(lesson1.size(), 2u);
  EXPECT_EQ(lesson1[0].video, (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(lesson1[1].video, (std::vector<std::string>{"a3", "a4", "a5"}));
  EXPECT_EQ(step->paragraphs()[1].segments[0].video, (std::vector<std::string>{"f1", "f2", "f3"}));
  // The indicator and the touch lock are separate states, and loading has to release both.
  EXPECT_FALSE(step->myIndicatorView()->isAnimating());
  EXPECT_TRUE(step->view()->isUserInteractionEnabled());
}

TEST_F(ReadAlongStepScreenTest, ChosenModesAndEditedValuesAreEncodedInSelectionOrder) {
  auto step = openStep();
  ASSERT_NE(step, nullptr);
  // The rows are ticked out of table order on purpose, so that an encoding sorted by row would
  // fail below.
  tapRow(*step, 1, 3);  // recitation of Lesson 1
  tapRow(*step, 1, 1);  // sentence by sentence
  tapRow(*step, 0, 1);  // the words
  EXPECT_FALSE(step->countView()->isHidden());
  EXPECT_FALSE(step->tipsLabel()->isHidden());
  // The badge counts ticked rows, not words or segments: two modes and the word row make 3.
  EXPECT_EQ(step->countView()->countLabel()->text(), "3");
  EXPECT_TRUE(cell(*step, 1, 3)->flag());
  // The values are edited after the ticks. The encoding must carry 80 and 2, not the defaults 60
  // and 1 that stood there when the rows were chosen.
  setValue(*step, 1, 3, "80");
  setValue(*step, 1, 1, "2");

  const ReadAlongEncoding encoding = step->encoding();
  EXPECT_EQ(encoding.isWord, "1");
  // The word row was never edited, so its default of 3 is sent.
  EXPECT_EQ(encoding.wordNum, "3");
  EXPECT_EQ(encoding.strWord, "7,9,12");
  // Recitation, mode 3, comes before mode 1 as it was ticked first. The audio names of both
  // segments are joined again in sentence order, and Lesson 2, with nothing ticked, has no entry.
  EXPECT_EQ(encoding.strCourse.dump(),
            rt::Json::array({{{"101", "3,80※1,2☆Lesson 1☆2☆a1|a2|a3|a4|a5☆A.|B.※C.|D.|E."}}}).dump());

  // Deselecting every row hides the badge and the tip again.
  for (auto [section, row] : std::vector<std::pair<int, int>>{{1, 3}, {1, 1}, {0, 1}}) tapRow(*step, section, row);
  EXPECT_TRUE(step->countView()->isHidden());
  EXPECT_TRUE(step->tipsLabel()->isHidden());
}

TEST_F(ReadAlongStepScreenTest, ValuesAreJudgedOnTheTextAnEditWouldLeave) {
  auto step = openStep();
  ASSERT_NE(step, nullptr);
  struct Case {
    int section, row;
    const char* typed;
    const char* kept;   // the field's text after typing
    const char* alert;  // "" for none
  };
  // Characters are judged one at a time. Typing 101 passes at 1 and at 10 and is refused at the
  // last digit, so 10 stays in the field; a 0 or 6 for a count is refused at once and leaves it
  // empty. The letter is dropped without an alert.
  for (const Case& c : std::vector<Case>{{1, 1, "0", "", "次数设定范围应为1-5"},
                                         {1, 1, "6", "", "次数设定范围应为1-5"},
                                         {1, 1, "5", "5", ""},
                                         {1, 3, "56", "56", ""},
                                         {1, 3, "101", "10", "分数设定范围应为1-100"},
                                         {1, 3, "a", "", ""}}) {
    auto field = std::static_pointer_cast<SVKETCell>(
                     step->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(c.row, c.section)))
                     ->textField();
    // Each case empties the field first, so none depends on the value left by the one before.
    ASSERT_TRUE(field->becomeFirstResponder());
    while (!field->text().empty()) ASSERT_TRUE(field->deleteBackward());
    field->typeText(c.typed);
    EXPECT_EQ(field->text(), c.kept) << c.typed;
    EXPECT_EQ(alertText(), c.alert) << c.typed;
    // An alert left open would be read by the next case, which may expect none.
    closeAlerts();
    field->resignFirstResponder();
  }
}

TEST_F(ReadAlongStepScreenTest, TheNextButtonStopsOnAnEmptyChoiceOrAnEmptiedValue) {
  auto step = openStep();
  ASSERT_NE(step, nullptr);
  step->nextButton()->tap();
  EXPECT_EQ(alertText(), "未选中背诵单词或者段落选读方式");
  closeAlerts();

  tapRow(*step, 1, 2);
  // Editing allows an empty field, so the Next button is what has to catch it for a ticked row.
  setValue(*step, 1, 2, "");
  step->nextButton()->tap();
  EXPECT_EQ(alertText(), "请正确输入");
  EXPECT_EQ(topScreen(), step);
}

TEST_F(ReadAlongStepScreenTest, AnotherUnitStartsAfreshWithOnlyTheSectionsItHas) {
  auto step = openStep();
  ASSERT_NE(step, nullptr);
  // Leaves a ticked row and a changed score behind, to see that neither is carried into the next
  // unit.
  tapRow(*step, 0, 1);
  setValue(*step, 1, 3, "90");
  step->chooseUnit(12, "Unit 2");
  // This is checked before the loop is pumped: touches are locked in the call itself, not once a
  // reply arrives.
  EXPECT_FALSE(step->view()->isUserInteractionEnabled()) << "touches wait for the unit";
  waitForUnit(*step, 2);
  EXPECT_TRUE(step->view()->isUserInteractionEnabled());
  EXPECT_EQ(step->chapterTitle()->text(), "Unit 2");
  EXPECT_FALSE(step->hasWord()) << "a unit without words shows no word section";
  EXPECT_EQ(step->sectionTitleArray(), (std::vector<std::string>{"Story"}));
  EXPECT_TRUE(step->selectedCellArray().empty());
  EXPECT_TRUE(step->countView()->isHidden());
  // With no word section the story is section 0. Its recitation score is the default 60 again, not
  // the 90 typed for Lesson 1.
  EXPECT_EQ(cell(*step, 0, 3)->textField()->text(), "60");
  // With the badge and tip hidden the table reaches down to the bottom of the screen.
  EXPECT_DOUBLE_EQ(step->tableView()->frame().size.height,
                   ui::Screen::mainScreen().bounds().size.height - step->tableView()->frame().origin.y);
}

TEST_F(ReadAlongStepScreenTest, LoadingEndsWithTheRightWordOnAFailureARefusalOrABookWithoutUnits) {
  {
    assign->setUnits(kReadAlongBook, rt::Json::array());
    auto step = openStep(0);
    ASSERT_NE(step, nullptr);
    // A book without units never gets as far as a words request, so the wait is on the units
    // request instead.
    waitForRequests(TeacherAssignRoutes::kUnitsPath, 1);
    ASSERT_TRUE(pumpUntil([&] { return !step->myIndicatorView()->isAnimating(); }));
    EXPECT_EQ(alertText(), "没有找到相应的单元");
    EXPECT_TRUE(step->sectionTitleArray().empty());
    EXPECT_FALSE(step->myIndicatorView()->isAnimating());
    closeAlerts();
    // The first step must leave the navigation stack before the second is opened from the shelf.
    step->goBack();
    navigation->popToRootViewControllerAnimated(false);
  }
  assign->setUnits(kReadAlongBook, rt::Json::array({{{"unitId", 11}, {"unitName", "Unit 1"}}}));
  // The book has a unit again, so loading gets past the units and breaks at the words request.
  server->faults().inject(backend::HttpFault::ResetConnection, TeacherAssignRoutes::kWordsPath, 1);
  auto step = openStep(0);
  ASSERT_NE(step, nullptr);
  waitForRequests(TeacherAssignRoutes::kWordsPath, 1);
  ASSERT_TRUE(pumpUntil([&] { return !step->myIndicatorView()->isAnimating(); }));
  // The wording belongs to the network error and is not fixed here; it just must not be empty.
  EXPECT_FALSE(alertText().empty()) << "a failed request names its error";
  EXPECT_TRUE(step->view()->isUserInteractionEnabled());
  EXPECT_FALSE(step->myIndicatorView()->isAnimating());
  // Paragraphs are asked for after the words have come, so a failure there ends the loading
  // without a further request.
  EXPECT_EQ(server->log().entriesFor(TeacherAssignRoutes::kParagraphsPath).size(), 0u);
}

TEST(ReadAlongStepKeyboardTest, AnEditedValueScrollsAboveTheKeyboardByItsPlace) {
  struct Case {
    int sections;
    bool wordSection, paragraphs;
    int section, row;
    std::optional<double> offset;  // on a 568-point screen
  };
  // No offset means the table stays where it is, as the field is already clear of the keyboard.
  // The same row can need a scroll or not depending on the sections above it: row 3 of section 0
  // scrolls by 50 in a single section and by 130 among three.
  for (const Case& c : std::vector<Case>{{1, false, true, 0, 3, 50.0},
                                         {1, false, true, 0, 2, std::nullopt},
                                         {1, true, false, 0, 1, std::nullopt},
                                         {3, false, true, 0, 1, std::nullopt},
                                         {3, false, true, 0, 3, 130.0},
                                         {3, false, true, 2, 1, 490.0},
                                         {3, true, true, 0, 1, std::nullopt},
                                         {3, true, true, 2, 3, 550.0}}) {
    EXPECT_EQ(SVKETDisposeHomeWorkDetailVC::editingOffset(c.sections, c.wordSection, c.paragraphs, c.section, c.row, 568),
              c.offset)
        << c.sections << " sections, " << c.section << "." << c.row;
  }
  // A taller screen scrolls less by the difference.
  EXPECT_EQ(SVKETDisposeHomeWorkDetailVC::editingOffset(3, true, true, 1, 1, 667), 90.0 - 99);
}

}  // namespace teacher_assign_test
