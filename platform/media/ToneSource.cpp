/*
 * Computes each sample from a running frame count, so consecutive reads join without a jump in the
 * wave.
 */
#include "platform/media/ToneSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace media {

ToneSource::ToneSource(double frequency, double amplitude, double sampleRate)
    : frequency_(frequency), amplitude_(std::clamp(amplitude, 0.0, 1.0)), sampleRate_(sampleRate) {}

void ToneSource::read(int16_t* out, std::size_t frames) {
  const double step = 2 * std::numbers::pi * frequency_ / sampleRate_;
  for (std::size_t i = 0; i < frames; ++i, ++position_) {
    // The phase from the frame number, so that rounding never accumulates.
    const double phase = std::fmod(static_cast<double>(position_) * step, 2 * std::numbers::pi);
    // With the amplitude held to 0..1 the product stays within ±32767, so it fits 16 bits.
    out[i] = static_cast<int16_t>(std::lround(amplitude_ * 32767.0 * std::sin(phase)));
  }
}

}  // namespace media
