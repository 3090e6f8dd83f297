#pragma once

// SVKEAudioPlayer: plays a remote audio file from a copy kept in the caches
// folder, named by the MD5 of the URL (32 upper-case hex digits) and kept
// for good. initPlayingComponent downloads the file when there is no copy
// (only a 200 reply is stored, written whole or not at all) and makes the
// player from it; the completion then says whether a player could be made.
// With a copy already there no download starts and the player is made at
// once; the completion is called too, on the next turn of the main queue, so
// a caller always learns when its audio is ready. A failed download or a
// refused reply completes with false.
//
// sharePlayer() is the first player that ever asked; a reset (rt::Singletons)
// forgets it. A download keeps its player alive until it ends. Main queue only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioPlayer.h"

namespace net {
class HttpRequest;
}

class SVKEAudioPlayer : public audio::AudioPlayerDelegate, public std::enable_shared_from_this<SVKEAudioPlayer> {
 public:
  using FinishBlock = std::function<void(bool)>;

  static std::shared_ptr<SVKEAudioPlayer> create() { return std::make_shared<SVKEAudioPlayer>(); }
  static std::shared_ptr<SVKEAudioPlayer> sharePlayer();
  static std::filesystem::path getCachPath();
  static std::string cacheFileNameOf(const std::string& url);

  // Prepares the URL's audio on this object; answers the shared player.
  std::shared_ptr<SVKEAudioPlayer> initPlayingComponent(const std::string& url, FinishBlock completionBlock);

  bool playAudio();
  void paseAudio();
  void stopAudio();
  void releasePlayingComponent();
  float getCurrentPlayProgress() const;
  float getCurrentLoadingProgress() const { return loadingProgress_; }

  std::shared_ptr<audio::AudioPlayer> player() const { return player_; }
  const std::string& saveFileName() const { return saveFileName_; }
  std::int64_t dataLenght() const { return dataLenght_; }

 private:
  void finishWith(bool made);
  bool makePlayer();

  float loadingProgress_ = 0;
  std::int64_t dataLenght_ = 0;
  std::shared_ptr<audio::AudioPlayer> player_;
  std::string saveFileName_;
  FinishBlock finishBlock_;
  std::shared_ptr<net::HttpRequest> download_;
};
