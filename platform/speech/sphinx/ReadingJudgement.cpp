#include "platform/speech/sphinx/ReadingJudgement.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace speech {

namespace {

// Per frame, how far an aligned phone's acoustic score may fall below the
// loop's and still count as well said (kGoodGap: goodness 0.9, rising to 1
// where the phone is the loop's own), and where it counts as another sound
// (kFloorGap: goodness 0). These and the marks below were tuned on four of
// the voices of the scoring table in tests/data/speech and checked on the
// other four.
constexpr double kGoodGap = -35.0;
constexpr double kFloorGap = -110.0;
constexpr double kWellSaid = 0.9;
// A text of one word scores its goodness if it reaches kReadWord, else 0.
// In a longer text, a word counts as read in part from kPartlyRead and in
// full from kFullyRead, so that one word read as another (which keeps some
// of its sounds) costs the total more than its place in the mean.
constexpr double kReadWord = 0.45;
constexpr double kPartlyRead = 0.7;
constexpr double kFullyRead = 0.9;
// A phone weighs in its word by its length to this power: a long vowel
// holds more of the word's evidence than a stop's few frames, though not in
// full proportion (a slow reading stretches its vowels most).
constexpr double kLengthWeight = 0.75;
// Loud frames the alignment calls silence that are forgiven (breaths,
// releases, a slow reading's long fading vowels).
constexpr int kForgivenLoud = 60;
// A text of one word scores 0 when this share of the speech heard or more
// lies outside the word: the word was not what was read, though some of its
// sounds were found (a right reading leaves under a fifth outside it, music
// and speech in another language two fifths or more).
constexpr double kMostOutsideOneWord = 1.0 / 3;

double goodness(double gapPerFrame) {
  if (gapPerFrame >= kGoodGap) return std::min(1.0, kWellSaid + (1 - kWellSaid) * (gapPerFrame - kGoodGap) / -kGoodGap);
  return kWellSaid * std::clamp((gapPerFrame - kFloorGap) / (kGoodGap - kFloorGap), 0.0, 1.0);
}

// How much of a word of a longer text was read, from its goodness.
double readShare(double g) { return std::clamp((g - kPartlyRead) / (kFullyRead - kPartlyRead), 0.0, 1.0); }

// Splits the aligned phones (silences left out) into the reference words:
// for each word, the index of its first phone and its pronunciation's
// length, or nothing where the alignment skipped it. Empty when the phones
// do not follow the words.
struct WordSpan {
  std::optional<std::size_t> first;
  std::size_t length = 0;
};

bool split(const std::vector<Pronunciations>& prons, const std::vector<const PhoneSegment*>& phones, std::size_t word,
           std::size_t at, std::vector<WordSpan>& spans) {
  if (word == prons.size()) return at == phones.size();
  for (const auto& pron : prons[word]) {
    if (at + pron.size() > phones.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < pron.size() && same; ++i) same = phones[at + i]->phone == pron[i];
    if (!same) continue;
    spans[word] = {at, pron.size()};
    if (split(prons, phones, word + 1, at + pron.size(), spans)) return true;
  }
  spans[word] = {};
  return split(prons, phones, word + 1, at, spans);
}

}  // namespace

rt::Json judgeReading(const std::vector<std::string>& words, const std::vector<Pronunciations>& prons,
                      const std::vector<bool>& loud, const std::vector<PhoneSegment>& aligned,
                      const std::vector<PhoneSegment>& loop) {
  // The loop's acoustic score per frame, each of its segments spread evenly
  // over its frames.
  std::vector<double> loopFrame;
  for (const auto& seg : loop) {
    if (static_cast<std::size_t>(seg.last) >= loopFrame.size()) loopFrame.resize(static_cast<std::size_t>(seg.last) + 1);
    for (int t = seg.first; t <= seg.last; ++t)
      loopFrame[static_cast<std::size_t>(t)] = static_cast<double>(seg.ascr) / seg.frames();
  }
  auto gapPerFrame = [&](const PhoneSegment& seg) {
    double competing = 0;
    for (int t = seg.first; t <= seg.last; ++t)
      if (static_cast<std::size_t>(t) < loopFrame.size()) competing += loopFrame[static_cast<std::size_t>(t)];
    return (static_cast<double>(seg.ascr) - competing) / seg.frames();
  };
  auto isLoud = [&](int t) { return static_cast<std::size_t>(t) < loud.size() && loud[static_cast<std::size_t>(t)]; };

  std::vector<const PhoneSegment*> phones;
  int loudSilence = 0, loudFrames = 0;
  for (const auto& seg : aligned) {
    for (int t = seg.first; t <= seg.last; ++t) {
      loudFrames += isLoud(t);
      if (seg.phone == kSilencePhone) loudSilence += isLoud(t);
    }
    if (seg.phone != kSilencePhone) phones.push_back(&seg);
  }
  // Speech the alignment could only call silence lowers every score by the
  // cube of the share of the reading it takes: a short word found in a long
  // stretch of other speech keeps little.
  const double extra =
      loudFrames > 0 ? std::max(0, loudSilence - kForgivenLoud) / static_cast<double>(loudFrames) : 0.0;
  const double kept = std::pow(1.0 - extra, 3);
  std::vector<WordSpan> spans(words.size());
  if (!split(prons, phones, 0, 0, spans)) spans.assign(words.size(), {});

  // Each word's goodness, and the "sil" entries where silence lies between
  // the words' phones.
  rt::Json wordList = rt::Json::array();
  double sum = 0, read = 0;
  for (std::size_t w = 0; w < words.size(); ++w) {
    double g = 0;
    if (spans[w].first) {
      const std::size_t first = *spans[w].first;
      if (first > 0 && phones[first]->first > phones[first - 1]->last + 1)
        wordList.push_back({{"text", "sil"}, {"score", 0}});
      double weights = 0;
      for (std::size_t p = first; p < first + spans[w].length; ++p) {
        const double weight = std::pow(phones[p]->frames(), kLengthWeight);
        g += weight * goodness(gapPerFrame(*phones[p]));
        weights += weight;
      }
      g /= weights;
    }
    sum += g;
    // In a longer text a word's mark falls with how little of it was read,
    // so that the word read as another stands out among its neighbours.
    const bool oneWordRead = g >= kReadWord && extra < kMostOutsideOneWord;
    const double share = words.size() == 1 ? (oneWordRead ? 1.0 : 0.0) : readShare(g);
    const double mark = words.size() == 1 ? g : g * (1 + share) / 2;
    read += share;
    wordList.push_back({{"text", words[w]}, {"score", std::round(mark * kept * 100.0) / 10.0}});
  }
  // The share of words read counts four times over: a word missing or
  // wrong costs the total more than its own place in the mean, as a teacher
  // would mark it.
  double total = 0;
  if (!phones.empty()) {
    const double share = read / static_cast<double>(words.size());
    total = sum / static_cast<double>(words.size()) * std::pow(share, 4) * kept;
  }
  rt::Json line = {{"score", std::round(total * 1000.0) / 10.0}, {"words", std::move(wordList)}};
  return rt::Json{{"lines", rt::Json::array({std::move(line)})}};
}

}  // namespace speech
