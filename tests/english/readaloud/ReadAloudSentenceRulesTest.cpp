#include "english/readaloud/ReadAloudSentenceRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ReadAloudSentenceRulesTest, PunctuationAndDigitsBecomeOneBlankEach) {
  const struct {
    const char* sentence;
    const char* text;
  } cases[] = {
      {"Hello, world.", "Hello  world "},
      {"I'm 12 years old!", "I'm    years old "},  // the apostrophe stays
      {"Tom：“Hi！”", "Tom “Hi  "},                  // only the closing quote is in the set
      {"Wait……now——go", "Wait  now  go"},
      {"（a）《b》", " a  b "},
      {"", ""},
      {"é ü", "é ü"},  // other letters of several bytes stay whole
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAloudSentenceRules::validateTheText(c.sentence), c.text) << c.sentence;
}

TEST(ReadAloudSentenceRulesTest, RecordingTimeFollowsTheReferenceAudio) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::optional<double> seconds;
    int follow;
    int record;
  } cases[] = {
      {2.0, 4, 3},     {0.5, 2, 2},  // short: 1.5 D + 1 / 1.5 D, at least 2
      {9.9, 16, 15},   {10.0, 14, 14},  // from 10 s on: D + D/3
      {12.3, 17, 17},  {std::nullopt, 4, 4},  // no stored audio
      {0.0, 4, 4},     {-3.0, 4, 4},  {nan, 4, 4},  // an undecodable duration
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAloudSentenceRules::followRecordingSeconds(c.seconds), c.follow) << c.seconds.value_or(-99);
    EXPECT_EQ(ReadAloudSentenceRules::recordRecordingSeconds(c.seconds), c.record) << c.seconds.value_or(-99);
  }
}

}  // namespace
