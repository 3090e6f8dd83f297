#pragma once

// Decodes an MP3 file with mpg123, as a player on the other phone would,
// for the tests of the voice writers.

#include <mpg123.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace voice_testing {

// Samples per frame of MPEG-2 layer III, the layer of 16 and 22.05 kHz streams.
inline constexpr int kMp3Frame = 576;

struct DecodedMp3 {
  bool ok = false;
  long rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // the first channel

  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
  // The largest sample magnitude within [from, to) seconds, 0 to 1.
  double peak(double from, double to) const {
    int peak = 0;
    const auto first = static_cast<std::size_t>(from * rate);
    const auto last = std::min(samples.size(), static_cast<std::size_t>(to * rate));
    for (std::size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak / 32767.0;
  }
};

inline DecodedMp3 decodeMp3(const std::filesystem::path& path) {
  DecodedMp3 out;
  int error = MPG123_OK;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (!handle) return out;
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
  if (mpg123_open(handle, path.c_str()) != MPG123_OK) {
    mpg123_delete(handle);
    return out;
  }
  int encoding = 0;
  mpg123_getformat(handle, &out.rate, &out.channels, &encoding);
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    std::size_t done = 0;
    const int rc = mpg123_read(handle, buffer.data(), buffer.size(), &done);
    const auto* s = reinterpret_cast<const int16_t*>(buffer.data());
    for (std::size_t i = 0; i + static_cast<std::size_t>(out.channels) <= done / 2; i += out.channels) {
      out.samples.push_back(s[i]);
    }
    if (rc == MPG123_DONE) {
      out.ok = encoding == MPG123_ENC_SIGNED_16;
      break;
    }
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
  }
  mpg123_close(handle);
  mpg123_delete(handle);
  return out;
}

}  // namespace voice_testing
