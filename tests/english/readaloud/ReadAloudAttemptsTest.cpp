/*
 * Checks how a scored reading becomes a verdict and how finished attempts are ranked. judge()
 * fills the score, path and time lists of the running attempt, skip() enters a sentence that was
 * not read, and endAttempt() turns the lists into a record and leaves them empty. Records stand by
 * average, best first, while their file names keep the number of the attempt that made them.
 */
#include "english/readaloud/ReadAloudAttempts.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadAloudAttemptsTest, VerdictsAndWhatEachSentenceEnters) {
  struct Case {
    double score;
    int readCount;
    double preScore;
    const char* sound;
    int situation;
    const char* scoreText;  // nullptr: nothing entered
    const char* file;
  } cases[] = {
      {59.5, 0, 0, "let_try_again", 1, nullptr, nullptr},
      {59.5, 1, 30, "you_can_do_better", 2, "60", "0_1_4.mp3"},
      {20, 1, 45.2, "you_can_do_better", 2, "46", "0_0_4.mp3"},  // the first try was better
      {60, 0, 0, "good_job", 3, "60", "0_0_4.mp3"},
      {84.2, 1, 0, "good_job", 3, "85", "0_1_4.mp3"},
      {85, 1, 0, "excellent", 4, "85", "0_1_4.mp3"},
      {130, 1, 0, "excellent", 4, "100", "0_1_4.mp3"},  // out of range: the bound
      {-5, 1, 0, "you_can_do_better", 2, "0", "0_1_4.mp3"},
  };
  for (const auto& c : cases) {
    // A fresh object per case keeps the attempt number at 0, the first part of the expected file
    // names; the try and the sentence follow.
    ReadAloudAttempts attempts("/oral");
    // The verdict follows the raw score but the entered text is rounded up: 84.2 is still
    // good_job, yet is entered as 85.
    auto verdict = attempts.judge(c.score, c.readCount, 4, c.preScore, 7);
    EXPECT_EQ(verdict.sound, c.sound) << c.score;
    EXPECT_EQ(verdict.situation, c.situation) << c.score;
    EXPECT_EQ(verdict.entered, c.scoreText != nullptr) << c.score;
    if (c.scoreText) {
      EXPECT_EQ(attempts.scoreArray(), std::vector<std::string>{c.scoreText}) << c.score;
      EXPECT_EQ(attempts.pathArray(), std::vector<std::string>{std::string("/oral/") + c.file}) << c.score;
      EXPECT_EQ(attempts.timeArray(), std::vector<long>{7}) << c.score;
    } else {
      EXPECT_TRUE(attempts.scoreArray().empty());
    }
  }
}

TEST(ReadAloudAttemptsTest, RecordsGoBestFirstAndEachAttemptKeepsItsOwnFiles) {
  ReadAloudAttempts attempts("/oral");
  attempts.judge(90, 1, 0, 0, 3);
  attempts.judge(71, 1, 1, 0, 4);
  auto first = attempts.endAttempt();
  // (90 + 71) / 2 = 80.5, rounded up to 81.
  EXPECT_EQ(first["averageScoreNum"], 81.0);
  EXPECT_TRUE(attempts.scoreArray().empty());

  attempts.judge(50, 1, 0, 0, 2);
  attempts.skip();
  // The skipped sentence counts as 0, so the running attempt stands at (50 + 0) / 2, whatever was
  // recorded before.
  EXPECT_DOUBLE_EQ(attempts.resultMaxScore(), 25.0);
  attempts.endAttempt();

  attempts.judge(81, 1, 0, 0, 2);
  attempts.judge(80.2, 1, 1, 0, 2);
  attempts.endAttempt();

  const auto& records = attempts.resultArray();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["pathArray"][0], "/oral/0_1_0.mp3") << "the best attempt keeps the first attempt's files";
  EXPECT_EQ(records[1]["pathArray"][0], "/oral/2_1_0.mp3") << "equal averages keep their order";
  EXPECT_EQ(records[2]["pathArray"], (rt::Json{"/oral/1_1_0.mp3", "error"}));
  EXPECT_EQ(records[2]["scoreArray"], (rt::Json{"50", "0"}));
  EXPECT_EQ(attempts.readNum(), 3);
  EXPECT_DOUBLE_EQ(attempts.maxAverageScore(), 81.0);

  attempts.resetRound();
  EXPECT_TRUE(attempts.resultArray().empty());
  // A new round numbers its attempts from 0 again, though three were made before.
  EXPECT_EQ(attempts.recordingPath(1, 2), std::filesystem::path("/oral/0_1_2.mp3"));
}

}  // namespace
