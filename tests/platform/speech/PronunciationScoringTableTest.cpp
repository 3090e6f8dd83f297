#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/media/WavFileSource.h"
#include "platform/speech/PronunciationScorer.h"
#include "tests/platform/speech/EspeakReading.h"
#include "tests/support/TestPaths.h"

// The scoring table (tests/data/speech/scoring-table.txt): every reading of a
// reference text, in each voice, must outscore every reading of the other
// text read for it, by a median margin of 25 points over the table; noise and
// tones score under 30. The readings are espeak-ng's, made at build time.

namespace {

using speech::PronunciationScorer;

struct Entry {
  std::string reference;
  std::string wrong;
};

struct Table {
  std::vector<std::string> voices;
  std::vector<Entry> entries;
};

Table readTable() {
  Table table;
  std::ifstream in(testing_support::sourceDir() + "/tests/data/speech/scoring-table.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("voices:", 0) == 0) {
      std::istringstream voices(line.substr(7));
      for (std::string v; voices >> v;) table.voices.push_back(v);
      continue;
    }
    const auto bar = line.find('|');
    if (bar != std::string::npos) table.entries.push_back({line.substr(0, bar), line.substr(bar + 1)});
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

std::vector<int16_t> tableReading(const std::string& voice, const std::string& text) {
  auto source = media::WavFileSource::open(readingsFolder() / voice / fileName(text), 0);
  if (!source.ok()) return {};
  return media::resampled(source.value()->samples(), source.value()->sampleRate(), 16000);
}

double tableScore(const std::vector<int16_t>& pcm, const std::string& text) {
  auto result = PronunciationScorer::shared().score(pcm, text);
  EXPECT_TRUE(result.ok()) << text << ": " << result.status().toString();
  return result.ok() ? result.value()["lines"][0]["score"].get<double>() : -1;
}

class PronunciationScoringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PronunciationScorer::modelInstalled()) GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    std::error_code ec;
    if (std::filesystem::is_empty(readingsFolder(), ec) || ec)
      GTEST_SKIP() << "no espeak-ng readings (espeak-ng was not installed at build time)";
    table_ = readTable();
    ASSERT_GE(table_.voices.size(), 3u);
    ASSERT_GE(table_.entries.size(), 50u);
  }

  Table table_;
};

TEST_F(PronunciationScoringTableTest, EveryRightReadingOutscoresTheWrongOnesReadForIt) {
  // One job per reading: entry, voice, right or wrong. Two threads share
  // the jobs, as two evaluators of the phone would.
  struct Job {
    std::size_t entry;
    std::string voice;
    bool right;
    double score = -1;
  };
  std::vector<Job> jobs;
  for (std::size_t e = 0; e < table_.entries.size(); ++e)
    for (const auto& voice : table_.voices) {
      jobs.push_back({e, voice, true});
      jobs.push_back({e, voice, false});
    }
  auto run = [&](std::size_t first) {
    for (std::size_t j = first; j < jobs.size(); j += 2) {
      const auto& entry = table_.entries[jobs[j].entry];
      const auto pcm = tableReading(jobs[j].voice, jobs[j].right ? entry.reference : entry.wrong);
      if (!pcm.empty()) jobs[j].score = tableScore(pcm, entry.reference);
    }
  };
  std::thread other(run, 1);
  run(0);
  other.join();

  std::vector<double> margins;
  double lowestRightOfAll = 100, highestWrongOfAll = 0;
  for (std::size_t e = 0; e < table_.entries.size(); ++e) {
    double lowestRight = 100, highestWrong = 0;
    for (const auto& job : jobs) {
      if (job.entry != e) continue;
      ASSERT_GE(job.score, 0.0) << "no reading of entry " << e << " in " << job.voice;
      if (job.right) lowestRight = std::min(lowestRight, job.score);
      else highestWrong = std::max(highestWrong, job.score);
    }
    lowestRightOfAll = std::min(lowestRightOfAll, lowestRight);
    highestWrongOfAll = std::max(highestWrongOfAll, highestWrong);
    const auto& entry = table_.entries[e];
    EXPECT_GT(lowestRight, highestWrong) << "\"" << entry.reference << "\" read right scores " << lowestRight
                                         << ", \"" << entry.wrong << "\" read for it " << highestWrong;
    margins.push_back(lowestRight - highestWrong);
  }
  std::sort(margins.begin(), margins.end());
  const double median = margins[margins.size() / 2];
  std::cout << "scoring table: " << margins.size() << " entries, margin min " << margins.front() << ", median "
            << median << "; right readings from " << lowestRightOfAll << ", wrong ones up to " << highestWrongOfAll
            << "\n";
  EXPECT_GE(median, 25.0);
}

TEST_F(PronunciationScoringTableTest, NoiseAndTonesScoreUnder30) {
  std::mt19937 random(7);
  std::normal_distribution<double> gauss(0, 3000);
  const int n = PronunciationScorer::kSampleRate * 2;
  std::vector<int16_t> white(n), tone(n), chord(n), sweep(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / PronunciationScorer::kSampleRate;
    white[i] = static_cast<int16_t>(std::clamp(gauss(random), -32767.0, 32767.0));
    tone[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * t));
    chord[i] = static_cast<int16_t>(4000 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 330 * t)));
    sweep[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * (200 + 400 * t) * t));
  }
  const std::pair<const char*, const std::vector<int16_t>*> sounds[] = {
      {"white noise", &white}, {"440 Hz", &tone}, {"two tones", &chord}, {"sweep", &sweep}};
  double highest = 0;
  for (std::size_t e = 0; e < table_.entries.size(); e += 9) {
    for (const auto& [name, pcm] : sounds) {
      const double s = tableScore(*pcm, table_.entries[e].reference);
      EXPECT_LT(s, 30.0) << name << " for \"" << table_.entries[e].reference << "\"";
      highest = std::max(highest, s);
    }
  }
  std::cout << "noise and tones: highest score " << highest << "\n";
}

}  // namespace
