#pragma once

// PronunciationScorer: scores a recording of 16-bit mono PCM at 16,000 Hz
// against a reference text, offline, with pocketsphinx and its US English
// model. The recording is aligned with the reference words (in order, all of
// them if it can be, else the words it can) and decoded again with a free
// phone loop, the best reading of any sounds; how far the alignment's
// acoustic score per frame falls below the loop's over the same frames tells
// how well the reference was read. A word scores by its frames (0 to 10); the
// text by all frames of the alignment, its silences included, in proportion
// to the words aligned (0 to 100). A recording without speech scores 0. Each
// recording is scored on its own: nothing carries over from the one before.
// The result is the evaluator's result JSON (see SpeechEvaluator.h),
// silences as "sil" words.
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
