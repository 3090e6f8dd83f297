#include "platform/speech/sphinx/FoundReading.h"

#include <algorithm>
#include <cmath>

namespace speech {

namespace {

constexpr std::size_t kWindow = 400;  // 25 ms
// A reading rises this far above the recording's quietest tenth, above an
// absolute floor (about -50 dBFS), and to within kBelowPeakDb of its loudest
// frame (faint noise around a reading, when the rest is digital silence).
constexpr double kAboveBackgroundDb = 12.0;
constexpr double kQuietDb = 40.0;
constexpr double kBelowPeakDb = 30.0;
// Frames of the recording kept before the first loud frame and after the
// last (soft onsets, fading endings), and the quiet put either side.
constexpr std::ptrdiff_t kLeadFrames = 10;
constexpr std::ptrdiff_t kTrailFrames = 15;
constexpr std::size_t kMarginSamples = 2400;  // 150 ms
// Loud frames fewer than this are clicks, not a reading.
constexpr std::size_t kFewestLoud = 8;
// The faint noise every microphone adds (about -63 dBFS): stretches of
// digital silence, as in gated or synthetic speech, otherwise give the model
// features it never saw.
constexpr int kNoiseFloor = 40;

// Per 10 ms frame, the level in dB of the 25 ms from it.
std::vector<double> frameLevels(const std::vector<int16_t>& pcm) {
  std::vector<double> levels;
  for (std::size_t at = 0; at < pcm.size(); at += FoundReading::kFrameSamples) {
    const std::size_t end = std::min(pcm.size(), at + kWindow);
    double sum = 0;
    for (std::size_t i = at; i < end; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    levels.push_back(10 * std::log10(sum / static_cast<double>(end - at) + 1));
  }
  return levels;
}

// The same noise for every recording, so that a recording always scores the
// same.
void addNoiseFloor(std::vector<int16_t>& pcm) {
  uint32_t state = 12345;
  for (auto& sample : pcm) {
    state = state * 1103515245u + 12345u;
    const int noise = static_cast<int>((state >> 16) % (2 * kNoiseFloor + 1)) - kNoiseFloor;
    sample = static_cast<int16_t>(std::clamp(sample + noise, -32768, 32767));
  }
}

}  // namespace

FoundReading FoundReading::find(const std::vector<int16_t>& recording) {
  FoundReading found;
  const auto levels = frameLevels(recording);
  if (levels.empty()) return found;
  auto sorted = levels;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 10), sorted.end());
  const double peak = *std::max_element(levels.begin(), levels.end());
  const double threshold =
      std::max({sorted[sorted.size() / 10] + kAboveBackgroundDb, kQuietDb, peak - kBelowPeakDb});
  std::size_t loudCount = 0, first = levels.size(), last = 0;
  for (std::size_t f = 0; f < levels.size(); ++f) {
    if (levels[f] <= threshold) continue;
    ++loudCount;
    first = std::min(first, f);
    last = f;
  }
  if (loudCount < kFewestLoud) return found;

  // The kept stretch runs from kLeadFrames before the first loud frame to
  // kTrailFrames after the last; what lies outside the recording is quiet, so
  // a reading starting at its first sample keeps the same stretch as one
  // after a pause.
  const auto from = static_cast<std::ptrdiff_t>(first) - kLeadFrames;
  const auto to = static_cast<std::ptrdiff_t>(last) + 1 + kTrailFrames;
  found.pcm.assign(kMarginSamples, 0);
  for (std::ptrdiff_t i = from * kFrameSamples; i < to * kFrameSamples; ++i)
    found.pcm.push_back(i >= 0 && static_cast<std::size_t>(i) < recording.size() ? recording[static_cast<std::size_t>(i)] : 0);
  found.pcm.insert(found.pcm.end(), kMarginSamples, 0);
  addNoiseFloor(found.pcm);
  for (double level : frameLevels(found.pcm)) found.loud.push_back(level > threshold);
  return found;
}

}  // namespace speech
