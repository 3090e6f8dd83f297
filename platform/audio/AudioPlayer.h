#pragma once

// AudioPlayer: the stand-in of the phone's audio player. It decodes MP3 data
// with mpg123 when it is made (a file that does not decode makes no player),
// and "plays" by letting its position advance on the runtime clock: a test
// moves a playback forward with Clock::advance, and the finish callback comes
// when the position reaches the duration. No sound reaches a device.
//
// Thread-safe: any thread may play, pause, read the position and set the
// volume (the drawing board's replay thread does while the main thread
// handles the finish). The finish callback runs on the main queue, with no
// lock of the player held. The delegate is held weakly. Failures are values:
// create answers an error Status for data that holds no decodable MP3 frame.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "platform/runtime/dispatch/Clock.h"

namespace audio {

class AudioPlayer;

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
  // The decoded samples, interleaved 16-bit.
  const std::vector<std::int16_t>& samples() const { return samples_; }

  std::shared_ptr<AudioPlayerDelegate> delegate() const;
  void setDelegate(const std::weak_ptr<AudioPlayerDelegate>& delegate);

 private:
  AudioPlayer() = default;
  double currentTimeLocked() const;
  void scheduleFinishLocked();
  void finish(std::uint64_t generation);

  // Fixed once made.
  std::vector<std::int16_t> samples_;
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
};

}  // namespace audio
