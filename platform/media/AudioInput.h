#pragma once

// AudioInput: the phone's audio input queue. An input records PCM in the
// format it was made with and hands each filled buffer of `bufferBytes` to
// its callback, on the input's own serial queue (the capture thread), in
// order, while it runs; it also meters the level of what it delivers.
//
// The device list and the making of inputs are static: hasAudioInput() is
// whether the phone has a microphone (tests may take it away), and
// newInput() makes an input on the machine's capture device when it has one
// (DeviceAudioInput, SDL2 capture) and no test chose a sound; otherwise on
// the stand-in: ClockedAudioInput, which takes its sound from the source
// that the source maker gives (a quiet 440 Hz tone unless a test chooses a
// tone or a WAV file). A reset (rt::Singletons) puts the microphone and the
// default source back.
//
// Shared (std::shared_ptr); start, pause, stop and peakPower are thread-safe.
// Failures are Status values.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/media/AudioSource.h"
#include "platform/media/PcmFormat.h"
#include "platform/runtime/core/Status.h"

namespace media {

class AudioInput {
 public:
  // One filled buffer: its bytes, valid only during the call.
  using BufferCallback = std::function<void(const uint8_t* bytes, std::size_t length)>;
  // The sound a new input records, for its format.
  using SourceMaker = std::function<std::unique_ptr<AudioSource>(const PcmFormat& format)>;

  static constexpr const char* kErrorDomain = "AudioInput";

  virtual ~AudioInput() = default;

  // Starts capturing, or resumes after pause(). Fails without a microphone.
  virtual rt::Status start() = 0;
  // Stops delivering buffers until start() again (the buffers already filled
  // are handed over first); time paused is not recorded.
  virtual void pause() = 0;
  // Stops for good, at once: the buffers already filled are handed over, the
  // one being filled is dropped, and no callback runs once stop() has returned.
  virtual void stop() = 0;
  // The peak level of the last buffer delivered, linear: 0 silence to 1 full
  // scale; 0 while paused or stopped.
  virtual float peakPower() const = 0;
  virtual PcmFormat format() const = 0;

  // Whether the phone lists an audio capture device.
  static bool hasAudioInput();
  // A new input, not yet started. Only mono 16-bit PCM is recorded (code 2);
  // a buffer must hold at least one frame (code 3).
  static rt::Result<std::shared_ptr<AudioInput>> newInput(const PcmFormat& format, std::size_t bufferBytes,
                                                          BufferCallback callback);

  // Tests: whether there is a microphone, and what it hears from now on.
  static void setHasAudioInput(bool present);
  static void setSourceMaker(SourceMaker maker);
  // A recording fed to the microphone: the next input made records these
  // samples (mono, at `sampleRate` Hz, resampled to the input's rate), then
  // silence; several are taken in the order fed. A fed recording wins over a
  // test's source and over the machine's microphone.
  static void feedNextRecording(std::vector<int16_t> samples, double sampleRate);
  // How many fed recordings no input has taken yet.
  static std::size_t fedRecordingCount();
  // The default sound: a 440 Hz tone at a tenth of full scale.
  static std::unique_ptr<AudioSource> defaultSource(const PcmFormat& format);
};

}  // namespace media
