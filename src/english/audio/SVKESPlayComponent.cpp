/*
 * Loads audio bytes into memory and plays them. initPlayingComponent only fills audioData_; the
 * player is made by the next playAudio. isPause_ decides there between going on with the existing
 * player and building a new one, and the pause, stop and end-of-playback methods work mainly by
 * setting that flag.
 */
#include "english/audio/SVKESPlayComponent.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "english/readaloud/SVKESHHGRecognizer.h"
#include "platform/media/AudioSession.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "request/get/BlockingHttpGet.h"

namespace {

struct PlayComponentSlot {
  PlayComponentSlot()
      : resetHook([this] {
          std::lock_guard lock(mutex);
          instance.reset();
        }) {}

  std::mutex mutex;  // guards instance
  std::shared_ptr<SVKESPlayComponent> instance;
  rt::ResetHook resetHook;
};

std::optional<std::string> readFile(const std::string& path) {
  std::error_code ec;
  // An empty path, a folder or a missing file gives nullopt, which sends the caller to the
  // network. An empty regular file gives an empty string, which counts as found.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::shared_ptr<SVKESPlayComponent> SVKESPlayComponent::sharedVideoPlayer() {
  auto& slot = rt::untilExit<PlayComponentSlot>();
  slot.resetHook.arm();
  std::lock_guard lock(slot.mutex);
  if (!slot.instance) slot.instance = std::make_shared<SVKESPlayComponent>();
  return slot.instance;
}

void SVKESPlayComponent::initPlayingComponent(const std::string& pathOrURL, std::weak_ptr<SVPlayDelegate> delegate) {
  // Clearing the flag makes the next playAudio drop the old player, which would otherwise go on
  // with the previous audio.
  isPause_ = false;
  delegate_ = std::move(delegate);
  audioData_ = readFile(pathOrURL);
  if (audioData_) return;
  // An error page is no audio: only a 200 reply with a body is kept.
  BlockingHttpReply reply = BlockingHttpGet::get(pathOrURL, kDownloadTimeOutSeconds);
  if (reply.arrived && reply.status == 200 && !reply.body.empty()) audioData_ = std::move(reply.body);
}

void SVKESPlayComponent::playAudio() {
  media::AudioSession::sharedInstance().setCategory(kAudioSessionCategoryPlayback);
  if (!isPause_ || !myPlayer_) {
    if (myPlayer_) myPlayer_->stop();
    myPlayer_.reset();
    // Nothing was loaded, so there is nothing to play; the old player is already gone by now.
    if (!audioData_) return;
    auto made = audio::AudioPlayer::initWithData(*audioData_);
    if (!made.ok()) return;
    myPlayer_ = made.value();
  }
  // A resumed player is the same object, but give it its delegate again so
  // that its end is always heard.
  myPlayer_->setDelegate(weak_from_this());
  myPlayer_->play();
}

void SVKESPlayComponent::pauseAudio() {
  if (myPlayer_ && myPlayer_->isPlaying()) myPlayer_->stop();
  isPause_ = false;
}

void SVKESPlayComponent::stopAudio() {
  if (myPlayer_ && myPlayer_->isPlaying()) myPlayer_->pause();
  isPause_ = true;
}

void SVKESPlayComponent::audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool) {
  // A late end from a player that has since been replaced must not rewind or report the current
  // one.
  if (&player != myPlayer_.get()) return;
  stopAudio();
  player.setCurrentTime(0);
  // Told last, when the flag and position are set, so the delegate may call playAudio at once to
  // repeat.
  if (auto d = delegate()) d->playComplete();
}
