// The pronunciation scorer's CPU per second of audio.
//
// Scoring: readings of a word and of sentences by espeak-ng in two voices
// (made once when the bench starts), each scored by PronunciationScorer as
// the offline evaluator does: the reading found, told from music, aligned
// with the text and decoded with the free phone loop, both decoders warped
// as the speaker's voice needs. The figure is this process's CPU time per
// second of audio scored, against the floor of one recognition of the same
// audio by pocketsphinx with its defaults and the model's own language model
// (what the library spends to hear the audio once).

#include <benchmark/benchmark.h>
#include <pocketsphinx.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "platform/media/Resampling.h"
#include "platform/media/WavFileSource.h"
#include "platform/speech/PronunciationScorer.h"

namespace {

namespace fs = std::filesystem;
using speech::PronunciationScorer;

struct Reading {
  std::string text;
  std::vector<int16_t> pcm;
};

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

const std::vector<Reading>& readings() {
  static const std::vector<Reading> all = [] {
    std::vector<Reading> out;
    const fs::path folder = bench::TempFolders::make("speech");
    const char* texts[] = {"elephant", "The children are playing football in the garden",
                           "Can you help me with my homework?"};
    const char* voices[] = {"en-us", "en-gb+f3"};
    int n = 0;
    for (const char* voice : voices) {
      for (const char* text : texts) {
        const auto wav = folder / (std::to_string(++n) + ".wav");
        const std::string command = std::string("espeak-ng -v ") + voice + " -s 120 -w '" + wav.string() + "' '" +
                                    text + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) continue;
        auto source = media::WavFileSource::open(wav, 0);
        if (!source.ok()) continue;
        out.push_back({text, media::resampled(source.value()->samples(), source.value()->sampleRate(),
                                              PronunciationScorer::kSampleRate)});
      }
    }
    fs::remove_all(folder);
    return out;
  }();
  return all;
}

double audioSeconds() {
  double seconds = 0;
  for (const auto& r : readings()) seconds += static_cast<double>(r.pcm.size()) / PronunciationScorer::kSampleRate;
  return seconds;
}

bool ready(benchmark::State& state) {
  if (!PronunciationScorer::modelInstalled() || readings().empty()) {
    state.SkipWithError("pocketsphinx-en-us or espeak-ng is not installed");
    return false;
  }
  return true;
}

void BM_ScoreReadings(benchmark::State& state) {
  if (!ready(state)) return;
  (void)PronunciationScorer::shared().score(readings().front().pcm, readings().front().text);  // loads the model
  double cpu = 0;
  for (auto _ : state) {
    const double before = cpuSeconds();
    for (const auto& r : readings()) benchmark::DoNotOptimize(PronunciationScorer::shared().score(r.pcm, r.text));
    cpu += cpuSeconds() - before;
  }
  state.counters["cpu_ms_per_audio_s"] = 1000 * cpu / (audioSeconds() * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScoreReadings)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FloorRecognition(benchmark::State& state) {
  if (!ready(state)) return;
  const std::string root = PronunciationScorer::modelRoot().string();
  cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", (root + "/en-us").c_str(), "-lm",
                                 (root + "/en-us.lm.bin").c_str(), "-dict", (root + "/cmudict-en-us.dict").c_str(), "-logfn", "/dev/null", nullptr);
  ps_decoder_t* ps = config ? ps_init(config) : nullptr;
  if (!ps) {
    state.SkipWithError("pocketsphinx would not start");
    if (config) cmd_ln_free_r(config);
    return;
  }
  double cpu = 0;
  for (auto _ : state) {
    const double before = cpuSeconds();
    for (const auto& r : readings()) {
      ps_start_utt(ps);
      ps_process_raw(ps, r.pcm.data(), r.pcm.size(), FALSE, TRUE);
      ps_end_utt(ps);
      int32 best = 0;
      benchmark::DoNotOptimize(ps_get_hyp(ps, &best));
    }
    cpu += cpuSeconds() - before;
  }
  state.counters["cpu_ms_per_audio_s"] = 1000 * cpu / (audioSeconds() * static_cast<double>(state.iterations()));
  ps_free(ps);
  cmd_ln_free_r(config);
}
BENCHMARK(BM_FloorRecognition)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
