#pragma once

// WavFileSource: the samples of a RIFF/WAVE file of 16-bit linear PCM, one
// or two channels (two are averaged into one), read whole when opened. The
// file's sample rate must be the one the input records at: the stand-in does
// not resample. Past the end of the file it gives silence.
//
// open() fails (domain "WavFileSource") with code 1 for a file that cannot be
// read, 2 for one that is not RIFF/WAVE 16-bit PCM with a data chunk, 3 for a
// sample rate other than the one asked for (0 asks for none: the file's own
// rate is kept as sampleRate()).

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/media/AudioSource.h"
#include "platform/runtime/core/Status.h"

namespace media {

class WavFileSource : public AudioSource {
 public:
  static constexpr const char* kErrorDomain = "WavFileSource";

  static rt::Result<std::unique_ptr<WavFileSource>> open(const std::filesystem::path& path, double sampleRate);

  void read(int16_t* out, std::size_t frames) override;
  std::size_t frameCount() const { return samples_.size(); }
  double sampleRate() const { return rate_; }
  const std::vector<int16_t>& samples() const { return samples_; }

  explicit WavFileSource(std::vector<int16_t> samples, double rate = 0)
      : samples_(std::move(samples)), rate_(rate) {}

 private:
  std::vector<int16_t> samples_;  // mono
  double rate_ = 0;
  std::size_t position_ = 0;
};

}  // namespace media
