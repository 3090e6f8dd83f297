/*
 * Checks the average scores shown for a mock exam and the test for a late paper. Scores are cut to
 * whole points before they are averaged over the submitted pupils, and lateness compares
 * createTime with the work's endTime.
 */
#include "english/teacher/review/MockExamAverages.h"

#include <gtest/gtest.h>

namespace mock_exam_averages_test {

TEST(MockExamAverages, OnlySubmittedPupilsCountByTheirWholePoints) {
  struct Case {
    const char* name;
    rt::Json pupils;
    std::string objective;
    std::string subjective;
  };
  // Status 1 and 2 count, 0 does not. The 8.5 counts as 8, so 10 + 9 + 8 over 3 gives 9.0. The
  // text "15" counts as a number: 51 over 3 gives 17.0. With nobody to count, the average is 0.0
  // and nothing is divided by zero.
  const Case cases[] = {
      {"three submitted, one not",
       rt::Json::array({{{"status", 1}, {"objectiveQuesScore", 10}, {"subjectiveQuesScore", 20}},
                        {{"status", 1}, {"objectiveQuesScore", 9}, {"subjectiveQuesScore", "15"}},
                        {{"status", 2}, {"objectiveQuesScore", 8.5}, {"subjectiveQuesScore", 16}},
                        {{"status", 0}, {"objectiveQuesScore", 100}, {"subjectiveQuesScore", 100}}}),
       "客观平均9.0分", "主观平均17.0分"},
      {"nobody submitted", rt::Json::array({{{"status", 0}, {"objectiveQuesScore", 5}}}), "客观平均0.0分",
       "主观平均0.0分"},
      {"no list", rt::Json(nullptr), "客观平均0.0分", "主观平均0.0分"},
  };
  for (const Case& c : cases) {
    const MockExamAverages averages = MockExamAverages::of(c.pupils);
    EXPECT_EQ(averages.objectiveText(), c.objective) << c.name;
    EXPECT_EQ(averages.subjectiveText(), c.subjective) << c.name;
  }
}

TEST(MockExamAverages, APaperAfterTheDeadlineIsLateInSixtyFourBits) {
  const rt::Json work = {{"endTime", 1717986918400LL}};
  EXPECT_TRUE(MockExamAverages::handedInLate({{"createTime", 1717986918401LL}}, work));
  // A paper handed in exactly at the deadline is still in time; one unit more is late.
  EXPECT_FALSE(MockExamAverages::handedInLate({{"createTime", 1717986918400LL}}, work));
  EXPECT_FALSE(MockExamAverages::handedInLate({{"createTime", 4294967296LL}}, work));
}

}  // namespace mock_exam_averages_test
