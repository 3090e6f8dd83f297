// SVHHGWordVC: the readings: each recorded, evaluated, scored, played back.

#include <cmath>

#include "common/voice/PCMToMP3.h"
#include "common/voice/QVAudioRecord.h"
#include "english/readaloud/ReadAloudManager.h"
#include "english/readaloud/ReadAloudPlayer.h"
#include "english/readaloud/SVKESHHGRecognizer.h"
#include "english/readaloud/WordReadAloudScoring.h"
#include "english/screens/readaloud/ReadAloudOverlays.h"
#include "english/screens/readaloud/SVHHGWordVC.h"
#include "english/session/SVKECSmyCircle.h"
#include "platform/media/AudioSession.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"

namespace {

// Bands are closed at the bottom: 59.9 is red, 60 orange, 85 green.
ui::Color wordScoreColor(double score) {
  if (score < 60) return ui::Color::rgb255(255, 0, 0);
  return score < 85 ? ui::Color::rgb255(255, 150, 0) : ui::Color::rgb255(0, 153, 47);
}

// The error_code overloads keep a missing file from throwing. The regular-file test must come
// first, because file_size reports a failure as the largest uintmax_t, which would pass the test
// for more than zero.
bool wordRecordingHasData(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0;
}

}  // namespace

// Word counts from 0 and reading from 1, so the first reading of the third word is "2_1.mp3".
// Recording, scoring and playback all build the name here and so agree on the file.
std::filesystem::path SVHHGWordVC::recordingPath(int word, int reading) const {
  return oralFilePath() / (std::to_string(word) + "_" + std::to_string(reading) + ".mp3");
}

// The selector string is the key by which a waiting step can be cancelled, as endOral does with
// "stopRecord", so both places must spell it alike. The weak pointer lets the screen go while a
// step waits; the step then does nothing.
void SVHHGWordVC::scheduleStep(const char* selector, std::chrono::milliseconds delay,
                               void (SVHHGWordVC::*step)()) {
  std::weak_ptr<SVHHGWordVC> weak = this->self<SVHHGWordVC>();
  rt::performAfterDelay(weak, selector, std::chrono::duration_cast<rt::Clock::Duration>(delay),
                        [weak, step] {
                          if (auto screen = weak.lock()) ((*screen).*step)();
                        });
}

namespace {

std::function<void()> wordPlayerEnd(std::weak_ptr<SVHHGWordVC> weak) {
  return [weak] {
    if (auto screen = weak.lock()) screen->audioPlayerDidFinishPlaying();
  };
}

}  // namespace

// The kind is set only once playback has started, since audioPlayerDidFinishPlaying picks the next
// step by it. On false, playerType_ and playingPath_ keep their old values and the caller has to
// carry the flow on itself.
bool SVHHGWordVC::playBytes(const std::string& bytes, int type) {
  if (!justPlayer_->playData(bytes, wordPlayerEnd(this->self<SVHHGWordVC>()))) return false;
  playerType_ = type;
  playingPath_.clear();
  return true;
}

bool SVHHGWordVC::playFile(const std::filesystem::path& file, int type) {
  if (!justPlayer_->playFile(file, wordPlayerEnd(this->self<SVHHGWordVC>()))) return false;
  playerType_ = type;
  playingPath_ = file;
  return true;
}

bool SVHHGWordVC::playSound(const std::string& name, int type) {
  if (!justPlayer_->playSound(name, wordPlayerEnd(this->self<SVHHGWordVC>()))) return false;
  playerType_ = type;
  playingPath_.clear();
  return true;
}

bool SVHHGWordVC::ensureAudio(SVKESHHGWord& word) {
  if (word.videoData.empty()) {
    if (auto bytes = manager_->referenceAudio(word.wordFile)) word.videoData = std::move(*bytes);
  }
  return !word.videoData.empty();
}

