#include "platform/speech/sphinx/SphinxScorer.h"

#include <pocketsphinx.h>
#include <sphinxbase/fsg_model.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/speech/SpeechEvaluator.h"

namespace speech {

namespace {

// The model's phones. Each is also a one-phone dictionary word ("+aa+"), a
// spelling no reference word can have, for the free phone loop and for the
// optional silence between the reference words.
constexpr const char* kPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH", "EH", "ER", "EY", "F",
                                   "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M",  "N",  "NG", "OW", "OY", "P",  "R",
                                   "S",  "SH", "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH", "SIL"};
constexpr const char* kSilenceWord = "+sil+";

// Per frame, how far the aligned reading's acoustic score falls below the
// free phone loop's over the same frames: a reading of the reference stays
// near kGoodGap, other words fall past kFloorGap. Measured on espeak-ng
// readings of the scoring table in tests/data/speech.
constexpr double kGoodGap = -15.0;
constexpr double kFloorGap = -75.0;
// Frames quieter than this RMS level hold no speech.
constexpr double kQuietRms = 100.0;
// The faint noise every microphone adds (about -63 dBFS), added to each
// recording: stretches of digital silence, as in gated or synthetic speech,
// otherwise give the model features it never saw and stops read as silence.
constexpr int kNoiseFloor = 40;

std::string lowered(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string phoneWord(const char* phone) { return "+" + lowered(phone) + "+"; }

// "read(2)" names the second pronunciation of "read".
std::string baseWord(const char* word) {
  std::string w = word ? word : "";
  auto paren = w.find('(');
  return paren == std::string::npos || paren == 0 ? w : w.substr(0, paren);
}

// 0 to 1 from a gap per frame.
double goodness(double gap) { return std::clamp((gap - kFloorGap) / (kGoodGap - kFloorGap), 0.0, 1.0); }

// The same noise for every recording, so that a recording always scores the
// same.
std::vector<int16_t> withNoiseFloor(const std::vector<int16_t>& pcm) {
  std::vector<int16_t> out(pcm.size());
  uint32_t state = 12345;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    state = state * 1103515245u + 12345u;
    const int noise = static_cast<int>((state >> 16) % (2 * kNoiseFloor + 1)) - kNoiseFloor;
    out[i] = static_cast<int16_t>(std::clamp(pcm[i] + noise, -32768, 32767));
  }
  return out;
}

// Order-4 linear prediction gain of one frame, in dB: a tone, a few tones
// together or a sweep are predicted almost exactly (over 40 dB here), speech
// never (under 25 dB), noise not at all.
double predictionGain(const int16_t* frame, std::size_t n) {
  constexpr int kOrder = 4;
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i)
    x[i] = frame[i] * (0.54 - 0.46 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1)));
  double r[kOrder + 1] = {};
  for (int k = 0; k <= kOrder; ++k)
    for (std::size_t i = static_cast<std::size_t>(k); i < n; ++i) r[k] += x[i] * x[i - static_cast<std::size_t>(k)];
  if (r[0] <= 0) return 0;
  // Levinson-Durbin: the prediction error left after each order.
  double a[kOrder + 1] = {1}, error = r[0];
  for (int i = 1; i <= kOrder && error > 0; ++i) {
    double acc = r[i];
    for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
    const double k = -acc / error;
    double next[kOrder + 1];
    std::copy(std::begin(a), std::end(a), std::begin(next));
    for (int j = 1; j < i; ++j) next[j] = a[j] + k * a[i - j];
    next[i] = k;
    std::copy(std::begin(next), std::end(next), std::begin(a));
    error *= 1 - k * k;
  }
  return error > 0 ? 10 * std::log10(r[0] / error) : 100;
}

// Whether the recording (with its noise floor) holds speech: some 25 ms
// frames loud enough, and most of them not tonal.
bool holdsSpeech(const std::vector<int16_t>& pcm) {
  constexpr std::size_t kFrame = PronunciationScorer::kSampleRate / 40;
  constexpr std::size_t kStep = PronunciationScorer::kSampleRate / 100;
  constexpr double kTonalGain = 30.0;
  std::size_t loud = 0, tonal = 0;
  for (std::size_t at = 0; at + kFrame <= pcm.size(); at += kStep) {
    double sum = 0;
    for (std::size_t i = at; i < at + kFrame; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    if (std::sqrt(sum / kFrame) < kQuietRms) continue;
    ++loud;
    if (predictionGain(pcm.data() + at, kFrame) > kTonalGain) ++tonal;
  }
  return loud > 0 && tonal * 2 < loud;
}

struct Segment {
  std::string word;
  int first = 0;
  int last = 0;
  int32 ascr = 0;
  int frames() const { return last - first + 1; }
};

}  // namespace

struct SphinxScorer::Decoder {
  ps_decoder_t* ps = nullptr;
  ~Decoder() {
    if (ps) ps_free(ps);
  }

