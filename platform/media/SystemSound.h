#pragma once

// SystemSound: the phone's system sound service. A short alert sound is
// made from a WAV file (16-bit PCM, mono or stereo, any rate) and gets an
// id; playing it sends it to the machine's sound device when there is one
// (SoundDevice), without waiting. kVibrate vibrates, which this machine
// cannot: it is counted like every play, so tests can see what the client
// asked for.
//
// Static and thread-safe; a reset (rt::Singletons) forgets the sounds and
// the counts and stops what is sounding.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace media {

class SystemSound {
 public:
  using SoundId = std::uint32_t;
  static constexpr SoundId kVibrate = 4095;

  // The id of a sound made from the file (read once: the same file gives the
  // same id until a reset); 0 when it cannot be read.
  static SoundId createWithFile(const std::filesystem::path& path);
  static void play(SoundId sound);

  // Tests: what was played (vibrations included), in order, and the samples of a sound.
  static std::vector<SoundId> played();
  static std::vector<std::int16_t> samplesOf(SoundId sound);
  // Waits until every sound sent to the device has gone out, then closes
  // their outputs.
  static bool waitUntilQuiet(int milliseconds);
};

}  // namespace media
