#pragma once

// AudioPlayer: the phone's audio player. Made from MP3 data, it scans the
// frames once for the format and length (data without a decodable frame, or
// damaged beyond repair, makes no player) and decodes only while it plays, a
// chunk at a time (Mp3Stream), so a long file never sits in memory as PCM.
// Its position advances on the runtime clock: a test moves a playback forward
// with Clock::advance, and the finish callback comes when the position
// reaches the duration. When the machine has a sound device (SoundDevice) the
// samples from the position on go to it while playing; damage found there
// ends the sound and is kept as decodeError().
//
// Thread-safe: any thread may play, pause, read the position and set the
// volume (the drawing board's replay thread does while the main thread
// handles the finish). The finish callback runs on the main queue, with no
// lock of the player held. The delegate is held weakly. Failures are values:
// create answers an error Status for data that holds no decodable MP3 frame.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/SoundDevice.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/dispatch/Clock.h"

namespace audio {

class AudioPlayer;
class Mp3Stream;

class AudioPlayerDelegate {
 public:
  virtual ~AudioPlayerDelegate() = default;
  // The position reached the end (flag: the data played to its end).
  virtual void audioPlayerDidFinishPlaying(AudioPlayer& /*player*/, bool /*successfully*/) {}
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
 public:
  static constexpr const char* kErrorDomain = "AudioPlayer";

  // A player of the MP3 bytes; an error when no frame decodes.
  static rt::Result<std::shared_ptr<AudioPlayer>> initWithData(std::string_view bytes);
  // The same, reading the file first.
  static rt::Result<std::shared_ptr<AudioPlayer>> initWithContentsOfFile(const std::string& path);
  ~AudioPlayer();

  // Starts or resumes from the current position; false at the end of the data.
  bool play();
  // Stops, keeping the position (a later play resumes there).
  void stop();
  void pause() { stop(); }
  bool isPlaying() const;

  double duration() const { return duration_; }
  double currentTime() const;
  void setCurrentTime(double seconds);
  // Loudness 0 to 1 (kept within), 1 when made.
  float volume() const;
  void setVolume(float volume);

  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }
  // Whether a sound device takes the samples now.
  bool isSounding() const;
  // The most frames decoded at once and not yet handed to the device.
  std::size_t bufferedFramesPeak() const;
  // Waits up to `bound` until the device has played the last sample.
  bool waitUntilSounded(std::chrono::milliseconds bound);
  // Damage met while decoding for the device; ok otherwise.
  rt::Status decodeError() const;

  std::shared_ptr<AudioPlayerDelegate> delegate() const;
  void setDelegate(const std::weak_ptr<AudioPlayerDelegate>& delegate);

 private:
  AudioPlayer();
  double currentTimeLocked() const;
  void scheduleFinishLocked();
  void finish(std::uint64_t generation);
  // (Re)starts the device, when there is one, from the position.
  void soundLocked();
  // On the device's thread: the next frames at the volume.
  std::size_t pull(std::int16_t* out, std::size_t frames);

  // Fixed once made.
  int rate_ = 0;
  int channels_ = 0;
  double duration_ = 0;

  mutable std::mutex mutex_;  // guards everything below
  double position_ = 0;  // seconds, while stopped
  float volume_ = 1;
  bool playing_ = false;
  rt::Clock::TimePoint startedAt_{};
  std::uint64_t generation_ = 0;  // cancels the finish of an earlier play
  std::weak_ptr<AudioPlayerDelegate> delegate_;
  std::unique_ptr<media::SoundDevice::Output> output_;

  mutable std::mutex streamMutex_;  // guards the stream and the fields below; never held with mutex_ waited on
  std::unique_ptr<Mp3Stream> stream_;
  float streamVolume_ = 1;
  std::size_t bufferedPeak_ = 0;
  rt::Status decodeError_;
};

}  // namespace audio
