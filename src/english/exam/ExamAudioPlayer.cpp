/*
 * Keeps one player together with the callback for its end. playData replaces both, and the player
 * reports back through audioPlayerDidFinishPlaying. The previous sound is stopped before the new
 * data is decoded, so refused data leaves silence.
 */
#include "english/exam/ExamAudioPlayer.h"

namespace english {

bool ExamAudioPlayer::playData(const std::string& bytes, Finished finished) {
  stop();
  auto player = audio::AudioPlayer::initWithData(bytes);
  if (!player.ok()) return false;
  player_ = player.value();
  finished_ = std::move(finished);
  player_->setDelegate(std::static_pointer_cast<audio::AudioPlayerDelegate>(shared_from_this()));
  player_->play();
  return true;
}

void ExamAudioPlayer::stop() {
  if (player_) {
    player_->setDelegate({});
    player_->stop();
  }
  player_ = nullptr;
  finished_ = nullptr;
}

bool ExamAudioPlayer::isPlaying() const { return player_ && player_->isPlaying(); }

double ExamAudioPlayer::currentTime() const { return player_ ? player_->currentTime() : 0; }

double ExamAudioPlayer::duration() const { return player_ ? player_->duration() : 0; }

void ExamAudioPlayer::audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) {
  if (&player != player_.get()) return;
  // Taken out before the call, so that a callback starting the next sound does not lose the new
  // callback.
  auto finished = std::move(finished_);
  finished_ = nullptr;
  if (finished) finished(successfully && player.decodeError().ok());
}

}  // namespace english
