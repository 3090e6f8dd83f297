/*
 * Holds at most one sound and replaces it on every new start. playSound looks up a resource and
 * hands its path to playFile; playFile and playData make a player and hand it to start, which
 * installs it with its callback. The end comes back through audioPlayerDidFinishPlaying, which
 * passes it to that callback. The object must be owned by a shared_ptr, because start calls
 * shared_from_this.
 */
#include "english/readaloud/ReadAloudPlayer.h"

#include "platform/runtime/app/Bundle.h"

namespace english {

namespace {

// The error_code overloads report a bad path without throwing, and the size is asked only of a
// regular file.
bool nonEmptyFile(const std::filesystem::path& file) {
  std::error_code ec;
  return !file.empty() && std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0;
}

}  // namespace

bool ReadAloudPlayer::start(std::shared_ptr<audio::AudioPlayer> player, Finished finished) {
  // Clears the former callback and detaches the former player before the new one is installed, so
  // the two sounds cannot mix.
  stop();
  player_ = std::move(player);
  player_->setDelegate(std::static_pointer_cast<audio::AudioPlayerDelegate>(shared_from_this()));
  player_->setVolume(1);
  finished_ = std::move(finished);
  if (player_->play()) return true;
  // A refused play leaves no trace: the callback is dropped uncalled and hasSound() is false
  // again.
  stop();
  return false;
}

bool ReadAloudPlayer::playData(const std::string& bytes, Finished finished) {
  auto made = audio::AudioPlayer::initWithData(bytes);
  return made.ok() && start(made.value(), std::move(finished));
}

bool ReadAloudPlayer::playFile(const std::filesystem::path& file, Finished finished) {
  if (!nonEmptyFile(file)) return false;
  auto made = audio::AudioPlayer::initWithContentsOfFile(file.string());
  return made.ok() && start(made.value(), std::move(finished));
}

bool ReadAloudPlayer::playSound(const std::string& name, Finished finished) {
  const auto path = rt::Bundle::main().pathForResource(name, "mp3");
  return path && playFile(*path, std::move(finished));
}

void ReadAloudPlayer::stop() {
  finished_ = nullptr;
  if (!player_) return;
  // Detached before stopping, so nothing that the stop sets off is reported here.
  player_->setDelegate({});
  player_->stop();
  player_.reset();
}

void ReadAloudPlayer::pause() {
  if (player_) player_->pause();
}

bool ReadAloudPlayer::resume() { return player_ && player_->play(); }

bool ReadAloudPlayer::isPlaying() const { return player_ && player_->isPlaying(); }

double ReadAloudPlayer::duration() const { return player_ ? player_->duration() : 0; }

std::optional<double> ReadAloudPlayer::durationOfFile(const std::filesystem::path& file) {
  if (!nonEmptyFile(file)) return std::nullopt;
  auto made = audio::AudioPlayer::initWithContentsOfFile(file.string());
  if (!made.ok()) return std::nullopt;
  return made.value()->duration();
}

void ReadAloudPlayer::audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool) {
  // Compared by address: a report from a player that has been replaced must not use up the current
  // sound's callback.
  if (&player != player_.get()) return;
  // Moved out first: the report may start the next sound on this player.
  auto finished = std::move(finished_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly. player_
  // stays set, so duration() still answers after the end.
  finished_ = nullptr;
  if (finished) finished();
}

}  // namespace english
