#pragma once

// Readings of a text by espeak-ng, made in the test's home folder and
// resampled from the synthesiser's 22,050 Hz to the evaluator's 16,000 Hz
// mono 16-bit PCM. An empty reading means espeak-ng is not installed.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/WavFileSource.h"
#include "tests/support/TestHome.h"

namespace speech_testing {

// Windowed-sinc resampling, low-passed below the lower rate's Nyquist limit.
inline std::vector<int16_t> resample(const std::vector<int16_t>& in, double from, double to) {
  if (from == to) return in;
  const double ratio = from / to;
  const double cutoff = 0.45 * std::min(1.0, 1.0 / ratio);
  const long half = 16;
  std::vector<int16_t> out(static_cast<std::size_t>(static_cast<double>(in.size()) / ratio));
  for (std::size_t k = 0; k < out.size(); ++k) {
    const double t = static_cast<double>(k) * ratio;
    const long centre = static_cast<long>(std::floor(t));
    double acc = 0, weights = 0;
    for (long j = centre - half + 1; j <= centre + half; ++j) {
      if (j < 0 || j >= static_cast<long>(in.size())) continue;
      const double x = t - static_cast<double>(j);
      const double sinc = x == 0 ? 2 * cutoff : std::sin(2 * M_PI * cutoff * x) / (M_PI * x);
      const double w = sinc * (0.5 + 0.5 * std::cos(M_PI * x / static_cast<double>(half)));
      acc += in[static_cast<std::size_t>(j)] * w;
      weights += w;
    }
    const double v = weights != 0 ? acc / weights : 0;
    out[k] = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
  }
  return out;
}

inline bool espeakInstalled() { return std::system("command -v espeak-ng >/dev/null 2>&1") == 0; }

// `voice` is an espeak-ng voice name ("en-us", "en-us+f3").
inline std::vector<int16_t> reading(const std::string& text, const std::string& voice = "en-us", int wordsPerMinute = 150) {
  static int counter = 0;
  const auto wav = testing_support::currentTestHome() / ("reading-" + std::to_string(++counter) + ".wav");
  const std::string command = "espeak-ng -v '" + voice + "' -s " + std::to_string(wordsPerMinute) + " -w '" +
                              wav.string() + "' '" + text + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  auto source = media::WavFileSource::open(wav, 0);
  if (!source.ok()) return {};
  return resample(source.value()->samples(), source.value()->sampleRate(), 16000);
}

}  // namespace speech_testing