// Drives the exercise from one sound to the next: the reference leads to startReading, the verdict
// to afterVerdict, the user's own reading to nextPlay. A pause cuts the chain here for those three
// kinds. kReplay skips that test, as readWord starts it only while isStop_ is set.
void SVHHGWordVC::audioPlayerDidFinishPlaying() {
  if (isExit_) return;
  switch (playerType_) {
    case kReference:
      if (isStop_) return;
      stopIconTimer();
      soundImageView_->setImage(ui::Image::named("KEicon-play-3-ac.png"));
      return startReading();
    case kVerdict:
      if (isStop_) return;
      return afterVerdict();
    case kOwnReading:
      if (isStop_) return;
      hasPlayOral_ = true;
      playingPath_.clear();
      return scheduleStep("nextPlay", std::chrono::seconds(1), &SVHHGWordVC::nextPlay);
    case kReplay: {
      soundImageView_->setHidden(true);
      stopIconTimer();
      clearJustPlayer();
      // A tapped word is heard twice: its reference audio first, then the best recording kept for
      // it. Playing that as kBest ends the chain, because the default branch just clears the
      // player.
      const auto word = static_cast<std::size_t>(currentTag_);
      if (word < pathArray_.size() && pathArray_[word] != "error")
        playFile(pathArray_[word], kBest);
      return;
    }
    case kResultRow: {
      clearJustPlayer();
      // On the result page currentIndex_ holds the tapped row, set by didSelectResultRow, not the
      // position in the exercise.
      const auto word = static_cast<std::size_t>(currentIndex_);
      if (word < pathArray_.size() && !pathArray_[word].empty() && pathArray_[word] != "error") {
        playFile(pathArray_[word], kBest);
      }
      return;
    }
    default:
      return clearJustPlayer();
  }
}

// Needs currentIndex_ to be inside wordArray_. Text and file writer are ready before the
// recognizer starts; a delayed stopRecord limits the reading, and the score is taken later in
// endOral.
void SVHHGWordVC::startReading() {
  const auto& word = wordArray_[static_cast<std::size_t>(currentIndex_)];
  if (!recognizer_) {
    recognizer_ = SVKESHHGRecognizer::create();
    recognizer_->setDelegate(
        std::static_pointer_cast<RecognizerDelegate>(this->self<SVHHGWordVC>()));
  }
  recognizer_->setOralText(WordReadAloudScoring::referenceText(word.words));
  removeProgress();
  progress_ = ui::View::make<SVKECSmyCircle>(ui::RectMake(0, 0, 27, 27));
  soundImageView_->addSubview(progress_);
  // A writer per reading, closed before its file is ever played.
  closeWriter();
  pcmObj_ = PCMToMP3::create();
  pcmObj_->setFilePath(recordingPath(currentIndex_, count_).string());
  hasPlayOral_ = false;
  resultString_.clear();
  recognizer_->start();
  scheduleStep("stopRecord",
               std::chrono::seconds(WordReadAloudScoring::readingSeconds(referenceSeconds_)),
               &SVHHGWordVC::stopRecord);
}

void SVHHGWordVC::stopRecord() {
  removeProgress();
  if (recognizer_) recognizer_->stop();
}

void SVHHGWordVC::beginOral() { resultString_.clear(); }

// Results may come in pieces, so they are joined here and scored as one string in endOral.
void SVHHGWordVC::onResult(const std::string& result, bool) {
  if (isExit_ || isStop_) return;
  resultString_ += result;
}

void SVHHGWordVC::updateVolume(int volume) {
  if (!progress_) return;
  progress_->setProgress(std::clamp(volume, 0, 100) / 100.0);
  progress_->setNeedsDisplay();
}

// Cancels the waiting stopRecord before calling it directly, so that it cannot fire later into the
// next reading.
void SVHHGWordVC::timeout() {
  rt::cancelPreviousPerformRequests(this, "stopRecord");
  stopRecord();
}

void SVHHGWordVC::recordingBuffer(const uint8_t* bytes, std::size_t length) {
  if (!pcmObj_) return;
  pcmObj_->start();
  pcmObj_->addData(bytes, length);
}

void SVHHGWordVC::endOral(const rt::Status& error) {
  // The time limit is cancelled even when the screen is paused or left, or a stale stopRecord
  // would cut a later reading short.
  rt::cancelPreviousPerformRequests(this, "stopRecord");
  if (isExit_ || isStop_) return;
  removeProgress();
  closeWriter();
  // The evaluator does not know the word, so the reading is recorded again without it, under the
  // same file name, and count_ stays put.
  if (!error.ok() && error.domain() == kNotInDictionary) return startPlainRecording();
  if (!error.ok()) {
    // The reading ends without a score; the alert resumes or keeps it paused.
    pause();
    return showAlert(kEvaluationFailedTag, "提示", error.domain(), "再次跟读", {"放弃跟读"});
  }
  // Reading 1 ticks the view tagged kFirstTickTag. This has to happen before getScore, which
  // raises count_.
  if (auto tick = std::dynamic_pointer_cast<ui::ImageView>(
          tipsView_->viewWithTag(kFirstTickTag - 1 + count_))) {
    tick->setImage(ui::Image::named("KEdone-ac"));
  }
  getScore(WordReadAloudScoring::scoreOfResult(resultString_));
}

