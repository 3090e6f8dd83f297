/*
 * Checks the arithmetic and the form behind handing in a word reading exercise. The first test
 * covers recording times, the score taken from an evaluation result and the sound chosen for it.
 * The second builds the form from per-word records and reads totals, recordings and the nested
 * details back out of it. The last covers the address under which an uploaded recording is heard.
 */
#include "english/readaloud/WordReadAloudSubmission.h"

#include <gtest/gtest.h>

#include "english/readaloud/ReadAloudSettings.h"
#include "english/readaloud/WordReadAloudScoring.h"
#include "platform/runtime/core/Json.h"
#include "platform/speech/ScriptedSpeechEvaluator.h"

namespace {

TEST(WordReadAloudScoringTest, ReadingTimesScoresAndSoundsFollowTheBands) {
  EXPECT_EQ(WordReadAloudScoring::referenceText("ice-cream"), "ice cream");
  // The plain time is one second below the reading time in the first three rows, but at 12.5 both
  // are 15, so neither can be derived from the other by a fixed difference.
  struct Time {
    double reference;
    int reading;
    int plain;
  } times[] = {{1.6, 4, 3}, {0, 3, 2}, {9.9, 12, 11}, {12.5, 15, 15}};
  for (const auto& t : times) {
    EXPECT_EQ(WordReadAloudScoring::readingSeconds(t.reference), t.reading) << t.reference;
    EXPECT_EQ(WordReadAloudScoring::plainRecordingSeconds(t.reference), t.plain) << t.reference;
  }
  // Scores are ten times the word score, held within 0 and 100: 13 gives 100 and -2 gives 0. The
  // bounds 85 and 60 belong to the better band, so 84.9 still earns "good_job".
  struct Score {
    double wordScore;
    double score;
    const char* sound;
  } scores[] = {{8.5, 85, "excellent"}, {3.9, 39, "you_can_do_better"},
                {6, 60, "good_job"},    {8.49, 84.9, "good_job"},
                {13, 100, "excellent"}, {-2, 0, "you_can_do_better"}};
  for (const auto& c : scores) {
    // The silence entry with score 0 must not count. Averaged in, a word score of 8.5 would give
    // 42.5 instead of 85.
    const auto text = speech::ScriptedSpeechEvaluator::resultText(c.wordScore * 10,
                                                                  {{"sil", 0}, {"w", c.wordScore}});
    EXPECT_NEAR(WordReadAloudScoring::scoreOfResult(text), c.score, 1e-4)
        << c.wordScore;  // word scores are floats
    // The sound is looked up from the table's score, not the computed one, so float error cannot
    // push 85 below its bound.
    EXPECT_STREQ(WordReadAloudScoring::soundOf(c.score), c.sound) << c.score;
  }
  EXPECT_EQ(WordReadAloudScoring::scoreOfResult("not json"), 0);
  EXPECT_EQ(
      WordReadAloudScoring::scoreOfResult(speech::ScriptedSpeechEvaluator::resultText(90, {})), 0)
      << "no evaluated word scores nothing";
}

TEST(WordReadAloudSubmissionTest, TheFormCarriesMeanTimesAndRecordingsPerWord) {
  const WordReadAloudSubmissionInputs inputs{12, "韩梅梅", "2026-12-20 18:00:00", 345, 67, 3};
  // The four words cover a normal upload, one without a recording, one marked "error" and one
  // without a score.
  const auto fields = WordReadAloudSubmission::formFields(inputs, {{1, 80.0, 12, "http://a/1.mp3"},
                                                                   {2, 90.0, 30, ""},
                                                                   {3, 55.0, 0, "error"},
                                                                   {4, std::nullopt, 5, ""}});
  const char* order[] = {"uid",     "userName", "endtime",  "wordcount", "detId",  "workid",
                         "wordnum", "allScore", "usertime", "videofile", "details"};
  // This must hold before the loop, which indexes `order` by the number of fields. The order
  // itself also matters further down, where position 7 is read as "allScore".
  ASSERT_EQ(fields.size(), std::size(order));
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].first, order[i]);
  auto value = [&](const std::string& key) {
    for (const auto& [k, v] : fields) {
      if (k == key) return v;
    }
    // A missing field gives "?", so it cannot be mistaken for a field that is present but empty.
    return std::string("?");
  };
  EXPECT_EQ(value("allScore"), "75") << "(80 + 90 + 55) / 3; a word without a score does not count";
  // Seconds become milliseconds, and the word without a score still counts its time: 12 + 30 + 0 +
  // 5 = 47 seconds.
  EXPECT_EQ(value("usertime"), "47000");
  EXPECT_EQ(value("wordcount"), "4");
  EXPECT_EQ(value("videofile"), "http://a/1.mp3|error")
      << "never uploaded: left out; \"error\": kept";
  // The details travel as JSON text inside one form field, and the numbers in them are strings.
  const auto details = rt::Json::parse(value("details"));
  ASSERT_EQ(details.size(), 4u);
  EXPECT_EQ(
      details[0],
      rt::Json(
          {{"Wid", "1"}, {"Record", "6"}, {"Usetime", "12000"}, {"Videofile", "http://a/1.mp3"}}));
  EXPECT_EQ(details[1]["Usetime"], "30000");
  // The second word has no recording. The joined list above leaves it out, but its details row
  // stays and says "error".
  EXPECT_EQ(details[1]["Videofile"], "error");

  const auto close =
      WordReadAloudSubmission::formFields(inputs, {{1, 59.5, 0, ""}, {2, 60.0, 0, ""}});
  EXPECT_EQ(close[7].second, "59") << "59.75 truncated";
  // Without words there is no mean to take, so the total must be 0 and not the result of a
  // division by zero.
  EXPECT_EQ(WordReadAloudSubmission::formFields(inputs, {})[7].second, "0");
}

TEST(WordReadAloudSubmissionTest, AnUploadedRecordingIsHeardOnTheAudioHost) {
  // The audio host is given with a path, yet the address keeps just its scheme, host and port. The
  // file host takes no part in it.
  ReadAloudSettings::setAudioHosts("http://files.test/kelpa",
                                   "http://audio.test:8081/redoziruziz/");
  EXPECT_EQ(ReadAloudSettings::spokenWorkURL("abc"),
            "http://audio.test:8081/listener_spoken_work/abc.mp3");
  EXPECT_EQ(ReadAloudSettings::spokenWorkURL("kelpa/1/abc.mp3"),
            "http://audio.test:8081/listener_spoken_work/kelpa/1/abc.mp3")
      << "a name with its extension keeps it once";
  // These hosts are static settings shared by the whole process, so they are reset before other
  // tests run.
  ReadAloudSettings::setAudioHosts("", "");
}

}  // namespace
