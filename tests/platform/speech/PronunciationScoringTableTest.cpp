#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/media/Resampling.h"
#include "platform/media/WavFileSource.h"
#include "platform/speech/PronunciationScorer.h"
#include "tests/support/TestPaths.h"

// The scoring table (tests/data/speech/scoring-table.txt), read by two
// synthesizers in many voices at build time: a right reading outscores the
// wrong word read for it, a sentence with one word changed or cut in half
// scores well below the whole, silence or room noise around a reading leaves
// its score where it was, and sounds that are not English speech score
// nothing much. The figures per kind and per voice are printed.

namespace {

using speech::PronunciationScorer;

struct Sentence {
  std::string right;
  std::string changed;
  std::string half;
};

struct Table {
  std::vector<std::string> voices;
  std::vector<std::string> words;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<Sentence> sentences;
  std::vector<std::string> foreign;  // languages
};

Table readTable() {
  Table table;
  std::ifstream in(testing_support::sourceDir() + "/tests/data/speech/scoring-table.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "voice") {
      std::string voice;
      fields >> voice;
      table.voices.push_back(voice);
    } else if (kind == "word") {
      std::string word;
      fields >> word;
      table.words.push_back(word);
    } else if (kind == "pair") {
      std::string a, b;
      fields >> a >> b;
      table.pairs.emplace_back(a, b);
    } else if (kind == "sentence") {
      const auto rest = line.substr(kind.size() + 1);
      const auto bar = rest.find(" | ");
      Sentence s{rest.substr(0, bar), rest.substr(bar + 3), {}};
      std::vector<std::string> words;
      std::istringstream split(s.right);
      for (std::string w; split >> w;) words.push_back(w);
      for (std::size_t i = 0; i < words.size() / 2; ++i) s.half += (i ? " " : "") + words[i];
      table.sentences.push_back(s);
    } else if (kind == "foreign") {
      std::string language;
      fields >> language;
      table.foreign.push_back(language);
    }
  }
  return table;
}

// As tests/data/speech/make-readings names its files.
std::string fileName(const std::string& text) {
  std::string name;
  bool gap = false;
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      if (gap && !name.empty()) name += '-';
      name += static_cast<char>(std::tolower(c));
      gap = false;
    } else {
      gap = true;
    }
  }
  return name + ".wav";
}

std::filesystem::path readingsFolder() {
  const char* folder = std::getenv("KELPA_SPEECH_READINGS");
  return folder ? folder : "";
}

std::vector<int16_t> wavFile(const std::filesystem::path& path) {
  auto source = media::WavFileSource::open(path, 0);
  if (!source.ok()) return {};
  return media::resampled(source.value()->samples(), source.value()->sampleRate(), PronunciationScorer::kSampleRate);
}

constexpr int kRate = PronunciationScorer::kSampleRate;

// Deterministic sounds: room noise (a low rumble with some hiss, about
// -45 dBFS), white noise, chords and melodies.
struct Sounds {
  uint32_t state = 1;
  double uniform() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
  }
  std::vector<int16_t> roomNoise(double seconds) {
    std::vector<int16_t> out(static_cast<std::size_t>(seconds * kRate));
    double low = 0;
    for (auto& s : out) {
      low = 0.97 * low + 0.03 * uniform();
      s = static_cast<int16_t>(1200 * low + 60 * uniform());
    }
    return out;
  }
  std::vector<int16_t> whiteNoise(double seconds, double level) {
    std::vector<int16_t> out(static_cast<std::size_t>(seconds * kRate));
    for (auto& s : out) s = static_cast<int16_t>(level * uniform());
    return out;
  }
};

double note(double hz, double t, const std::string& timbre) {
  const double phase = std::fmod(hz * t, 1.0);
  if (timbre == "saw") return 2 * phase - 1;
  if (timbre == "square") return phase < 0.5 ? 1 : -1;
  double v = 0;  // a few harmonics
  for (int h = 1; h <= 4; ++h) v += std::sin(2 * M_PI * hz * h * t) / h;
  return v / 2;
}

