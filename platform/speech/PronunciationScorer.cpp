#include "platform/speech/PronunciationScorer.h"

#include <pocketsphinx.h>
#include <sphinxbase/fsg_model.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/speech/SpeechEvaluator.h"

namespace speech {

namespace {

const std::filesystem::path kModelRoot = "/usr/share/pocketsphinx/model/en-us";

// Acoustic score per frame, relative to the best senone of each frame: a
// word read well stays near kGoodFrameScore, a word forced onto other sounds
// falls towards kFloorFrameScore. Measured on readings of the model's own
// dictionary words.
constexpr double kGoodFrameScore = -45.0;
constexpr double kFloorFrameScore = -160.0;
// A recording that cannot be aligned with the whole text strayed from it:
// the words it does align with count at this share of their score, since
// short words find a match in almost any speech.
constexpr double kStrayFactor = 0.5;

bool isWordChar(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

std::string lowered(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "read(2)" names the second pronunciation of "read".
std::string baseWord(const char* word) {
  std::string w = word ? word : "";
  auto paren = w.find('(');
  return paren == std::string::npos || paren == 0 ? w : w.substr(0, paren);
}

double wordScore(int32 ascr, int frames) {
  double perFrame = static_cast<double>(ascr) / std::max(frames, 1);
  double x = (perFrame - kFloorFrameScore) / (kGoodFrameScore - kFloorFrameScore);
  x = std::clamp(x, 0.0, 1.0);
  return std::round(x * 100.0) / 10.0;
}

}  // namespace

struct PronunciationScorer::Decoder {
  ps_decoder_t* ps = nullptr;
  ~Decoder() {
    if (ps) ps_free(ps);
  }
};

PronunciationScorer::PronunciationScorer() = default;
PronunciationScorer::~PronunciationScorer() = default;

PronunciationScorer& PronunciationScorer::shared() { return rt::untilExit<PronunciationScorer>(); }

bool PronunciationScorer::modelInstalled() {
  std::error_code ec;
  return std::filesystem::exists(kModelRoot / "en-us" / "mdef", ec) &&
         std::filesystem::exists(kModelRoot / "cmudict-en-us.dict", ec);
}

std::vector<std::string> PronunciationScorer::referenceWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    std::size_t b = 0, e = token.size();
    while (b < e && !isWordChar(static_cast<unsigned char>(token[b]))) ++b;
    while (e > b && !isWordChar(static_cast<unsigned char>(token[e - 1]))) --e;
    if (b < e) words.push_back(token.substr(b, e - b));
  }
  return words;
}

rt::Status PronunciationScorer::load() {
  if (decoder_) return rt::Status::OK();
  if (!modelInstalled()) return evaluationError(kErrorServer);
  const std::string hmm = (kModelRoot / "en-us").string();
  const std::string dict = (kModelRoot / "cmudict-en-us.dict").string();
  // Every senone is computed each frame, so that a segment's acoustic score
  // is relative to the frame's best whatever the grammar. The beams are
  // wide enough for a plain reading of the text to stay aligned, and narrow
  // enough that a reading of other words cannot be forced onto it.
  cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(), "-logfn",
                                 "/dev/null", "-compallsen", "yes", "-beam", "1e-80", "-wbeam", "1e-60", "-pbeam",
                                 "1e-80", nullptr);
  if (!config) return evaluationError(kErrorServer);
  ps_decoder_t* ps = ps_init(config);
  cmd_ln_free_r(config);
  if (!ps) return evaluationError(kErrorServer);
  decoder_ = std::make_unique<Decoder>();
  decoder_->ps = ps;
  return rt::Status::OK();
}