void SVHHGWordVC::startPlainRecording() {
  noWordRecord_ = QVAudioRecord::create();
  noWordRecord_->setFilePath(recordingPath(currentIndex_, count_).string());
  noWordRecord_->setDelegate(this->self<SVHHGWordVC>());
  noWordRecord_->record();
  removeProgress();
  progress_ = ui::View::make<SVKECSmyCircle>(ui::RectMake(0, 0, 27, 27));
  soundImageView_->addSubview(progress_);
  stopIconTimer();
  std::weak_ptr<SVHHGWordVC> weak = this->self<SVHHGWordVC>();
  timer_ = rt::Timer::create(std::chrono::milliseconds(100), true, nullptr, [weak] {
    if (auto screen = weak.lock()) screen->updateQVVolume();
  });
  scheduleStep("stopQVRecord",
               std::chrono::seconds(WordReadAloudScoring::plainRecordingSeconds(referenceSeconds_)),
               &SVHHGWordVC::stopQVRecord);
}

void SVHHGWordVC::updateQVVolume() {
  // The recorder's level is already 0 to 1.
  if (!progress_ || !noWordRecord_) return;
  progress_->setProgress(std::clamp(static_cast<double>(noWordRecord_->getVolume()), 0.0, 1.0));
  progress_->setNeedsDisplay();
}

void SVHHGWordVC::stopQVRecord() {
  if (noWordRecord_) noWordRecord_->stop();
  noWordRecord_.reset();
  stopIconTimer();
  // The evaluator cannot judge this word: the reading is kept without a score.
  wordRecordedPlainly_ = true;
  getScore(std::nullopt);
}

// Takes one finished reading, scored or not, and leads on to the verdict sound. With readings of
// 70, 82 and 82, maxScore_ ends at 82 and the kept path is that of the second.
void SVHHGWordVC::getScore(std::optional<double> score) {
  soundImageView_->setHidden(true);
  removeProgress();
  const std::string path = recordingPath(currentIndex_, count_).string();
  if (score) {
    const double s = WordReadAloudScoring::clamped(*score);
    // The first scored reading, or a better one, is the word's best; an equal later one is not.
    if (!wordScored_ || s > maxScore_) {
      maxScore_ = s;
      maxScoreOralPath_ = path;
    }
    wordScored_ = true;
    if (s < 40) showWarning();
    const auto& label = wordLabelArray_[static_cast<std::size_t>(currentIndex_)];
    label->setTextColor(wordScoreColor(s));
    auto scoreLabel = std::dynamic_pointer_cast<ui::Label>(label->viewWithTag(kScoreLabelTag));
    // The label is made at the first score and found by its tag afterwards. It shows the latest
    // score cut to a whole number, 87.6 as "87'", not the best one.
    if (!scoreLabel) {
      const ui::Size size = ui::TextMetrics::sizeOfText(label->text(), ui::Font::systemFont(26),
                                                        ui::SizeMake(200, 43));
      scoreLabel = ui::Label::create(ui::RectMake(std::ceil(size.width) + 10, 7, 50, 25));
      scoreLabel->setFont(ui::Font::systemFont(12));
      scoreLabel->setTextColor(ui::Color::white(0.4));
      scoreLabel->setBackgroundColor(ui::Color::clear());
      scoreLabel->setTag(kScoreLabelTag);
      label->addSubview(scoreLabel);
    }
    scoreLabel->setText(std::to_string(static_cast<int>(s)) + "'");
  } else if (!wordScored_ && maxScoreOralPath_.empty()) {
    // An unscored reading stands in as the best only while nothing else is kept; a scored one that
    // follows replaces it, since wordScored_ is still false.
    maxScoreOralPath_ = path;
  }
  ++count_;
  clearJustPlayer();
  // Without a score, or without the sound, the step after it follows at once, on the next turn.
  if (!score || !playSound(WordReadAloudScoring::soundOf(*score), kVerdict)) {
    playerType_ = kVerdict;
    scheduleStep("afterVerdict", std::chrono::milliseconds(0), &SVHHGWordVC::afterVerdict);
  }
}