// Notes of 0.3 s, plucked (decaying) or held, from a scale starting at `base`.
std::vector<int16_t> melody(double base, const std::string& timbre, bool plucked, bool chords) {
  const int steps[] = {0, 2, 4, 5, 7, 5, 4, 2, 0, 4, 7, 12};
  std::vector<int16_t> out;
  for (int step : steps) {
    const double hz = base * std::pow(2.0, step / 12.0);
    for (int i = 0; i < kRate * 3 / 10; ++i) {
      const double t = static_cast<double>(i) / kRate;
      double v = note(hz, t, timbre);
      if (chords) v = (v + note(hz * 1.25, t, timbre) + note(hz * 1.5, t, timbre)) / 3;
      const double envelope = plucked ? std::exp(-t * 8) : std::min(1.0, t * 50);
      out.push_back(static_cast<int16_t>(9000 * envelope * v));
    }
  }
  return out;
}

std::vector<int16_t> surrounded(const std::vector<int16_t>& pcm, const std::vector<int16_t>& before,
                                const std::vector<int16_t>& after) {
  std::vector<int16_t> out = before;
  out.insert(out.end(), pcm.begin(), pcm.end());
  out.insert(out.end(), after.begin(), after.end());
  return out;
}

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// One scoring: a recording read for a reference text.
struct Job {
  std::string kind;
  std::string voice;
  std::string reference;
  std::vector<int16_t> pcm;
  double score = -1;
};

double scoreOf(const std::vector<int16_t>& pcm, const std::string& text) {
  auto result = PronunciationScorer::shared().score(pcm, text);
  EXPECT_TRUE(result.ok()) << text << ": " << result.status().toString();
  return result.ok() ? result.value()["lines"][0]["score"].get<double>() : -1;
}

// Scores the jobs on two threads, as two evaluators of the phone would.
void scoreAll(std::vector<Job>& jobs) {
  auto run = [&](std::size_t first) {
    for (std::size_t j = first; j < jobs.size(); j += 2) {
      jobs[j].score = scoreOf(jobs[j].pcm, jobs[j].reference);
    }
  };
  std::thread other(run, 1);
  run(0);
  other.join();
}

// The share of cases for which `holds` is true, as a percentage.
struct Share {
  int yes = 0;
  int all = 0;
  void count(bool holds) {
    yes += holds;
    ++all;
  }
  double percent() const { return all ? 100.0 * yes / all : 100.0; }
};

class PronunciationScoringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PronunciationScorer::modelInstalled()) GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    std::error_code ec;
    if (std::filesystem::is_empty(readingsFolder(), ec) || ec)
      GTEST_SKIP() << "no synthetic readings (espeak-ng was not installed at build time)";
    table_ = readTable();
    for (const auto& voice : table_.voices)
      if (std::filesystem::exists(readingsFolder() / voice)) voices_.push_back(voice);
  }

  std::vector<int16_t> reading(const std::string& voice, const std::string& text) {
    auto pcm = wavFile(readingsFolder() / voice / fileName(text));
    EXPECT_FALSE(pcm.empty()) << "no reading of \"" << text << "\" in " << voice;
    return pcm;
  }

  Table table_;
  std::vector<std::string> voices_;  // those read at build time
};

// A smooth synthetic voice is still speech: it repeats each pitch period
// almost exactly, as an instrument does, but its pitch glides from one
// period to the next where a note holds it; and its hummed nasals, which a
// short predictor follows closely, are not the steady tones of an
// instrument.
TEST_F(PronunciationScoringTableTest, ASmoothSyntheticVoiceIsStillSpeech) {
  const std::string voice = "flite:slt:1:0";
  if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) GTEST_SKIP() << voice << " was not read";
  for (const char* word : {"plane", "moon", "swim"}) EXPECT_GE(scoreOf(reading(voice, word), word), 60) << word;
}

