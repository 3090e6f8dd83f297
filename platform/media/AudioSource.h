#pragma once

// AudioSource: where the stand-in microphone takes its sound from, one mono
// 16-bit sample per frame, as much as it is asked for. A source never runs
// dry: past its end it gives silence, as a microphone in a quiet room would.
// Used by one audio input at a time, on that input's queue; not thread-safe.

#include <cstddef>
#include <cstdint>

namespace media {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Fills `out` with the next `frames` samples.
  virtual void read(int16_t* out, std::size_t frames) = 0;
};

}  // namespace media
