#pragma once

// ToneSource: a sine tone of a given frequency and amplitude (0 silence, 1
// full scale) at a given sample rate, its phase running on from one read to
// the next. Amplitude 0 is plain silence.

#include <cstdint>

#include "platform/media/AudioSource.h"

namespace media {

class ToneSource : public AudioSource {
 public:
  ToneSource(double frequency, double amplitude, double sampleRate);
  void read(int16_t* out, std::size_t frames) override;

 private:
  const double frequency_;
  const double amplitude_;
  const double sampleRate_;
  uint64_t position_ = 0;  // frames given so far
};

}  // namespace media