TEST_F(PronunciationScoringTableTest, ScoresTellRightReadingsFromWrongOnesInEveryVoice) {
  constexpr double kMostMoved = 20;
  constexpr double kSteadyShare = 98;
  ASSERT_GE(voices_.size(), 4u);
  ASSERT_GE(table_.words.size(), 80u);
  ASSERT_GE(table_.sentences.size(), 20u);
  std::vector<Job> jobs;
  Sounds sounds;
  for (std::size_t v = 0; v < voices_.size(); ++v) {
    const auto& voice = voices_[v];
    const auto& words = table_.words;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if ((i + v) % 2) continue;  // each word in half the voices
      const auto right = reading(voice, words[i]);
      jobs.push_back({"word", voice, words[i], right});
      jobs.push_back({"wrong word", voice, words[i], reading(voice, words[(i + 1) % words.size()])});
      // A few readings in each voice with 0 to 3 s of silence or room noise
      // around them.
      if (i % 8 == v % 4) {
        const double lead = static_cast<double>((i * 7 + v) % 31) / 10, trail = static_cast<double>((i * 13 + v) % 31) / 10;
        const bool noisy = (i / 6) % 2 == 0;
        auto around = [&](double seconds) {
          return noisy ? sounds.roomNoise(seconds) : std::vector<int16_t>(static_cast<std::size_t>(seconds * kRate), 0);
        };
        jobs.push_back({noisy ? "word in noise" : "word in silence", voice, words[i],
                        surrounded(right, around(lead), around(trail))});
      }
    }
    for (std::size_t i = 0; i < table_.pairs.size(); ++i) {
      if ((i + v) % 2) continue;  // each pair in half the voices
      const auto& [a, b] = table_.pairs[i];
      const auto readA = reading(voice, a), readB = reading(voice, b);
      jobs.push_back({"pair right", voice, a, readA});
      jobs.push_back({"pair other", voice, a, readB});
      jobs.push_back({"pair right", voice, b, readB});
      jobs.push_back({"pair other", voice, b, readA});
    }
    for (std::size_t i = 0; i < table_.sentences.size(); ++i) {
      if ((i + v) % 8 >= 3) continue;  // each sentence in three voices in eight
      const auto& s = table_.sentences[i];
      const auto right = reading(voice, s.right), changed = reading(voice, s.changed);
      jobs.push_back({"sentence", voice, s.right, right});
      jobs.push_back({"one word changed", voice, s.right, changed});
      jobs.push_back({"first half", voice, s.right, reading(voice, s.half)});
      if (i % 2 == 0) {
        const double lead = static_cast<double>((i * 11 + v) % 31) / 10, trail = static_cast<double>((i * 5 + v) % 31) / 10;
        jobs.push_back({"sentence in noise", voice, s.right,
                        surrounded(right, sounds.roomNoise(lead), sounds.roomNoise(trail))});
        jobs.push_back({"changed in noise", voice, s.right,
                        surrounded(changed, sounds.roomNoise(lead), sounds.roomNoise(trail))});
      }
    }
  }
  // Sounds that are not English speech, each read for a few of the texts.
  std::vector<std::pair<std::string, std::vector<int16_t>>> others = {
      {"silence", std::vector<int16_t>(kRate * 2, 0)},
      {"room noise", sounds.roomNoise(3)},
      {"white noise", sounds.whiteNoise(2, 6000)},
      {"held chords", melody(220, "harmonic", false, true)},
      {"plucked melody", melody(330, "harmonic", true, false)},
      {"sawtooth melody", melody(262, "saw", false, false)},
      {"square melody", melody(196, "square", true, false)},
      {"plucked chords", melody(147, "saw", true, true)},
  };
  for (const auto& language : table_.foreign)
    others.emplace_back("speech in " + language, wavFile(readingsFolder() / "foreign" / (language + ".wav")));
  for (const auto& [name, pcm] : others) {
    ASSERT_FALSE(pcm.empty()) << name;
    for (std::size_t i = 0; i < table_.words.size(); i += 30) jobs.push_back({name, "", table_.words[i], pcm});
    for (std::size_t i = 0; i < table_.sentences.size(); i += 8)
      jobs.push_back({name, "", table_.sentences[i].right, pcm});
  }

  double audioSeconds = 0;
  for (const auto& job : jobs) audioSeconds += static_cast<double>(job.pcm.size()) / kRate;
  const double cpuBefore = cpuSeconds();
  scoreAll(jobs);
  const double cpu = cpuSeconds() - cpuBefore;

  // Each recording scores on its own: a sample scored again, in the other
  // order on one thread, scores the same.
  for (std::size_t j = jobs.size(); j-- > 0;) {
    if (j % 151 != 0) continue;
    EXPECT_EQ(scoreOf(jobs[j].pcm, jobs[j].reference), jobs[j].score) << jobs[j].kind << " " << jobs[j].reference;
  }

  // The plain readings' scores, by kind, voice and reference.
  std::map<std::tuple<std::string, std::string, std::string>, double> plain;
  for (const auto& job : jobs) plain[{job.kind, job.voice, job.reference}] = job.score;
  auto plainScore = [&](const std::string& kind, const Job& job) { return plain.at({kind, job.voice, job.reference}); };

  std::map<std::string, Share> rightAhead, rightPasses, pairAhead;
  Share changedBelow, halfLow, aroundSteady, othersLow;
  double worstAround = 0, highestOther = 0, highestHalf = 0;
  std::map<std::string, double> highestOf;
  for (const auto& job : jobs) {
    if (job.kind == "word") {
      rightPasses[job.voice].count(job.score >= 60);
    } else if (job.kind == "wrong word") {
      rightAhead[job.voice].count(job.score < plainScore("word", job));
    } else if (job.kind == "pair other") {
      pairAhead[job.voice].count(job.score < plainScore("pair right", job));
    } else if (job.kind == "one word changed") {
      changedBelow.count(job.score <= plainScore("sentence", job) - 15);
    } else if (job.kind == "first half") {
      halfLow.count(job.score <= 60);
      highestHalf = std::max(highestHalf, job.score);
    } else if (job.kind.find(" in ") != std::string::npos && !job.voice.empty()) {
      const std::string base = job.kind.rfind("word", 0) == 0 ? "word"
                               : job.kind.rfind("changed", 0) == 0 ? "one word changed"
                                                                   : "sentence";
      const double moved = std::abs(job.score - plainScore(base, job));
      aroundSteady.count(moved <= 5);
      worstAround = std::max(worstAround, moved);
      EXPECT_LE(moved, kMostMoved) << job.kind << " \"" << job.reference << "\" in " << job.voice << ": " << job.score
                                   << " against " << plainScore(base, job);
    } else if (job.voice.empty()) {
      othersLow.count(job.score <= 10);
      highestOther = std::max(highestOther, job.score);
      highestOf[job.kind] = std::max(highestOf[job.kind], job.score);
      EXPECT_LE(job.score, 10) << job.kind << " read for \"" << job.reference << "\"";
    }
  }

  Share wrongBelow, pairsAhead, voicesPassing;
  std::cout << "voice: right word >= 60 / wrong word below right / minimal pair right ahead (%)\n";
  for (const auto& voice : voices_) {
    std::cout << "  " << voice << ": " << rightPasses[voice].percent() << " / " << rightAhead[voice].percent() << " / "
              << pairAhead[voice].percent() << "\n";
    wrongBelow.yes += rightAhead[voice].yes;
    wrongBelow.all += rightAhead[voice].all;
    pairsAhead.yes += pairAhead[voice].yes;
    pairsAhead.all += pairAhead[voice].all;
    voicesPassing.count(rightPasses[voice].percent() >= 95.0);
    EXPECT_GE(rightPasses[voice].percent(), 95.0) << voice;
  }
  std::cout << "wrong word at or above right: " << 100 - wrongBelow.percent() << "% of " << wrongBelow.all
            << "\nminimal pairs, right ahead: " << pairsAhead.percent() << "% of " << pairsAhead.all
            << "\none word changed, 15 or more below: " << changedBelow.percent() << "% of " << changedBelow.all
            << "\nfirst half: highest " << highestHalf << "\nsilence or noise around: moved at most " << worstAround << ", 5 or less in "
            << aroundSteady.percent() << "% of " << aroundSteady.all << "\nnot English speech: highest " << highestOther << ", 10 or less in " << othersLow.percent() << "% of "
            << othersLow.all << "\n";
  for (const auto& [kind, highest] : highestOf) std::cout << "  " << kind << ": highest " << highest << "\n";
  std::cout << "CPU per second of audio: " << 1000 * cpu / audioSeconds << " ms (" << audioSeconds << " s of audio in "
            << jobs.size() << " scorings)\n";

  // Wrong words at or above right ones in 2% of pairs at most; where the
  // scorer stands on the rest (the aims: minimal pairs told apart in 80%, a
  // changed word caught in 95%, 5 points at most for silence or noise
  // around a reading). Sounds that are not English speech are held to 10
  // each, above.
  EXPECT_EQ(voicesPassing.yes, voicesPassing.all) << "voices with under 95% of right words at 60 or more";
  EXPECT_LE(100 - wrongBelow.percent(), 2.0);
  EXPECT_GE(pairsAhead.percent(), 77.0);
  EXPECT_GE(changedBelow.percent(), 92.0);
  EXPECT_GE(aroundSteady.percent(), kSteadyShare);
  EXPECT_EQ(halfLow.yes, halfLow.all) << "a first half scores 60 or less";
}

}  // namespace
