#pragma once

// WordReadAloudScoring: the rules of a word read-aloud exercise that hold
// no state: the text a word is evaluated by, how long a reading records, the
// feedback of a score, and the mean of the words' best scores. A score is
// taken within 0 to 100 before anything is decided by it, so a faulty
// evaluator score still yields a verdict. Pure functions.

#include <optional>
#include <string>
#include <vector>

class WordReadAloudScoring {
 public:
  // "ice-cream" is evaluated as "ice cream".
  static std::string referenceText(const std::string& words);
  // Whole seconds of an evaluated reading: the reference audio's length + 3.
  static int readingSeconds(double referenceSeconds);
  // Whole seconds of a plain recording: + 3 for audio of 10 s or more, else + 2.
  static int plainRecordingSeconds(double referenceSeconds);
  // The reading's score (0 to 100) from the evaluator's result text: the
  // first evaluated word's score times ten; 0 for text without one.
  static double scoreOfResult(const std::string& resultText);
  static double clamped(double score);
  // A score rounded up to a whole number, as the screens show it; a score
  // from a row beyond any whole number shows as the bound (1e15).
  static long long roundedUp(double score);
  // The feedback sound's resource name for a score.
  static const char* soundOf(double score);
  // The mean of the scores that count (nullopt entries do not); 0 without any.
  static double meanOf(const std::vector<std::optional<double>>& scores);
};
