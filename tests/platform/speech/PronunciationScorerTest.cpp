/*
 * Scores synthesised readings against a reference text and checks how the scores relate, since
 * exact values depend on the voice and the model. Samples are 16,000 Hz mono 16-bit, made by
 * espeak-ng or computed in the test, and go to the one shared PronunciationScorer. Its JSON result
 * holds a line with a score up to 100 and words with scores up to 10, where "sil" entries mark
 * silence. Tests on the fixture are skipped when the model or espeak-ng is not installed.
 */
#include "platform/speech/PronunciationScorer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/speech/SpeechEvaluator.h"
#include "tests/platform/speech/EspeakReading.h"

namespace {

using speech::PronunciationScorer;
using speech_testing::reading;

// Reads the first line's score, so the result must be a successful one with at least one line.
double sentenceScore(const rt::Json& result) { return result["lines"][0]["score"].get<double>(); }

class PronunciationScorerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PronunciationScorer::modelInstalled()) GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    if (!speech_testing::espeakInstalled()) GTEST_SKIP() << "espeak-ng is not installed";
  }

  // A failed call is recorded and gives -1, below the valid range, so the caller can go on. ASSERT
  // cannot be used here because it returns without a value.
  double score(const std::vector<int16_t>& pcm, const std::string& text) {
    auto result = PronunciationScorer::shared().score(pcm, text);
    EXPECT_TRUE(result.ok()) << result.status().toString();
    return result.ok() ? sentenceScore(result.value()) : -1;
  }
};

// Both sentences of a case are read by the same voice, so the gap between their scores comes from
// the words and not from the speaker.
struct ReadingCase {
  const char* reference;
  const char* otherWords;
  const char* voice;
};

TEST_F(PronunciationScorerTest, AReadingOfTheTextScoresClearlyAboveOtherWordsAndSilenceLowest) {
  const ReadingCase cases[] = {
      {"I like to read books every morning", "the weather was cold and windy yesterday", "en-us"},
      {"My sister plays the piano after school", "sunny days are warm and bright", "en-us+f3"},
      {"We went to the park on Sunday", "please open the window for me", "en"},
  };
  // Two seconds of silence at 16,000 samples a second.
  const std::vector<int16_t> silence(16000 * 2, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    const double right = score(reading(c.reference, c.voice), c.reference);
    const double wrong = score(reading(c.otherWords, c.voice), c.reference);
    const double quiet = score(silence, c.reference);
    EXPECT_GE(right, 50.0);
    EXPECT_GE(right - wrong, 30.0) << "right " << right << ", other words " << wrong;
    // The small margin allows a tie, as other words may score 0 just like silence.
    EXPECT_LT(quiet, wrong + 0.001);
    EXPECT_EQ(quiet, 0.0);
  }
}

TEST_F(PronunciationScorerTest, AWordMissingOrChangedLowersTheTotalAndItsOwnMark) {
  const std::string text = "Good night, mum and dad.";
  // Reads out the given words but scores them against the unchanged text, then returns the total
  // and the marks by word. The map is keyed by spelling, so the words of the text must all differ.
  // The failure value has to be -1.0 and not -1, because both returns must have the same pair
  // type.
  auto marks = [&](const std::string& read) {
    auto result = PronunciationScorer::shared().score(reading(read, "en-us", 120), text);
    EXPECT_TRUE(result.ok()) << result.status().toString();
    std::map<std::string, double> words;
    if (!result.ok()) return std::make_pair(-1.0, words);
    for (const auto& w : result.value()["lines"][0]["words"])
      if (w["text"] != "sil") words[w["text"].get<std::string>()] = w["score"].get<double>();
    return std::make_pair(sentenceScore(result.value()), words);
  };
  const auto [right, rightWords] = marks(text);
  const auto [changed, changedWords] = marks("Good morning, mum and dad.");
  const auto [cut, cutWords] = marks("Good night, mum.");
  EXPECT_GE(right, 60.0);
  EXPECT_LE(changed, right - 15) << "one word changed";
  EXPECT_LE(cut, 60.0) << "the last words left out";
  // Every word of the text has its mark, the missing ones too.
  for (const auto* words : {&rightWords, &changedWords, &cutWords}) EXPECT_EQ(words->size(), 5u);
  // "night" keeps its place in the result although "morning" was spoken; the mismatch shows as a
  // mark more than 3 points lower.
  EXPECT_LT(changedWords.at("night"), rightWords.at("night") - 3);
  EXPECT_LT(cutWords.at("dad"), 5.0);
}

