#pragma once

// SVKESPlayComponent: the English module's process-wide player of audio bytes
// read from a local file or, for a text that names no file, fetched from the
// URL with a blocking GET (only a 200 reply is audio). stopAudio pauses and
// marks the player to resume; pauseAudio stops and marks it to start over
// with a new player. At the end of playback the component rewinds, marks
// itself to resume (the next playAudio plays the same audio again from its
// start) and tells its delegate (held weakly).
//
// sharedVideoPlayer() is the one instance; a reset (rt::Singletons) drops it.
// Main thread only; initPlayingComponent with a URL blocks its caller.

#include <memory>
#include <optional>
#include <string>

#include "english/audio/SVPlayDelegate.h"
#include "platform/audio/AudioPlayer.h"

class SVKESPlayComponent : public audio::AudioPlayerDelegate, public std::enable_shared_from_this<SVKESPlayComponent> {
 public:
  static constexpr double kDownloadTimeOutSeconds = 30;

  static std::shared_ptr<SVKESPlayComponent> sharedVideoPlayer();

  void initPlayingComponent(const std::string& pathOrURL, std::weak_ptr<SVPlayDelegate> delegate);
  void playAudio();
  void pauseAudio();
  void stopAudio();
  // Keeps the player and the audio.
  void releasePlayingComponent() {}

  bool isPause() const { return isPause_; }
  const std::optional<std::string>& audioData() const { return audioData_; }
  std::shared_ptr<audio::AudioPlayer> myPlayer() const { return myPlayer_; }
  std::shared_ptr<SVPlayDelegate> delegate() const { return delegate_.lock(); }

  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;

  // Use sharedVideoPlayer(); public for make_shared only.
  SVKESPlayComponent() = default;

 private:
  bool isPause_ = false;
  std::optional<std::string> audioData_;
  std::shared_ptr<audio::AudioPlayer> myPlayer_;
  std::weak_ptr<SVPlayDelegate> delegate_;
};
