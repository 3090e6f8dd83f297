#pragma once

// english::ExamAudioPlayer: the one player of the timed mock exam: prompts,
// group and question audio, one sound at a time. Starting a sound stops the
// one before, whose end is then never reported; the end of the current sound
// is reported once, on the main queue, with whether it played to its end (a
// decoding error midway reports false). Data without a decodable frame is
// refused with false. Made by create(); main queue only.

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioPlayer.h"

namespace english {

class ExamAudioPlayer : public audio::AudioPlayerDelegate, public std::enable_shared_from_this<ExamAudioPlayer> {
 public:
  using Finished = std::function<void(bool successfully)>;

  static std::shared_ptr<ExamAudioPlayer> create() { return std::make_shared<ExamAudioPlayer>(); }

  bool playData(const std::string& bytes, Finished finished);
  void stop();
  bool isPlaying() const;
  double currentTime() const;
  double duration() const;

  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;

 private:
  std::shared_ptr<audio::AudioPlayer> player_;
  Finished finished_;
};

}  // namespace english
