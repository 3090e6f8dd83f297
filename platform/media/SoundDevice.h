#pragma once

// SoundDevice: the machine's sound card, through SDL2 audio. Output plays
// 16-bit PCM pulled from its owner; input captures mono 16-bit PCM. SDL2 is
// loaded and its audio subsystem opened on first use (a run that plays and
// records nothing never maps SDL); it chooses its driver as SDL does
// (SDL_AUDIODRIVER; tests choose "disk", which writes SDL_DISKAUDIOFILE and
// reads SDL_DISKAUDIOFILEIN). Without a device the calls answer "none" and
// the callers keep their stand-in behaviour.
//
// Static and thread-safe. Pulls and captured buffers run on SDL's audio
// thread; an Output or Capture closes its device when it is destroyed, after
// the last callback has returned, so its owner must not hold a lock that the
// callback takes while it destroys one. SDL headers stay in the .cpp.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace media {

class SoundDevice {
 public:
  // Fills `out` with up to `frames` frames (interleaved); fewer: the sound ended.
  using Pull = std::function<std::size_t(std::int16_t* out, std::size_t frames)>;
  // A captured buffer of mono samples, valid only during the call.
  using Captured = std::function<void(const std::int16_t* samples, std::size_t count)>;

  class Output {
   public:
    virtual ~Output() = default;
    // Whether the pull has run dry and the device has taken the last sample.
    virtual bool drained() const = 0;
    // Waits up to `bound` for drained().
    virtual bool waitUntilDrained(std::chrono::milliseconds bound) = 0;
  };

  class Capture {
   public:
    virtual ~Capture() = default;
    virtual void pause(bool paused) = 0;
  };

  // Whether SDL finds an output (input) device; false where audio cannot start.
  static bool hasOutput();
  static bool hasInput();
  // The name of the driver SDL chose; empty without audio.
  static std::string driverName();

  // Starts playing what `pull` gives at `rate` Hz and `channels`; none
  // without a device.
  static std::unique_ptr<Output> play(int rate, int channels, Pull pull);
  // Starts capturing mono 16-bit PCM at `rate` Hz in buffers of `frames`;
  // none without a capture device.
  static std::unique_ptr<Capture> capture(int rate, std::size_t frames, Captured captured);

  // Tests: closes the audio subsystem, so the next use reads the environment again.
  static void reset();
};

}  // namespace media
