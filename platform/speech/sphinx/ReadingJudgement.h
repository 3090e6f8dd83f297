#pragma once

// ReadingJudgement: the scores of one reading from its two decodings: the
// alignment of the reference's phones (every word in order, each in one of
// its pronunciations, optional silence around each) and the free phone loop
// (the best reading of any sounds). Each aligned phone's goodness is how far
// its acoustic score per frame falls below the loop's over the same frames:
// a phone that was said stays near the loop, a phone where another was said
// falls far below it. A word scores the mean goodness of its phones, longer
// phones weighing more (0 to 10), so a word whose sounds fit another word
// better scores low. Speech the alignment could only call silence (words
// said beyond the text) lowers every score by the cube of its share of the
// reading. A text of one word scores its word, or 0 below the mark of a word
// read or when a third or more of the speech heard lies outside the word
// (music, another language, a longer reading); a longer text scores the mean
// of its words times the fourth power of the share of its words that were
// read, a word counting as read in part between a middling and a clear
// goodness: a word missing, or another said in its place, lowers it in
// proportion, and more than its own place in the mean.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace speech {

// One segment of a decoding: a phone word ("+ah+", "+sil+"), its frames and
// acoustic score.
struct PhoneSegment {
  std::string phone;
  int first = 0;
  int last = 0;
  int32_t ascr = 0;
  int frames() const { return last - first + 1; }
};

// A word's pronunciations, each as its phone words in order.
using Pronunciations = std::vector<std::vector<std::string>>;

inline constexpr const char* kSilencePhone = "+sil+";

// The evaluator's result JSON (SpeechEvaluator.h): every reference word in
// order, with "sil" entries where the alignment put silence between them.
// Without an alignment (no speech heard), every word and the text score 0.
rt::Json judgeReading(const std::vector<std::string>& words, const std::vector<Pronunciations>& prons,
                      const std::vector<bool>& loud, const std::vector<PhoneSegment>& aligned,
                      const std::vector<PhoneSegment>& loop);

}  // namespace speech
