#pragma once

// Makes real MP3 bytes in a test: a sine tone encoded with LAME. Link
// PkgConfig::LAME to use it.

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mp3_fixture {

// `seconds` of a 440 Hz mono tone at `rate` Hz, as an MP3 file's bytes.
inline std::string toneMp3(double seconds, int rate = 16000) {
  lame_t lame = lame_init();
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 32);
  lame_set_quality(lame, 7);
  lame_init_params(lame);
  const int count = static_cast<int>(seconds * rate);
  std::vector<short> pcm(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    pcm[static_cast<std::size_t>(i)] = static_cast<short>(8000 * std::sin(2 * M_PI * 440 * i / rate));
  std::vector<unsigned char> out(static_cast<std::size_t>(1.25 * count + 7200));
  int written = lame_encode_buffer(lame, pcm.data(), pcm.data(), count, out.data(), static_cast<int>(out.size()));
  std::string bytes(reinterpret_cast<const char*>(out.data()), written > 0 ? static_cast<std::size_t>(written) : 0);
  unsigned char tail[7200];
  const int flushed = lame_encode_flush(lame, tail, sizeof tail);
  if (flushed > 0) bytes.append(reinterpret_cast<const char*>(tail), static_cast<std::size_t>(flushed));
  lame_close(lame);
  return bytes;
}

}  // namespace mp3_fixture
