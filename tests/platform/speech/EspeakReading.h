#pragma once

// Readings of a text by espeak-ng, made in the test's home folder and
// resampled from the synthesiser's 22,050 Hz to the evaluator's 16,000 Hz
// mono 16-bit PCM. An empty reading means espeak-ng is not installed.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/Resampling.h"
#include "platform/media/WavFileSource.h"
#include "tests/support/TestHome.h"

namespace speech_testing {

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
  return media::resampled(source.value()->samples(), source.value()->sampleRate(), 16000);
}

}  // namespace speech_testing
