/*
 * Runs a chain of segments: play() splits the address, playSegment() fetches one, and the finish
 * callback steps to the next until end() reports. Both stop() and end() raise generation_, which
 * is how a late fetch reply is recognised and dropped.
 */
#include "english/teacher/review/ReviewRecordingPlayer.h"

#include "english/audio/SVKEAudioPlayer.h"
#include "english/readaloud/ReadAloudParagraphContent.h"

std::shared_ptr<ReviewRecordingPlayer> ReviewRecordingPlayer::create(Report report) {
  auto player = std::make_shared<ReviewRecordingPlayer>();
  player->report_ = std::move(report);
  return player;
}

void ReviewRecordingPlayer::play(const std::string& address) {
  stop();
  segments_.clear();
  size_t start = 0;
  while (true) {
    const size_t bar = address.find('|', start);
    // "a||b" gives "a", "" and "b". An empty address still gives one empty segment, so front()
    // below is valid.
    segments_.push_back(
        address.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (segments_.front().empty()) {
    if (report_) report_(Outcome::NoAddress);
    return;
  }
  playing_ = true;
  index_ = 0;
  playSegment();
}

void ReviewRecordingPlayer::playSegment() {
  const std::string url = ReadAloudParagraphContent::validateVideoFile(segments_[index_]);
  player_ = SVKEAudioPlayer::create();
  // The callback holds a weak pointer, so a pending fetch does not keep this object alive.
  std::weak_ptr<ReviewRecordingPlayer> weak = shared_from_this();
  const int generation = generation_;
  player_->initPlayingComponent(url, [weak, generation](bool made) {
    auto self = weak.lock();
    if (!self || generation != self->generation_ || !self->playing_) return;
    if (!made || !self->player_->player()) {
      self->end(Outcome::Failed);
      return;
    }
    self->player_->player()->setDelegate(
        std::static_pointer_cast<audio::AudioPlayerDelegate>(self));
    if (!self->player_->playAudio()) self->end(Outcome::Failed);
  });
}

void ReviewRecordingPlayer::audioPlayerDidFinishPlaying(audio::AudioPlayer&, bool) {
  if (!playing_) return;
  // An empty segment between bars has nothing to play.
  do {
    // For "a||b" the index goes from 0 straight to 2. After a trailing bar it runs past the last
    // segment, and the play ends as finished.
    ++index_;
  } while (index_ < segments_.size() && segments_[index_].empty());
  if (index_ < segments_.size()) {
    playSegment();
    return;
  }
  end(Outcome::Finished);
}

void ReviewRecordingPlayer::end(Outcome outcome) {
  playing_ = false;
  ++generation_;
  if (player_) player_->stopAudio();
  player_.reset();
  // The report comes last, when the state is already cleared, so its receiver sees playing() false
  // and may start a new play.
  if (report_) report_(outcome);
}

void ReviewRecordingPlayer::stop() {
  ++generation_;
  playing_ = false;
  if (player_) player_->stopAudio();
  player_.reset();
}
