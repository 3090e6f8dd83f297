#pragma once

// Points SDL's audio at its disk driver for one test: what plays is written
// raw to a file, what the microphone hears is read raw from another, with no
// delay between buffers. The sound device is closed and opened again around
// the test so that SDL reads the environment anew; afterwards there is no
// sound device again.

#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/media/SoundDevice.h"

namespace disk_audio {

class DiskAudio {
 public:
  explicit DiskAudio(const std::filesystem::path& folder)
      : written_(folder / "sound-out.raw"), heard_(folder / "sound-in.raw") {
    media::SoundDevice::reset();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    ::setenv("SDL_DISKAUDIOFILE", written_.c_str(), 1);
    ::setenv("SDL_DISKAUDIOFILEIN", heard_.c_str(), 1);
  }
  ~DiskAudio() {
    media::SoundDevice::reset();
    ::setenv("SDL_AUDIODRIVER", "none", 1);
  }

  // What the microphone will hear, as raw 16-bit samples.
  void setHeard(const std::vector<std::int16_t>& samples) const {
    std::ofstream out(heard_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
  }
  // What was played so far, as 16-bit samples.
  std::vector<std::int16_t> written() const {
    std::ifstream in(written_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
  }

 private:
  std::filesystem::path written_;
  std::filesystem::path heard_;
};

// The samples from the first that is not silence: the device writes silence
// until it is started.
inline std::vector<std::int16_t> fromFirstSound(const std::vector<std::int16_t>& samples) {
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  return {samples.begin() + static_cast<std::ptrdiff_t>(first), samples.end()};
}

}  // namespace disk_audio
