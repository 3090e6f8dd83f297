#include "platform/speech/sphinx/SphinxScorer.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/fsg_model.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/speech/SpeechEvaluator.h"
#include "platform/speech/sphinx/FoundReading.h"
#include "platform/speech/sphinx/ReadingJudgement.h"

namespace speech {

namespace {

// The model's phones. Each is also a one-phone dictionary word ("+aa+"), a
// spelling no reference word can have, for the free phone loop and for the
// alignment of the reference's phones, silence included.
constexpr const char* kPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH", "EH", "ER", "EY", "F",
                                   "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M",  "N",  "NG", "OW", "OY", "P",  "R",
                                   "S",  "SH", "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH", "SIL"};
// Frames quieter than this RMS level hold no speech.
constexpr double kQuietRms = 100.0;
// The longest period (a few of a low voice's, or a chord's) looked for.
constexpr std::size_t kLongestPeriod = PronunciationScorer::kSampleRate * 3 / 100;

std::string lowered(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string phoneWord(const char* phone) { return "+" + lowered(phone) + "+"; }

// Order-4 linear prediction gain of one frame, in dB: a tone, a few tones
// together or a sweep are predicted almost exactly (over 40 dB), speech
// never (a hummed nasal of a smooth synthetic voice reaches 35 dB), noise
// not at all.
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

// How closely one frame repeats itself `lag` samples earlier: the
// normalised correlation of the frame with itself so delayed.
double repeatsAt(const int16_t* frame, std::size_t n, std::size_t lag) {
  const int16_t* earlier = frame - lag;
  double energy = 0, cross = 0, delayed = 0;
  for (std::size_t i = 0; i < n; ++i) {
    energy += static_cast<double>(frame[i]) * frame[i];
    cross += static_cast<double>(frame[i]) * earlier[i];
    delayed += static_cast<double>(earlier[i]) * earlier[i];
  }
  return energy > 0 && delayed > 0 ? cross / std::sqrt(energy * delayed) : 0;
}

// The delay (a pitch period or a few, 2.5 to 30 ms) at which one frame
// repeats itself most closely, and how closely. Instruments hold a period
// exactly through a note (over 0.99); a voice's period and shape drift from
// one period to the next.
struct Repetition {
  double closeness = 0;
  std::size_t lag = 0;
};

Repetition repetition(const int16_t* frame, std::size_t n) {
  constexpr std::size_t kShortest = PronunciationScorer::kSampleRate / 400;
  Repetition best;
  for (std::size_t lag = kShortest; lag <= kLongestPeriod; ++lag) {
    const double closeness = repeatsAt(frame, n, lag);
    if (closeness > best.closeness) best = {closeness, lag};
  }
  return best;
}

// Whether the found reading holds speech: some 25 ms frames loud enough,
// most of them not tonal (a few steady tones, which a short predictor
// follows), and its looked-at frames not all held notes. A frame is a held
// note when it repeats strictly (notes with many harmonics, which the
// predictor does not follow) at the period the frame before it had: a note
// keeps its pitch, while even a steady synthetic voice glides from one
// period to the next.
bool holdsSpeech(const std::vector<int16_t>& pcm) {
  constexpr std::size_t kFrame = PronunciationScorer::kSampleRate / 40;
  constexpr std::size_t kStep = PronunciationScorer::kSampleRate / 100;
  constexpr double kTonalGain = 40.0;
  constexpr double kPeriodic = 0.99;
  std::size_t loud = 0, tonal = 0;
  std::vector<std::size_t> looked;  // every other loud frame with a period's history: enough for the share
  for (std::size_t at = 0; at + kFrame <= pcm.size(); at += kStep) {
    double sum = 0;
    for (std::size_t i = at; i < at + kFrame; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    if (std::sqrt(sum / kFrame) < kQuietRms) continue;
    ++loud;
    if (predictionGain(pcm.data() + at, kFrame) > kTonalGain) ++tonal;
    if (at >= kLongestPeriod && loud % 2 == 0) looked.push_back(at);
  }
  if (loud == 0 || tonal * 2 >= loud) return false;
  // Speech as soon as more than one looked-at frame in five does not repeat
  // strictly, or more than two in five are not held notes: a voice gets
  // there within its first words. Notes change pitch every few tenths of a
  // second, so some of their frames are not held either.
  std::size_t notPeriodic = 0, notHeld = 0, lastLag = 0;
  for (std::size_t at : looked) {
    const int16_t* frame = pcm.data() + at;
    const auto repeated = repetition(frame, kFrame);
    const bool periodic = repeated.closeness > kPeriodic;
    notPeriodic += !periodic;
    notHeld += !(periodic && (lastLag == 0 || repeatsAt(frame, kFrame, lastLag) > kPeriodic));
    lastLag = repeated.lag;
    if (notPeriodic * 5 > looked.size() || notHeld * 5 > looked.size() * 2) return true;
  }
  return false;
}

// The reference's phones in order, each word in any of its pronunciations,
// with optional silence before, between and after the words; with
// `optional`, any word may be skipped (a reading that strays from the text).
bool setAlignment(ps_decoder_t* ps, const char* name, const std::vector<Pronunciations>& prons, bool optional) {
  int states = 1;
  for (const auto& word : prons)
    for (const auto& pron : word) states += static_cast<int>(pron.size());
  fsg_model_t* fsg = fsg_model_init(name, ps_get_logmath(ps), 1.0f, states);
  const int silence = fsg_model_word_add(fsg, kSilencePhone);
  int boundary = 0, next = 1;
  fsg->start_state = 0;
  fsg_model_trans_add(fsg, 0, 0, 0, silence);
  // Each word's pronunciations run from its boundary state to the next; the
  // next boundary is the state after the first pronunciation's last phone.
  for (const auto& word : prons) {
    int end = -1;
    for (const auto& pron : word) {
      int from = boundary;
      for (std::size_t i = 0; i < pron.size(); ++i) {
        const bool last = i + 1 == pron.size();
        const int to = last && end >= 0 ? end : next++;
        fsg_model_trans_add(fsg, from, to, 0, fsg_model_word_add(fsg, pron[i].c_str()));
        from = to;
      }
      if (end < 0) end = from;
    }
    fsg_model_trans_add(fsg, end, end, 0, silence);
    if (optional) fsg_model_null_trans_add(fsg, boundary, end, 0);
    boundary = end;
  }
  fsg->final_state = boundary;
  const int set = ps_set_fsg(ps, name, fsg);
  fsg_model_free(fsg);  // the search keeps its own reference
  return set >= 0;
}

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
  std::vector<PhoneSegment> decode(const char* search, const std::vector<int16_t>& pcm) {
    std::vector<PhoneSegment> segments;
    if (ps_set_search(ps, search) < 0 || ps_start_utt(ps) < 0) return segments;
    ps_process_raw(ps, pcm.data(), pcm.size(), FALSE, TRUE);
    ps_end_utt(ps);
    int32 best = 0;
    if (!ps_get_hyp(ps, &best)) return segments;
    for (ps_seg_t* seg = ps_seg_iter(ps); seg; seg = ps_seg_next(seg)) {
      const char* w = ps_seg_word(seg);
      if (!w) continue;
      PhoneSegment s;
      s.phone = w;
      ps_seg_frames(seg, &s.first, &s.last);
      int32 ascr = 0, lscr = 0, lback = 0;
      ps_seg_prob(seg, &ascr, &lscr, &lback);
      s.ascr = ascr;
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
  // The library logs to one stream for the whole process. A log file named
  // in each decoder's configuration would have every new decoder close the
  // stream that a decoder on another thread is writing to (a hang seen when
  // two recordings were scored at once): the log is silenced once instead.
  static std::once_flag silenced;
  std::call_once(silenced, [] { err_set_logfp(nullptr); });
  const std::string hmm = (PronunciationScorer::modelRoot() / "en-us").string();
  const std::string dict = (PronunciationScorer::modelRoot() / "cmudict-en-us.dict").string();
  // Every senone is computed each frame, so that any path's acoustic score is
  // relative to the same best per frame and the alignment and the phone loop
  // compare. No noise removal, voice detection or dither: those keep state
  // from one recording to the next or vary between runs. Grammar weights,
  // word and phone penalties are neutral, so only the acoustics decide.
  cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                                 "-compallsen", "yes", "-remove_noise", "no", "-remove_silence", "no", "-dither", "no",
                                 "-fsgusefiller", "no", "-bestpath", "no", "-wip", "1.0", "-pip", "1.0", "-beam",
                                 "1e-80", "-wbeam", "1e-60", "-pbeam", "1e-80", "-topn", "2", nullptr);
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

  // Every pronunciation the dictionary has for each word, as phone words.
  std::vector<std::vector<std::vector<std::string>>> prons;
  for (const auto& w : words) {
    const std::string key = lowered(w);
    auto& alternatives = prons.emplace_back();
    for (int n = 1;; ++n) {
      const std::string entry = n == 1 ? key : key + "(" + std::to_string(n) + ")";
      char* pron = ps_lookup_word(ps, entry.c_str());
      if (!pron) break;
      std::istringstream phones(pron);
      ckd_free(pron);
      auto& alternative = alternatives.emplace_back();
      for (std::string phone; phones >> phone;) alternative.push_back("+" + lowered(phone) + "+");
    }
    if (alternatives.empty()) return evaluationError(kErrorNotInDictionary);
  }

  const auto reading = FoundReading::find(pcm);
  std::vector<PhoneSegment> aligned;
  std::vector<PhoneSegment> loop;
  if (!reading.pcm.empty() && holdsSpeech(reading.pcm)) {
    if (setAlignment(ps, "strict", prons, false)) aligned = decoder->decode("strict", reading.pcm);
    if (aligned.empty() && setAlignment(ps, "loose", prons, true)) aligned = decoder->decode("loose", reading.pcm);
    if (!aligned.empty()) loop = decoder->decode("loop", reading.pcm);
    if (loop.empty()) aligned.clear();  // nothing to compare with
  }
  return judgeReading(words, prons, reading.loud, aligned, loop);
}

}  // namespace speech

// The module's entry point (ScoringModule.h).
extern "C" __attribute__((visibility("default"))) speech::ScoringModule* kelpa_speech_module() {
  static speech::SphinxScorer* const scorer = new speech::SphinxScorer();  // kept for the process
  return scorer;
}
