#pragma once

// PcmFormat: the shape of linear PCM that the audio input delivers: signed
// 16-bit samples in native (little-endian) byte order, packed, interleaved.
// A plain value.

#include <cstddef>

namespace media {

struct PcmFormat {
  double sampleRate = 22050.0;
  int channels = 1;
  int bitsPerChannel = 16;

  int bytesPerFrame() const { return channels * bitsPerChannel / 8; }
  // The frames that fit whole into a buffer of `bytes`.
  std::size_t framesIn(std::size_t bytes) const {
    return bytesPerFrame() > 0 ? bytes / static_cast<std::size_t>(bytesPerFrame()) : 0;
  }
  bool operator==(const PcmFormat&) const = default;
};

}  // namespace media