void SVHHGWordVC::afterVerdict() {
  if (isStop_ || isExit_) return;
  // getScore has already moved count_ on, so the reading just made is count_ - 1. Without a
  // playable file the flow goes straight to nextPlay.
  const auto file = recordingPath(currentIndex_, count_ - 1);
  if (wordRecordingHasData(file) && playFile(file, kOwnReading)) return;
  nextPlay();
}

void SVHHGWordVC::nextPlay() {
  if (isExit_) return;
  // With readCount 3, count_ is 2 and then 3 after the first two readings, and the word goes on;
  // at 4 it is closed.
  if (count_ <= readCount) return continuePlay();
  // The word is finished.
  auto& word = wordArray_[static_cast<std::size_t>(currentIndex_)];
  const int64_t seconds =
      std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().now() - startDate_)
          .count();
  // timeArray_, scoreArray_ and pathArray_ each gain one entry per finished word and are read by
  // word index, so the three pushes must stay together and come before resetWord clears the
  // values.
  timeArray_.push_back(seconds);
  word.userTime = seconds;
  scoreArray_.push_back(wordRecordedPlainly_ && !wordScored_ ? std::nullopt
                                                             : std::optional<double>(maxScore_));
  // A reading whose file was never written (no microphone) has no recording to send.
  pathArray_.push_back(maxScoreOralPath_.empty() || !wordRecordingHasData(maxScoreOralPath_)
                           ? "error"
                           : maxScoreOralPath_);
  const int finished = currentIndex_++;
  resetWord();
  hasPlayOral_ = true;
  if (currentIndex_ >= static_cast<int>(wordArray_.size())) {
    // The last word is not uploaded here: its videoFile is still empty, so CheckUploadVideoFile
    // picks it up. A repeat round stops at the result page and sends nothing.
    showTipsView();
    if (isDoAgain) return;
    addSubingView();
    unSusIndex_ = 0;
    return CheckUploadVideoFile();
  }
  if (!isDoAgain) {
    const std::string& path = pathArray_[static_cast<std::size_t>(finished)];
    if (path == "error") {
      word.videoFile = "error";
    } else {
      // The tag carries the word index plus 1000, so word 2 goes up as 1002 and the answer can be
      // booked on it while the next word is read.
      sendVidioFilePath(path, finished + 1000, false);
    }
  }
  count_ = 1;
  nextWord();
  scheduleStep("continuePlay", std::chrono::milliseconds(500), &SVHHGWordVC::continuePlay);
}

void SVHHGWordVC::resetWord() {
  // Every word starts without a score or recording of its own.
  maxScore_ = 0;
  maxScoreOralPath_.clear();
  wordScored_ = false;
  wordRecordedPlainly_ = false;
}

void SVHHGWordVC::closeWriter() {
  if (pcmObj_) pcmObj_->stop();
  pcmObj_.reset();
}

void SVHHGWordVC::stopRecorders() {
  closeWriter();
  if (noWordRecord_) noWordRecord_->stop();
  noWordRecord_.reset();
}

void SVHHGWordVC::removeProgress() {
  if (progress_) progress_->removeFromSuperview();
  progress_.reset();
}

void SVHHGWordVC::showWarning() {
  removeTextView();
  warningView_ = ReadAloudOverlays::notice(view()->bounds(), "请按文本朗读");
  view()->addSubview(warningView_);
  scheduleStep("removeTextView", std::chrono::seconds(2), &SVHHGWordVC::removeTextView);
}

void SVHHGWordVC::removeTextView() {
  if (warningView_) warningView_->removeFromSuperview();
  warningView_.reset();
}

void SVHHGWordVC::readWord(int word) {
  // Words can be replayed only in a paused exercise, and only those already finished, which have
  // an entry in pathArray_.
  if (!isPlaying_ || !isStop_ || word < 0 || word >= currentIndex_) return;
  if (word >= static_cast<int>(wordArray_.size())) return;
  currentTag_ = word;
  const auto& label = wordLabelArray_[static_cast<std::size_t>(word)];
  soundImageView_->removeFromSuperview();
  const ui::Rect frame = label->frame();
  soundImageView_->setFrame(ui::RectMake(frame.origin.x - 30, frame.origin.y, 27, 27));
  scrollViewArray_[static_cast<std::size_t>(word)]->addSubview(soundImageView_);
  soundImageView_->setHidden(false);
  auto& entry = wordArray_[static_cast<std::size_t>(word)];
  if (ensureAudio(entry) && playBytes(entry.videoData, kReplay)) return startIconTimer();
  soundImageView_->setHidden(true);
  showAlert(0, "提示", kNoAudio, "确定");
}
