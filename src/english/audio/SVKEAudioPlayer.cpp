/*
 * Makes the audio behind a URL playable from a local copy. initPlayingComponent either finds the
 * copy in the cache or downloads and stores it; both ways lead through makePlayer, which opens the
 * file, to finishWith, which hands the result to the caller's block. The playback methods work on
 * player_ and do nothing while it is null. The shared instance lives in a mutex-guarded slot that
 * a reset empties.
 */
#include "english/audio/SVKEAudioPlayer.h"

#include <fstream>
#include <mutex>

#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/storage/Files.h"

namespace {

struct SharedAudioPlayerSlot {
  SharedAudioPlayerSlot()
      : resetHook([this] {
          std::lock_guard lock(mutex);
          player.reset();
        }) {}

  std::mutex mutex;  // guards player
  std::shared_ptr<SVKEAudioPlayer> player;
  // Declared last: members are built in order and destroyed in reverse, so the mutex and the
  // pointer that the hook's callback uses outlive the hook.
  rt::ResetHook resetHook;
};

SharedAudioPlayerSlot& sharedSlot() {
  auto& slot = rt::untilExit<SharedAudioPlayerSlot>();
  slot.resetHook.arm();
  return slot;
}

// A reader never sees half a file: written beside it, then renamed over it.
bool writeWhole(const std::filesystem::path& path, const std::string& bytes) {
  // The write is tried only if the folder exists or could be created; a failure of either gives
  // false.
  return rt::Files::createDirectories(path.parent_path()).ok() && rt::Files::writeAtomically(path, bytes).ok();
}

}  // namespace

std::shared_ptr<SVKEAudioPlayer> SVKEAudioPlayer::sharePlayer() {
  auto& slot = sharedSlot();
  std::lock_guard lock(slot.mutex);
  if (!slot.player) slot.player = create();
  return slot.player;
}

std::filesystem::path SVKEAudioPlayer::getCachPath() { return rt::Home::shared().caches(); }

std::string SVKEAudioPlayer::cacheFileNameOf(const std::string& url) { return rt::md5Hex(url, true); }

std::shared_ptr<SVKEAudioPlayer> SVKEAudioPlayer::initPlayingComponent(const std::string& url,
                                                                       FinishBlock completionBlock) {
  {
    // The lock ends with this block. sharePlayer below takes the same mutex, which is not
    // recursive, so holding it until then would deadlock.
    auto& slot = sharedSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.player) slot.player = shared_from_this();
  }
  saveFileName_ = cacheFileNameOf(url);
  finishBlock_ = std::move(completionBlock);
  std::error_code ec;
  // With the error code overload a failed lookup does not throw; it counts as no copy and leads to
  // a download.
  if (std::filesystem::exists(getCachPath() / saveFileName_, ec)) {
    const bool made = makePlayer();
    // Posted instead of called directly, so the caller's block does not run before this method has
    // returned.
    rt::mainQueue()->async(rt::weakCallback(weak_from_this(), [made](SVKEAudioPlayer& self) { self.finishWith(made); }));
    return sharePlayer();
  }
  if (download_) download_->clearDelegatesAndCancel();
  dataLenght_ = 0;
  loadingProgress_ = 0;
  download_ = net::HttpRequest::requestWithURL(url);
  // The blocks hold this player: a running download keeps it alive.
  auto self = shared_from_this();
  download_->setDownloadProgressBlock([self](net::HttpRequest&, std::int64_t done, std::int64_t total) {
    self->dataLenght_ = total;
    // 50,000 of 200,000 bytes give 0.25. When the total is not known to be positive the progress
    // stays as it was, which also avoids dividing by zero.
    if (total > 0) self->loadingProgress_ = static_cast<float>(done) / static_cast<float>(total);
  });
  download_->setCompletionBlock([self](net::HttpRequest& request) {
    // Breaks the cycle in which the player holds the request and the request's blocks hold the
    // player. The failed block does the same.
    self->download_.reset();
    const bool stored = request.responseStatusCode() == 200 && !request.responseData().empty() &&
                        writeWhole(getCachPath() / self->saveFileName_, request.responseData());
    self->finishWith(stored && self->makePlayer());
  });
  download_->setFailedBlock([self](net::HttpRequest&) {
    self->download_.reset();
    self->finishWith(false);
  });
  download_->startAsynchronous();
  return sharePlayer();
}

bool SVKEAudioPlayer::makePlayer() {
  auto made = audio::AudioPlayer::initWithContentsOfFile((getCachPath() / saveFileName_).string());
  player_ = made.ok() ? made.value() : nullptr;
  if (player_) player_->setDelegate(weak_from_this());
  return player_ != nullptr;
}

void SVKEAudioPlayer::finishWith(bool made) {
  // The block is moved out and the field emptied before the call, so it runs at most once and may
  // itself start another initPlayingComponent without losing the new completion.
  auto block = std::move(finishBlock_);
  finishBlock_ = nullptr;
  if (block) block(made);
}

bool SVKEAudioPlayer::playAudio() { return player_ && player_->play(); }

void SVKEAudioPlayer::paseAudio() {
  if (player_ && player_->isPlaying()) player_->pause();
}

void SVKEAudioPlayer::stopAudio() {
  if (player_) player_->stop();
}

// Drops the download and the player but leaves the cached file, so preparing the same URL again
// needs no download.
void SVKEAudioPlayer::releasePlayingComponent() {
  if (download_) download_->clearDelegatesAndCancel();
  download_.reset();
  player_.reset();
  saveFileName_.clear();
}

float SVKEAudioPlayer::getCurrentPlayProgress() const {
  // Without a player, or with a duration that is not positive, the answer is 0 instead of a
  // division by zero. 30 seconds into 120 gives 0.25.
  if (!player_ || player_->duration() <= 0) return 0;
  return static_cast<float>(player_->currentTime() / player_->duration());
}