TEST_F(PronunciationScorerTest, EachRecordingScoresOnItsOwnWhateverCameBefore) {
  const std::string text = "My sister plays the piano after school";
  const auto right = reading(text, "en-us", 120);
  const auto other = reading("the weather was cold and windy yesterday", "en-us", 120);
  std::vector<int16_t> noise(16000 * 2);  // loud white noise
  // A fixed seed makes the noise the same on each run. The remainder is 0 to 16000, so samples lie
  // between -8000 and 8000.
  uint32_t state = 1;
  for (auto& s : noise) {
    state = state * 1103515245u + 12345u;
    s = static_cast<int16_t>(static_cast<int>((state >> 16) % 16001) - 8000);
  }
  const std::vector<int16_t> loudTone = [] {
    std::vector<int16_t> tone(16000 * 2);
    // 0.2 radians a sample at 16,000 Hz is a tone of about 509 Hz, and a peak of 20000 stays
    // within 16 bits.
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(20000 * std::sin(0.2 * i));
    return tone;
  }();
  const double first = score(right, text);
  EXPECT_GE(first, 60.0);
  // The shared scorer hears a disturbing recording before each repeat. The disturbance's own score
  // does not matter, but the repeat must stay within 2 points of the first, so nothing learned
  // from earlier audio may carry over.
  for (const auto* before : std::initializer_list<const std::vector<int16_t>*>{&noise, &loudTone, &other}) {
    score(*before, text);
    EXPECT_NEAR(score(right, text), first, 2.0);
  }
}

TEST_F(PronunciationScorerTest, WordsComeInSpokenOrderWithTheReferenceSpellingAndScoresInRange) {
  const std::string text = "Tom, likes green apples.";
  auto result = PronunciationScorer::shared().score(reading(text), text);
  ASSERT_TRUE(result.ok()) << result.status().toString();
  const auto& line = result.value()["lines"][0];
  std::vector<std::string> spoken;
  // Silence entries must keep to the 0 to 10 range as well, but are left out of the word order.
  // "Tom," loses its comma and keeps its capital.
  for (const auto& w : line["words"]) {
    const double s = w["score"].get<double>();
    EXPECT_GE(s, 0.0);
    EXPECT_LE(s, 10.0);
    if (w["text"] != "sil") spoken.push_back(w["text"].get<std::string>());
  }
  EXPECT_EQ(spoken, (std::vector<std::string>{"Tom", "likes", "green", "apples"}));
  EXPECT_GE(line["score"].get<double>(), 0.0);
  EXPECT_LE(line["score"].get<double>(), 100.0);
}

TEST_F(PronunciationScorerTest, RefusesWhatItCannotScoreWithTheKitsDomains) {
  const std::vector<int16_t> second(16000, 0);
  std::string longText;
  for (int i = 0; i < 70; ++i) longText += "cat ";
  // Each case has one thing wrong. One second of audio goes with the texts to be refused, and the
  // word "hello" with 61 seconds of audio. A text of punctuation alone counts as empty.
  struct Case {
    std::string text;
    std::vector<int16_t> pcm;
    const char* domain;
  } cases[] = {
      {"", second, speech::kErrorTextEmpty},
      {" ,. ! ", second, speech::kErrorTextEmpty},
      {"I like qzxvbnq", second, speech::kErrorNotInDictionary},
      {longText, second, speech::kErrorTextTooLong},
      {"hello", std::vector<int16_t>(16000 * 61, 0), speech::kErrorSpeechTooLong},
  };
  for (const auto& c : cases) {
    auto result = PronunciationScorer::shared().score(c.pcm, c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.status().domain(), c.domain) << c.text;
  }
}

// Uses no fixture, so it runs without the model or espeak-ng. The apostrophe inside "don't" stays,
// while the quotes around "stop" go.
TEST(PronunciationScorerWordsTest, ReferenceWordsLoseOuterPunctuationOnly) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"  Hello,  world! ", {"Hello", "world"}},
      {"don't \"stop\"", {"don't", "stop"}},
      {"- , .", {}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(PronunciationScorer::referenceWords(text), words) << text;
}

}  // namespace