  // Decodes the whole recording with the named search; no segments when the
  // search cannot reach its end. Features are computed afresh each time with
  // the recording's own mean (batch CMN), so nothing of an earlier recording
  // counts.
  std::vector<Segment> decode(const char* search, const std::vector<int16_t>& pcm) {
    std::vector<Segment> segments;
    if (ps_set_search(ps, search) < 0 || ps_start_utt(ps) < 0) return segments;
    ps_process_raw(ps, pcm.data(), pcm.size(), FALSE, TRUE);
    ps_end_utt(ps);
    int32 best = 0;
    if (!ps_get_hyp(ps, &best)) return segments;
    for (ps_seg_t* seg = ps_seg_iter(ps); seg; seg = ps_seg_next(seg)) {
      const char* w = ps_seg_word(seg);
      if (!w) continue;
      Segment s;
      s.word = baseWord(w);
      ps_seg_frames(seg, &s.first, &s.last);
      int32 lscr = 0, lback = 0;
      ps_seg_prob(seg, &s.ascr, &lscr, &lback);
      if (s.first >= 0 && s.last >= s.first) segments.push_back(std::move(s));
    }
    return segments;
  }
};

SphinxScorer::SphinxScorer() = default;
SphinxScorer::~SphinxScorer() = default;

rt::Result<std::unique_ptr<SphinxScorer::Decoder>> SphinxScorer::takeDecoder() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [&] { return !idle_.empty() || made_ < PronunciationScorer::kDecoders; });
  if (!idle_.empty()) {
    auto decoder = std::move(idle_.back());
    idle_.pop_back();
    return decoder;
  }
  ++made_;
  lock.unlock();
  auto made = makeDecoder();
  if (!made.ok()) {
    lock.lock();
    --made_;
    returned_.notify_one();
  }
  return made;
}

void SphinxScorer::giveBack(std::unique_ptr<Decoder> decoder) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(decoder));
  returned_.notify_one();
}

rt::Result<std::unique_ptr<SphinxScorer::Decoder>> SphinxScorer::makeDecoder() {
  if (!PronunciationScorer::modelInstalled()) return evaluationError(kErrorServer);
  const std::string hmm = (PronunciationScorer::modelRoot() / "en-us").string();
  const std::string dict = (PronunciationScorer::modelRoot() / "cmudict-en-us.dict").string();
  // Every senone is computed each frame, so that any path's acoustic score is
  // relative to the same best per frame and the alignment and the phone loop
  // compare. No noise removal, voice detection or dither: those keep state
  // from one recording to the next or vary between runs. Grammar weights,
  // word and phone penalties are neutral, so only the acoustics decide.
  cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(), "-logfn",
                                 "/dev/null", "-compallsen", "yes", "-remove_noise", "no", "-remove_silence", "no",
                                 "-dither", "no", "-fsgusefiller", "no", "-bestpath", "no", "-wip", "1.0", "-pip",
                                 "1.0", "-beam", "1e-80", "-wbeam", "1e-60", "-pbeam", "1e-80", "-topn", "2", nullptr);
  if (!config) return evaluationError(kErrorServer);
  ps_decoder_t* ps = ps_init(config);
  cmd_ln_free_r(config);
  if (!ps) return evaluationError(kErrorServer);
  auto decoder = std::make_unique<Decoder>();
  decoder->ps = ps;

  // The free phone loop: any phone after any other, the competing reading
  // of every recording.
  fsg_model_t* loop = fsg_model_init("loop", ps_get_logmath(ps), 1.0f, 2);
  loop->start_state = 0;
  loop->final_state = 1;
  for (const char* phone : kPhones) {
    const std::string word = phoneWord(phone);
    if (ps_add_word(ps, word.c_str(), phone, FALSE) < 0) {
      fsg_model_free(loop);
      return evaluationError(kErrorServer);
    }
    const int wid = fsg_model_word_add(loop, word.c_str());
    fsg_model_trans_add(loop, 0, 1, 0, wid);
    fsg_model_trans_add(loop, 1, 1, 0, wid);
  }
  const int set = ps_set_fsg(ps, "loop", loop);
  fsg_model_free(loop);  // the search keeps its own reference
  if (set < 0) return evaluationError(kErrorServer);
  return decoder;
}