rt::Result<rt::Json> PronunciationScorer::score(const std::vector<int16_t>& pcm, const std::string& text) {
  if (text.size() > kMaxTextBytes) return evaluationError(kErrorTextTooLong);
  const auto words = referenceWords(text);
  if (words.empty()) return evaluationError(kErrorTextEmpty);
  if (words.size() > kMaxWords) return evaluationError(kErrorTextTooLong);
  if (pcm.size() > static_cast<std::size_t>(kMaxSeconds) * kSampleRate) return evaluationError(kErrorSpeechTooLong);

  std::lock_guard lock(mutex_);
  if (auto s = load(); !s.ok()) return s;
  ps_decoder_t* ps = decoder_->ps;

  std::vector<std::string> keys;
  for (const auto& w : words) {
    std::string key = lowered(w);
    char* pron = ps_lookup_word(ps, key.c_str());
    if (!pron) return evaluationError(kErrorNotInDictionary);
    ckd_free(pron);
    keys.push_back(std::move(key));
  }

  // Two grammars: every word in order, and each word optional for a reading
  // that strays from the text.
  auto makeGrammar = [&](const char* name, bool optional) {
    const int n = static_cast<int>(keys.size());
    fsg_model_t* fsg = fsg_model_init(name, ps_get_logmath(ps), 1.0f, n + 1);
    fsg->start_state = 0;
    fsg->final_state = n;
    for (int i = 0; i < n; ++i) {
      int wid = fsg_model_word_add(fsg, keys[static_cast<std::size_t>(i)].c_str());
      fsg_model_trans_add(fsg, i, i + 1, 0, wid);
      if (optional) fsg_model_null_trans_add(fsg, i, i + 1, logmath_log(ps_get_logmath(ps), 0.5));
    }
    return fsg;
  };

  struct Segment {
    std::string word;
    int frames = 0;
    int32 ascr = 0;
  };
  auto decode = [&](bool optional) -> std::vector<Segment> {
    const char* name = optional ? "loose" : "strict";
    fsg_model_t* fsg = makeGrammar(name, optional);
    std::vector<Segment> segments;
    if (ps_set_fsg(ps, name, fsg) < 0 || ps_set_search(ps, name) < 0) {
      fsg_model_free(fsg);
      return segments;
    }
    fsg_model_free(fsg);  // the search keeps its own reference
    ps_start_utt(ps);
    if (!pcm.empty()) ps_process_raw(ps, pcm.data(), pcm.size(), FALSE, TRUE);
    ps_end_utt(ps);
    int32 best = 0;
    if (!ps_get_hyp(ps, &best)) return segments;
    for (ps_seg_t* seg = ps_seg_iter(ps); seg; seg = ps_seg_next(seg)) {
      const char* w = ps_seg_word(seg);
      if (!w) continue;
      int sf = 0, ef = 0;
      ps_seg_frames(seg, &sf, &ef);
      int32 ascr = 0, lscr = 0, lback = 0;
      ps_seg_prob(seg, &ascr, &lscr, &lback);
      segments.push_back({baseWord(w), ef - sf + 1, ascr});
    }
    return segments;
  };

  auto segments = decode(false);
  const bool strayed = segments.empty();
  if (strayed) segments = decode(true);

  rt::Json wordList = rt::Json::array();
  double total = 0;
  std::size_t next = 0;  // the first reference word not yet aligned
  for (const auto& seg : segments) {
    if (seg.word == "<sil>") {
      wordList.push_back({{"text", "sil"}, {"score", 0}});
      continue;
    }
    auto found = std::find(keys.begin() + static_cast<std::ptrdiff_t>(next), keys.end(), seg.word);
    if (found == keys.end()) continue;  // fillers: <s>, </s>, noise
    next = static_cast<std::size_t>(found - keys.begin()) + 1;
    double s = wordScore(seg.ascr, seg.frames);
    if (strayed) s = std::round(s * kStrayFactor * 10.0) / 10.0;
    total += s;
    wordList.push_back({{"text", words[next - 1]}, {"score", s}});
  }
  double sentence = std::round(total / static_cast<double>(words.size()) * 100.0) / 10.0;
  rt::Json line = {{"score", sentence}, {"words", std::move(wordList)}};
  return rt::Json{{"lines", rt::Json::array({std::move(line)})}};
}

}  // namespace speech
