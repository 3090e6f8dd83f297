#pragma once

// english::ReadAloudPlayer: the one player of a read-aloud practice screen:
// reference audio, verdict sounds and the pupil's recordings, one at a time.
// Starting a sound stops the one before, whose end is then never reported;
// the end of the current sound is reported once, on the main queue. A sound
// that cannot be made (no data, no decodable frame, a missing file or
// resource) is refused with false, so the caller can pass over it.
// Made by create(); main queue only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioPlayer.h"

namespace english {

class ReadAloudPlayer : public audio::AudioPlayerDelegate, public std::enable_shared_from_this<ReadAloudPlayer> {
 public:
  using Finished = std::function<void()>;

  static std::shared_ptr<ReadAloudPlayer> create() { return std::make_shared<ReadAloudPlayer>(); }

  bool playData(const std::string& bytes, Finished finished);
  bool playFile(const std::filesystem::path& file, Finished finished);
  // An MP3 sound of the application's resources, by name.
  bool playSound(const std::string& name, Finished finished);
  // Stops for good: the end is not reported.
  void stop();
  // Keeps the position and the end's report; resume() plays on.
  void pause();
  bool resume();
  bool isPlaying() const;
  bool hasSound() const { return player_ != nullptr; }
  // Seconds of the current sound; 0 without one.
  double duration() const;

  // Seconds of an MP3 file; nullopt for a missing, empty or undecodable one.
  static std::optional<double> durationOfFile(const std::filesystem::path& file);

  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;

 private:
  bool start(std::shared_ptr<audio::AudioPlayer> player, Finished finished);

  std::shared_ptr<audio::AudioPlayer> player_;
  Finished finished_;
};

}  // namespace english
