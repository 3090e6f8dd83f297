/*
 * Checks the answer sheet of a mock exam from its creation to the body that is submitted. A paper
 * is flattened into question groups, forGroups makes one record per question in paper order,
 * choose fills in a tapped answer, and completeForSubmission supplies what is still missing.
 * Positions count through the whole sheet, not within a group, so the spoken question of the
 * second group is at position 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english/exam/ExamAnswerSheet.h"
#include "english/exam/ListeningQuestionGroup.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// The summary id is ten times the question id, so a record shows which question it came from. The
// scores are passed as JSON because a paper may send them as a number or as text.
rt::Json question(int id, const char* answer, rt::Json scores) {
  return {{"id", id}, {"publishQuesSummaryId", id * 10}, {"answer", answer}, {"scores", std::move(scores)},
          {"options", {{"A", "yes"}, {"B", "no"}, {"C", "maybe"}}}};
}

// Part 1 (two choice questions, one scored as a number, one as a string)
// and part 3 (one spoken question).
rt::Json paper() {
  auto section = [](int types, rt::Json questions, rt::Json kind) {
    return rt::Json{{"types", types}, {"topic", "t"},
                    {"listQuesSummary", rt::Json::array({{{"kind", std::move(kind)}, {"listQues", std::move(questions)}}})}};
  };
  return {{"listBookTemplate",
           rt::Json::array({section(1, rt::Json::array({question(1, "B", 2), question(2, "A", "1.5")}), "3"),
                            section(2, rt::Json::array({question(3, "", 0)}), 4)})}};
}

// The first section sends its kind as the text "3" and the second as the number 4; the records
// must hold numbers for both.
TEST(ExamAnswerSheet, RecordsFollowThePaperAndCarryTheGroupKindAsANumber) {
  const auto groups = ListeningQuestionGroup::questionGroupsOfPaper(paper());
  const auto sheet = ExamAnswerSheet::forGroups(groups);
  ASSERT_EQ(sheet.count(), 3u);
  EXPECT_EQ(sheet.records()[0], rt::Json({{"summaryId", 10}, {"publishQuestionID", 1}, {"kind", 3}}));
  EXPECT_EQ(sheet.records()[2], rt::Json({{"summaryId", 30}, {"publishQuestionID", 3}, {"kind", 4}}));
}

TEST(ExamAnswerSheet, TapsScoreChoicesAndTheLastTapWins) {
  const auto groups = ListeningQuestionGroup::questionGroupsOfPaper(paper());
  // The cases below keep pointers to these two questions, so groups has to outlive them.
  const rt::Json& first = groups[0].questionArray[0];
  const rt::Json& second = groups[0].questionArray[1];
  struct Case {
    const char* name;
    std::vector<int> rows;
    std::size_t position;
    const rt::Json* question;
    // These are JSON values because the type counts too: a right tap copies the question's score
    // as sent, 2 or "1.5", while a wrong one stores the text "0".
    rt::Json answer, score, correct;
  };
  const std::vector<Case> cases = {
      {"right tap keeps a number score", {1}, 0, &first, "B", 2, "ture"},
      {"right tap keeps a text score", {0}, 1, &second, "A", "1.5", "ture"},
      {"wrong tap scores the text 0", {2}, 0, &first, "C", "0", "false"},
      {"B then A leaves only A", {1, 0}, 0, &first, "A", "0", "false"},
      {"A then B leaves only B", {0, 1}, 0, &first, "B", 2, "ture"},
      {"a row past C is an empty, wrong answer", {3}, 0, &first, "", "0", "false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh sheet for each case keeps earlier taps out; only the rows of one case follow each
    // other.
    auto sheet = ExamAnswerSheet::forGroups(groups);
    for (int row : c.rows) EXPECT_TRUE(sheet.choose(c.position, row, *c.question, 1));
    const rt::Json& record = sheet.records()[c.position];
    EXPECT_EQ(record["questionAnswer"], c.answer);
    EXPECT_EQ(record["questionScore"], c.score);
    EXPECT_EQ(record["isCorrect"], c.correct);
  }
}

TEST(ExamAnswerSheet, TapsOutsideChoiceGroupsOrPastTheListChangeNothing) {
  const auto groups = ListeningQuestionGroup::questionGroupsOfPaper(paper());
  auto sheet = ExamAnswerSheet::forGroups(groups);
  const rt::Json before = sheet.records();
  // Position 2 is the spoken question, whose section type 2 takes no taps. Position 3 is one past
  // the last record, and the cast of -1 gives the largest size_t, which a check that adds to the
  // position would wrap round.
  EXPECT_FALSE(sheet.choose(2, 0, groups[1].questionArray[0], 2));
  EXPECT_FALSE(sheet.choose(3, 0, groups[0].questionArray[0], 1));
  EXPECT_FALSE(sheet.choose(static_cast<std::size_t>(-1), 0, groups[0].questionArray[0], 1));
  EXPECT_EQ(sheet.records(), before);
}

TEST(ExamAnswerSheet, SubmissionFillsTheUnansweredAndStampsEveryRecord) {
  const auto groups = ListeningQuestionGroup::questionGroupsOfPaper(paper());
  auto sheet = ExamAnswerSheet::forGroups(groups);
  // Only the first question is tapped, so the other two records show what completion fills in by
  // itself.
  sheet.choose(0, 1, groups[0].questionArray[0], 1);
  sheet.completeForSubmission(77);
  const auto body = rt::parseJson(sheet.submissionBody());
  ASSERT_TRUE(body && body->is_array());
  ASSERT_EQ(body->size(), 3u);
  for (const auto& record : *body) {
    EXPECT_EQ(record["fileType"], 3);
    EXPECT_EQ(record["workRecordID"], 77);
    EXPECT_EQ(record["fileUrl"], "");
  }
  EXPECT_EQ((*body)[0]["questionAnswer"], "B");
  EXPECT_EQ((*body)[0]["questionScore"], 2);
  const rt::Json untapped = (*body)[1];
  EXPECT_EQ(untapped["questionAnswer"], "");
  // An unanswered question gets the number 0, unlike a wrong tap, which stores the text "0".
  EXPECT_EQ(untapped["questionScore"], 0);
  EXPECT_EQ(untapped["isCorrect"], "false");

  // A second completion (the retry) keeps what the first filled in.
  sheet.completeForSubmission(77);
  EXPECT_EQ(rt::parseJson(sheet.submissionBody()), body);
}

// The digits on both sides of the underscore are joined, so "2_3.mp3" gives 23 whatever folder it
// is in. A name without that form, such as "a_b.mp3", gives -1.
TEST(ExamAnswerSheet, RecordingNumbersComeFromTheFileName) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"/u/answer/9/5/2_3.mp3", 23}, {"/u/answer/9/5/4_0.mp3", 40}, {"3_4.mp3", 34},
      {"/u/answer/9/5/recording.wav", -1}, {".mp3", -1}, {"/u/a_b.mp3", -1}};
  for (const auto& [path, number] : cases) EXPECT_EQ(ExamAnswerSheet::recordingNumber(path), number) << path;
}

}  // namespace
