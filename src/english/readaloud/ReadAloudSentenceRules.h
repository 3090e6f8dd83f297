#pragma once

// ReadAloudSentenceRules: how a sentence of a paragraph is read: the text
// handed to the evaluator (punctuation, full-width marks included, and digits
// each become one blank) and how long its recording may run, from the
// duration of its reference audio. Pure functions.

#include <optional>
#include <string>

class ReadAloudSentenceRules {
 public:
  // The reference text for the evaluator; one blank per removed character.
  static std::string validateTheText(const std::string& sentence);

  // Whole seconds of recording after the reference audio played
  // (follow-reading): D + D/3 from 10 s on, else 1.5 D + 1, rounded up.
  static int followRecordingSeconds(std::optional<double> referenceSeconds);
  // Whole seconds of recording for read-through and recitation, from the
  // stored reference audio: D + D/3 from 10 s on, else 1.5 D rounded up and
  // at least 2; 4 without a stored audio.
  static int recordRecordingSeconds(std::optional<double> referenceSeconds);

  // Without audio, or with a duration that is not a positive number (an
  // undecodable file), recordings run this long.
  static constexpr int kSecondsWithoutAudio = 4;
};
