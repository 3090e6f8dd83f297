/*
 * Holds the arithmetic of a word exercise: time limits, the score of a reading, its feedback sound
 * and the mean. scoreOfResult takes the first entry found by SVKESHHGJSONParse and scales it from
 * ten to a hundred. It shares clamped with soundOf and meanOf, so they agree on the range.
 */
#include "english/readaloud/WordReadAloudScoring.h"

#include <algorithm>
#include <cmath>

#include "english/readaloud/SVKESHHGJSONParse.h"

long long WordReadAloudScoring::roundedUp(double score) {
  // Keeps the cast within the range of long long, beyond which it would be undefined. 84.2 gives
  // 85.
  constexpr double kBound = 1e15;
  return static_cast<long long>(std::ceil(std::clamp(score, -kBound, kBound)));
}

std::string WordReadAloudScoring::referenceText(const std::string& words) {
  std::string text = words;
  std::replace(text.begin(), text.end(), '-', ' ');
  return text;
}

int WordReadAloudScoring::readingSeconds(double referenceSeconds) {
  // The cast drops the fraction: 2.7 s gives 5, and a negative length counts as 0 and gives 3.
  return static_cast<int>(std::max(referenceSeconds, 0.0) + 3);
}

int WordReadAloudScoring::plainRecordingSeconds(double referenceSeconds) {
  const double d = std::max(referenceSeconds, 0.0);
  // 9.9 s gives 11 and 10 s gives 13.
  return static_cast<int>(d + (d >= 10 ? 3 : 2));
}

double WordReadAloudScoring::scoreOfResult(const std::string& resultText) {
  const rt::Json entries = SVKESHHGJSONParse::JSONParseWithDictionary(
      SVKESHHGJSONParse::dictionaryFromResultText(resultText));
  if (!entries.is_array() || entries.empty() || !entries[0].is_object()) return 0;
  const auto score = entries[0].find("score");
  if (score == entries[0].end() || !score->is_number()) return 0;
  return clamped(score->get<double>() * 10);
}

double WordReadAloudScoring::clamped(double score) {
  // NaN is tested first, because the comparisons in std::clamp would let it through.
  return std::isnan(score) ? 0 : std::clamp(score, 0.0, 100.0);
}

const char* WordReadAloudScoring::soundOf(double score) {
  const double s = clamped(score);
  // Judged before rounding: 84.5 is still "good_job", though roundedUp shows it as 85. Exactly 60
  // and 85 belong to the higher verdict.
  return s < 60 ? "you_can_do_better" : s < 85 ? "good_job" : "excellent";
}

double WordReadAloudScoring::meanOf(const std::vector<std::optional<double>>& scores) {
  double sum = 0;
  int counted = 0;
  for (const auto& score : scores) {
    // Left out of the divisor too: 80, nullopt and 90 give 85.
    if (!score) continue;
    sum += clamped(*score);
    ++counted;
  }
  return counted ? sum / counted : 0;
}
