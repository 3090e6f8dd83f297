#pragma once

// PronunciationScorer: scores a recording of 16-bit mono PCM at 16,000 Hz
// against a reference text, offline, with pocketsphinx and its US English
// model. The reading is first found in the recording (FoundReading: silence
// and steady noise around it cut, so the window's length does not count).
// Its phones are aligned with the reference's (all words in order if they
// can be, else the words they can) and the reading is decoded again with a
// free phone loop, the best reading of any sounds; each aligned phone is
// weighed against the loop over the same frames (ReadingJudgement). A word
// scores by its phones (0 to 10), so a word whose sounds fit another word
// better scores low; the text by its words, lowered in proportion by words
// missing or wrong and by speech beyond the text (0 to 100). A recording
// without speech scores 0. Each recording is scored on its own: nothing
// carries over from the one before. The result is the evaluator's result
// JSON (see SpeechEvaluator.h), every reference word in order, silences
// between them as "sil" words.
//
// pocketsphinx lives in a module of its own (ScoringModule.h, SphinxScorer),
// loaded with dlopen for the first recording scored and kept for the process,
// as are its decoders. Thread-safe: up to kDecoders recordings are scored at
// once, each with its own decoder. Failures are Status values whose domain is
// one of the evaluator's error domains: an empty text, a text too long, a
// word the dictionary lacks, a recording too long, a model (or the module)
// that cannot be loaded.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/core/UntilExit.h"

namespace speech {

class PronunciationScorer {
 public:
  static constexpr int kSampleRate = 16000;
  static constexpr std::size_t kMaxWords = 64;
  static constexpr std::size_t kMaxTextBytes = 1024;
  static constexpr int kMaxSeconds = 60;
  static constexpr std::size_t kDecoders = 2;

  static PronunciationScorer& shared();

  // The reference words as the scorer reads them: split at white space,
  // punctuation trimmed from either end (an apostrophe inside stays).
  static std::vector<std::string> referenceWords(const std::string& text);

  // The US English model's folder, and whether the model is present on this machine.
  static std::filesystem::path modelRoot();
  static bool modelInstalled();

  rt::Result<rt::Json> score(const std::vector<int16_t>& pcm, const std::string& text);

 private:
  friend PronunciationScorer& rt::untilExit<PronunciationScorer>();
  PronunciationScorer() = default;
};

}  // namespace speech