rt::Result<rt::Json> SphinxScorer::score(const std::vector<int16_t>& pcm, const std::string& text) {
  if (text.size() > PronunciationScorer::kMaxTextBytes) return evaluationError(kErrorTextTooLong);
  const auto words = PronunciationScorer::referenceWords(text);
  if (words.empty()) return evaluationError(kErrorTextEmpty);
  if (words.size() > PronunciationScorer::kMaxWords) return evaluationError(kErrorTextTooLong);
  if (pcm.size() > static_cast<std::size_t>(PronunciationScorer::kMaxSeconds) * PronunciationScorer::kSampleRate)
    return evaluationError(kErrorSpeechTooLong);

  auto taken = takeDecoder();
  if (!taken.ok()) return taken.status();
  std::shared_ptr<Decoder> decoder(std::move(taken.value()).release(), [this](Decoder* d) {
    giveBack(std::unique_ptr<Decoder>(d));
  });
  ps_decoder_t* ps = decoder->ps;

  std::vector<std::string> keys;
  for (const auto& w : words) {
    std::string key = lowered(w);
    char* pron = ps_lookup_word(ps, key.c_str());
    if (!pron) return evaluationError(kErrorNotInDictionary);
    ckd_free(pron);
    keys.push_back(std::move(key));
  }

  // The reference words in order with optional silence around each (every
  // pronunciation the dictionary has); or, for a reading that strays from
  // the text, each word optional.
  auto setGrammar = [&](const char* name, bool optional) {
    const int n = static_cast<int>(keys.size());
    fsg_model_t* fsg = fsg_model_init(name, ps_get_logmath(ps), 1.0f, n + 1);
    fsg->start_state = 0;
    fsg->final_state = n;
    const int silence = fsg_model_word_add(fsg, kSilenceWord);
    fsg_model_trans_add(fsg, 0, 0, 0, silence);
    for (int i = 0; i < n; ++i) {
      fsg_model_trans_add(fsg, i, i + 1, 0, fsg_model_word_add(fsg, keys[static_cast<std::size_t>(i)].c_str()));
      fsg_model_trans_add(fsg, i + 1, i + 1, 0, silence);
      if (optional) fsg_model_null_trans_add(fsg, i, i + 1, 0);
    }
    const int set = ps_set_fsg(ps, name, fsg);
    fsg_model_free(fsg);
    return set >= 0;
  };

  std::vector<Segment> aligned;
  std::vector<Segment> loop;
  if (const auto heard = withNoiseFloor(pcm); holdsSpeech(heard)) {
    if (setGrammar("strict", false)) aligned = decoder->decode("strict", heard);
    if (aligned.empty() && setGrammar("loose", true)) aligned = decoder->decode("loose", heard);
    if (!aligned.empty()) loop = decoder->decode("loop", heard);
  }

  // The loop's acoustic score per frame, each of its segments spread evenly
  // over its frames.
  std::vector<double> loopFrame;
  for (const auto& seg : loop) {
    if (static_cast<std::size_t>(seg.last) >= loopFrame.size()) loopFrame.resize(static_cast<std::size_t>(seg.last) + 1);
    for (int t = seg.first; t <= seg.last; ++t)
      loopFrame[static_cast<std::size_t>(t)] = static_cast<double>(seg.ascr) / seg.frames();
  }
  auto gap = [&](const Segment& seg) {
    double competing = 0;
    for (int t = seg.first; t <= seg.last; ++t)
      if (static_cast<std::size_t>(t) < loopFrame.size()) competing += loopFrame[static_cast<std::size_t>(t)];
    return static_cast<double>(seg.ascr) - competing;
  };

  // A word scores by its own frames; the text by all of them, silences
  // included (speech the alignment could only call silence counts against
  // it), per frame of the words, and in proportion to the words aligned.
  rt::Json wordList = rt::Json::array();
  double totalGap = 0;
  int wordFrames = 0;
  std::size_t alignedWords = 0;
  std::size_t next = 0;  // the first reference word not yet aligned
  if (loop.empty()) aligned.clear();  // nothing to compare with
  for (const auto& seg : aligned) {
    const double g = gap(seg);
    totalGap += g;
    if (seg.word == kSilenceWord) {
      wordList.push_back({{"text", "sil"}, {"score", 0}});
      continue;
    }
    auto found = std::find(keys.begin() + static_cast<std::ptrdiff_t>(next), keys.end(), seg.word);
    if (found == keys.end()) continue;
    next = static_cast<std::size_t>(found - keys.begin()) + 1;
    ++alignedWords;
    wordFrames += seg.frames();
    const double s = std::round(goodness(g / seg.frames()) * 100.0) / 10.0;
    wordList.push_back({{"text", words[next - 1]}, {"score", s}});
  }
  double sentence = 0;
  if (wordFrames > 0) {
    sentence = goodness(totalGap / wordFrames) * static_cast<double>(alignedWords) / static_cast<double>(words.size());
    sentence = std::round(sentence * 1000.0) / 10.0;
  }
  rt::Json line = {{"score", sentence}, {"words", std::move(wordList)}};
  return rt::Json{{"lines", rt::Json::array({std::move(line)})}};
}

}  // namespace speech

// The module's entry point (ScoringModule.h).
extern "C" __attribute__((visibility("default"))) speech::ScoringModule* kelpa_speech_module() {
  static speech::SphinxScorer* const scorer = new speech::SphinxScorer();  // kept for the process
  return scorer;
}
