// SVHHGParagraghVC: the attempts: each sentence recorded, evaluated, judged.

#include <cmath>

#include "common/voice/PCMToMP3.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/exam/CSSearchNumberRang.h"
#include "english/readaloud/ReadAloudManager.h"
#include "english/readaloud/ReadAloudPlayer.h"
#include "english/readaloud/ReadAloudSentenceRules.h"
#include "english/readaloud/SVKESHHGJSONParse.h"
#include "english/readaloud/SVKESHHGRecognizer.h"
#include "english/readaloud/WordReadAloudScoring.h"
#include "english/screens/readaloud/ReadAloudOverlays.h"
#include "english/screens/readaloud/SVHHGParagraghVC.h"
#include "english/screens/readaloud/SVKESHHGAttibuteStringLabel.h"
#include "english/session/SVKECSmyCircle.h"
#include "platform/media/AudioSession.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace {

// Runs one practice attempt as a chain of delayed steps on the main thread. In type 1
// continuePlay() plays the reference before the pupil records; in the other types continueRecord()
// records straight away. Either way startRecording() feeds the evaluator and the MP3 writer,
// endOral() shows the score, GetTheScore() judges it and afterVerdict() picks the next step, until
// uploadVideo() closes the attempt. index_ is the sentence, readCount_ the try, and recordings are
// filed under that pair, so both must change in step. Steps recheck isStop_ and isExit_, because a
// stop can fall between any two of them.
const char* const kAttemptStartTitles[3] = {"开始跟读", "开始通读", "开始背诵"};

const char* const kStopTitles[3] = {"停止跟读", "停止通读", "停止背诵"};
const char* const kContinueTitles[3] = {"继续跟读", "继续通读", "继续背诵"};

// Splits at single spaces and keeps empty pieces: "a  b" gives "a", "", "b", and an empty text
// gives one empty word, so the result is never empty.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::size_t from = 0;
  while (true) {
    const auto at = text.find(' ', from);
    words.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return words;
}

}  // namespace

// The selector string is the key that cancelPreviousPerformRequests() matches, so the name given
// here and the one cancelled elsewhere must be spelled alike. The closure holds a weak pointer, so
// a step that falls due after the screen is gone does nothing.
void SVHHGParagraghVC::scheduleStep(const char* selector, std::chrono::milliseconds delay,
                                    void (SVHHGParagraghVC::*step)()) {
  std::weak_ptr<SVHHGParagraghVC> weak = this->self<SVHHGParagraghVC>();
  rt::performAfterDelay(weak, selector, std::chrono::duration_cast<rt::Clock::Duration>(delay), [weak, step] {
    if (auto screen = weak.lock()) ((*screen).*step)();
  });
}

// Cancelling the pending request first turns quick repeated taps into one play(), 200 ms after the
// last tap. Otherwise a double tap would start an attempt and stop it again.
void SVHHGParagraghVC::clickBtn() {
  rt::cancelPreviousPerformRequests(this, "play");
  scheduleStep("play", std::chrono::milliseconds(200), &SVHHGParagraghVC::play);
}

// One button starts, stops and resumes. A running attempt (isStop_ false) is stopped. A stopped
// one still has isPlaying_ set, so it skips the resets and goes on at index_. With isPlaying_
// false a new attempt begins, clearing the whole round after a submission, or just the last
// attempt's lists and rows otherwise.
void SVHHGParagraghVC::play() {
  if (!attempts_) return;
  if (tipView_) tipView_->removeFromSuperview();
  tipView_.reset();
  removeProgress();
  media::AudioSession::sharedInstance().setCategory(kAudioSessionCategoryPlayback);
  isCompareing_ = false;
  indicatorView_->stopAnimating();
  if (!isStop_) return stopAttempt();
  if (!isPlaying_) {
    if (isSubmit_) {
      attempts_->resetRound();
      resetAttemptLists();
      resetRows();
      // For type 3 count is a pass mark and not a number of attempts, so the loop is capped at 20,
      // and the cast skips tags that have no marker.
      for (int i = 0; i < count && i < 20; ++i) {
        if (auto marker = std::dynamic_pointer_cast<ui::ImageView>(tipsView_->viewWithTag(100 + i)))
          marker->setImage(ui::Image::named("KEdone-normal"));
      }
      isSubmit_ = false;
    } else if (isReadAgain_) {
      resetAttemptLists();
      resetRows();
    }
    // Set after the resets, because resetAttemptLists() clears isPlaying_ and sets isStop_.
    isPlaying_ = true;
  }
  isStop_ = false;
  if (type == 1) return continuePlay();
  readCount_ = 1;
  continueRecord();
}

// Halts playback and the pending steps but leaves index_, readCount_ and isPlaying_ alone, which
// is what lets the next play() resume at the same sentence.
void SVHHGParagraghVC::stopAttempt() {
  stopPlayer();
  rt::cancelPreviousPerformRequests(this, "continuePlay");
  rt::cancelPreviousPerformRequests(this, "continueRecord");
  rt::cancelPreviousPerformRequests(this, "afterOwnRecording");
  isStop_ = true;
  soundImageView_->setHidden(true);
  videoImageView_->setHighlighted(false);
  indicatorView_->stopAnimating();
  setMainTitle(kAttemptStartTitles);
}

// Clears what belongs to one attempt; the round's kept attempts are dropped separately by
// resetRound(). Type 1 counts tries from 0, the other types stay at 1.
void SVHHGParagraghVC::resetAttemptLists() {
  attempts_->resetLists();
  serverFileArray_.clear();
  preResultArray_ = rt::Json::array();
  index_ = 0;
  isPlaying_ = false;
  isStop_ = true;
  isExit_ = false;
  preScore_ = 0;
  hasPlayOral_ = false;
  readCount_ = type == 1 ? 0 : 1;
}

// Starts at index_, so callers run resetAttemptLists() first to have all rows reset from 0. The
// content height shrinks back to the rows alone, undoing the space showTips() added.
void SVHHGParagraghVC::resetRows() {
  for (std::size_t i = static_cast<std::size_t>(std::max(index_, 0)); i < content_.sentenceArray.size(); ++i) {
    if (auto* label = labelAt(i)) {
      label->setStatus(0);
      label->setText(plainSentence(i));
      label->setTotalScore("0.0");
      label->setNeedsDisplay();
    }
    if (auto row = rowAt(i)) row->setUserInteractionEnabled(false);
  }
  setMainTitle(kAttemptStartTitles);
  scrollView_->setContentSize({scrollView_->frame().size.width, scrollViewHeight_ + 10});
  if (tipView_) tipView_->removeFromSuperview();
  tipView_.reset();
}

void SVHHGParagraghVC::continuePlay() {
  // Catches an attempt that was stopped after a verdict but before the pupil's own recording was
  // played. After a second try readCount_ is 2 and index_ has moved on, so the recording to play
  // is try 1 of the sentence before.
  if (!hasPlayOral_ && readCount_ == 2 && index_ > 0) {
    if (playFile(attempts_->recordingPath(readCount_ - 1, index_ - 1), kOwnAfterVerdict)) {
      hasPlayOral_ = true;
      return;
    }
  }
  if (index_ >= static_cast<int>(content_.sentenceArray.size())) return uploadVideo();
  removeProgress();
  // The recognizer is cancelled before the reference plays, so an evaluation left from an earlier
  // step does not run alongside it.
  recognizer_->cancel();
  if (isStop_ || isExit_) return;
  const auto sentence = static_cast<std::size_t>(index_);
  // Set on the first try only, so the time judged for a second try also includes the first one.
  if (readCount_ == 0) startDate_ = rt::Clock::shared().now();
  startIconTimer();
  soundImageView_->setImage(ui::Image::named("KEsound-normal-2"));
  placeIcon(sentence, true);
  videoImageView_->setHighlighted(true);
  playBtn_->setTitle("停止跟读", ui::ControlStateNormal);
  auto bytes = referenceAudio(sentence);
  if (!bytes || !playBytes(*bytes, kReference)) {
    // Stopped before the alert goes up, so no step runs on behind it; index_ still names the
    // sentence without audio.
    stopAttempt();
    return showAlert(kNoAudioTag, "提示", "没有该段落音频", "确定", {"下一句"});
  }
  if (auto* label = labelAt(sentence)) {
    label->setStatus(1);
    // On a second try the label still carries the score endOral() appended, so the bare sentence
    // is put back.
    if (readCount_ != 0 || readNum() != 0) label->setText(content_.sentenceArray[sentence]);
    label->setNeedsDisplay();
  }
  if (sentence == 0) scrollView_->setContentOffset({0, 0}, true);
}

// Measures the local copy of the reference audio, to fit the recording time to the sentence. A
// sentence without an entry in videoArray gives no value, and the caller passes that on to the
// rule that picks the seconds.
std::optional<double> SVHHGParagraghVC::storedReferenceSeconds(std::size_t sentence) const {
  if (sentence >= content_.videoArray.size()) return std::nullopt;
  const auto file = ReadAloudParagraphContent::localFileOf(
      manager_->videoFilePath(), ReadAloudParagraphContent::validateVideoFile(content_.videoArray[sentence]));
  return english::ReadAloudPlayer::durationOfFile(file);
}

// The recording step of types 2 and 3, which play no reference first. readCount_ is fixed at 1
// here, so each sentence's file is filed under try 1.
void SVHHGParagraghVC::continueRecord() {
  if (index_ >= static_cast<int>(content_.sentenceArray.size())) return uploadVideo();
  if (isStop_ || isExit_) return;
  const auto sentence = static_cast<std::size_t>(index_);
  readCount_ = 1;
  startDate_ = rt::Clock::shared().now();
  soundImageView_->setImage(ui::Image::named("KEicon-play-3-ac.png"));
  placeIcon(sentence, true);
  stopIconTimer();
  videoImageView_->setHighlighted(true);
  setMainTitle(kStopTitles);
  startRecording(ReadAloudSentenceRules::recordRecordingSeconds(storedReferenceSeconds(sentence)));
  if (sentence == 0) scrollView_->setContentOffset({0, 0}, true);
}

// Prepares text, volume ring and writer before recognizer_->start(), since buffers and results may
// arrive from then on. The file path comes from readCount_ and index_, so neither may change until
// the sentence is judged.
void SVHHGParagraghVC::startRecording(int seconds) {
  const auto sentence = static_cast<std::size_t>(index_);
  const std::string text = ReadAloudSentenceRules::validateTheText(
      CSSearchNumberRang::newStringDeleteLaji(content_.sentenceArray[sentence]));
  recognizer_->setOralText(text);
  removeProgress();
  progress_ = ui::View::make<SVKECSmyCircle>(ui::RectMake(0, 0, 27, 27));
  soundImageView_->addSubview(progress_);
  // A fresh writer per sentence, so no earlier file is ever reopened or written over.
  if (pcmObj_) pcmObj_->stop();
  pcmObj_ = PCMToMP3::create();
  pcmObj_->setFilePath(attempts_->recordingPath(readCount_, index_).string());
  resultString_.clear();
  recognizer_->start();
  // The recording time is at least one second, even if the rule gives 0. onResult(), timeout() and
  // endOral() cancel this stop when they come first.
  scheduleStep("stopRecord", std::chrono::seconds(std::max(seconds, 1)), &SVHHGParagraghVC::stopRecord);
}

// Ends the recording, not the step: the spinner stays up until endOral() or timeout() takes it
// down.
void SVHHGParagraghVC::stopRecord() {
  removeProgress();
  recognizer_->stop();
  indicatorView_->startAnimating();
  view()->bringSubviewToFront(indicatorView_);
}

void SVHHGParagraghVC::removeProgress() {
  if (progress_) progress_->removeFromSuperview();
  progress_.reset();
}

void SVHHGParagraghVC::beginOral() { resultString_.clear(); }

// Results may come in pieces, so they are appended here and parsed as a whole in endOral(). The
// stop timer is cancelled even when the text itself is ignored.
void SVHHGParagraghVC::onResult(const std::string& result, bool) {
  rt::cancelPreviousPerformRequests(this, "stopRecord");
  if (isExit_ || isReadingAll_) return;
  resultString_ += result;
  indicatorView_->startAnimating();
}

// Maps 0 to 100 onto 0 to 1, so 45 gives 0.45 and 130 gives 1. Without a ring there is nothing to
// draw and the call is dropped.
void SVHHGParagraghVC::updateVolume(int volume) {
  if (!progress_) return;
  progress_->setProgress(std::clamp(volume, 0, 100) / 100.0);
  progress_->setNeedsDisplay();
}

void SVHHGParagraghVC::timeout() {
  rt::cancelPreviousPerformRequests(this, "stopRecord");
  removeProgress();
  recognizer_->stop();
  indicatorView_->stopAnimating();
}

// start() is called again for each buffer, so the writer has to accept repeated starts. Buffers
// that arrive after endOral() released the writer are dropped.
void SVHHGParagraghVC::recordingBuffer(const uint8_t* bytes, std::size_t length) {
  if (!pcmObj_) return;
  pcmObj_->start();
  pcmObj_->addData(bytes, length);
}

void SVHHGParagraghVC::endOral(const rt::Status& error) {
  indicatorView_->stopAnimating();
  rt::cancelPreviousPerformRequests(this, "stopRecord");
  // The result of an attempt stopped meanwhile is discarded unjudged; a writer still open is
  // closed by the next startRecording().
  if (isExit_ || isReadingAll_ || isStop_) return;
  removeProgress();
  // A word missing from the dictionary does not end the attempt: the sentence is scored with
  // whatever result text came. Other errors stop it at this sentence and ask the pupil.
  if (!error.ok() && error.domain() != kNotInDictionary) {
    if (pcmObj_) pcmObj_->stop();
    pcmObj_.reset();
    stopAttempt();
    const std::string word = modeWord();
    return showAlert(kEvaluationFailedTag, "提示", error.domain(), "再次" + word, {"取消" + word});
  }
  // The MP3 is closed before judging, because the steps that follow may play this file.
  if (pcmObj_) pcmObj_->stop();
  pcmObj_.reset();
  soundImageView_->setHidden(true);
  const rt::Json dict = SVKESHHGJSONParse::dictionaryFromResultText(resultString_);
  const double x = SVKESHHGJSONParse::GetTheTotalScore(dict);
  const auto sentence = static_cast<std::size_t>(index_);
  if (auto row = rowAt(sentence)) row->setUserInteractionEnabled(true);
  // The same cleaning as in startRecording(), so the words match the text the evaluator was given.
  const std::string cleaned = ReadAloudSentenceRules::validateTheText(
      CSSearchNumberRang::newStringDeleteLaji(content_.sentenceArray[sentence]));
  const rt::Json entries = SVKESHHGJSONParse::JSONParseWithDictionary(dict, wordsOf(cleaned));
  if (auto* label = labelAt(sentence)) {
    const double shown = std::strtod(label->totalScore().c_str(), nullptr);
    std::string total;
    // A weaker repeat does not lower the label. With 72 shown and 65 scored on the second try, the
    // earlier entries and 72 stay, while GetTheScore() below still judges 65.
    if (x < shown && readCount_ != 0) {
      label->setArray(preResultArray_);
      total = label->totalScore();
    } else {
      label->setArray(entries);
      preResultArray_ = entries;
      total = std::to_string(WordReadAloudScoring::roundedUp(std::clamp(x, 0.0, 100.0)));
      label->setTotalScore(total);
    }
    // Counts the sentence alone, without the spaces and score appended next, and in UTF-16 units:
    // "你好" is 2, not its 6 bytes.
    label->setStrLength(rt::utf16Length(content_.sentenceArray[sentence]));
    label->setText(content_.sentenceArray[sentence] + "    " + total + "'");
    label->setStatus(2);
    label->setNeedsDisplay();
  }
  if (x < 40) showNotice("请按文本朗读");
  GetTheScore(x);
}

void SVHHGParagraghVC::showNotice(const std::string& text) {
  if (noticeView_) noticeView_->removeFromSuperview();
  noticeView_ = ReadAloudOverlays::notice(view()->bounds(), text);
  view()->addSubview(noticeView_);
  // The timer holds this notice and not noticeView_, so the timer of an older notice cannot take
  // down a newer one.
  std::weak_ptr<ui::View> weak = noticeView_;
  rt::performAfterDelay(this->self<SVHHGParagraghVC>(), "removeNotice",
                        std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::seconds(2)), [weak] {
                          if (auto notice = weak.lock()) notice->removeFromSuperview();
                        });
}

void SVHHGParagraghVC::GetTheScore(double score) {
  const long seconds = static_cast<long>(
      std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().now() - startDate_).count());
  const ReadAloudVerdict verdict = attempts_->judge(score, readCount_, index_, preScore_, seconds);
  situation_ = verdict.situation;
  if (verdict.situation == 1) {
    preScore_ = std::isnan(score) ? 0 : std::clamp(score, 0.0, 100.0);
  } else {
    ++index_;
    preScore_ = 0;
    hasPlayOral_ = false;
  }
  if (type == 1) ++readCount_;
  stopJustPlayer();
  playerType_ = kVerdict;
  // Without the sound the step after it follows at once, on the next turn.
  if (!playSound(verdict.sound, kVerdict)) {
    std::weak_ptr<SVHHGParagraghVC> weak = this->self<SVHHGParagraghVC>();
    rt::performAfterDelay(weak, "afterVerdict", rt::Clock::Duration::zero(), [weak] {
      if (auto screen = weak.lock()) screen->afterVerdict();
    });
  }
}

// Situation 1 repeats the sentence after two seconds. Otherwise type 1 first plays back the
// pupil's recording, and the other types pause two seconds and record the next sentence.
void SVHHGParagraghVC::afterVerdict() {
  if (isStop_ || isExit_) return;
  const int names = static_cast<int>(content_.sentenceArray.size());
  if (situation_ == 1) {
    if (index_ >= names) return uploadVideo();
    return scheduleStep("continuePlay", std::chrono::seconds(2), &SVHHGParagraghVC::continuePlay);
  }
  if (type == 1) {
    hasPlayOral_ = true;
    // A recording that cannot be played is passed over, so the attempt goes on.
    if (!playFile(attempts_->recordingPath(readCount_ - 1, index_ - 1), kOwnAfterVerdict)) afterOwnRecording();
    return;
  }
  if (index_ >= names) return uploadVideo();
  readCount_ = 1;
  scheduleStep("continueRecord", std::chrono::seconds(2), &SVHHGParagraghVC::continueRecord);
}

void SVHHGParagraghVC::afterOwnRecording() {
  if (isStop_ || isExit_) return;
  if (index_ >= static_cast<int>(content_.sentenceArray.size())) return uploadVideo();
  readCount_ = 0;
  // One second of quiet after the recording, then the two-second pause before the next sentence.
  scheduleStep("continuePlay", std::chrono::seconds(3), &SVHHGParagraghVC::continuePlay);
}

// Closes a finished attempt and decides whether the round is over; the upload itself starts in
// finished(). Type 3 needs one attempt, the others count attempts. isReadAgain_ makes the next
// play() clear this attempt's lists and rows.
void SVHHGParagraghVC::uploadVideo() {
  isStop_ = true;
  isPlaying_ = false;
  readCount_ = 0;
  isReadAgain_ = true;
  soundImageView_->setHidden(true);
  videoImageView_->setHighlighted(false);
  removeProgress();
  recognizer_->cancel();
  // Read before endAttempt() closes the attempt, as the tips report this attempt and not the
  // round's best.
  const double attemptMean = attempts_->resultMaxScore();
  attempts_->endAttempt();
  const bool roundComplete = type == 3 || attempts_->readNum() >= count;
  const double best = attempts_->maxAverageScore();
  if (best > maxScore) {
    maxScore = best;
    scoreLabel_->setText(ReadAloudParagraphContent::bestScoreText(maxScore));
  }
  showTips(attemptMean, roundComplete);
  // Marker tags start at 100, so the first finished attempt, readNum 1, lights tag 100.
  if (auto marker = std::dynamic_pointer_cast<ui::ImageView>(tipsView_->viewWithTag(99 + attempts_->readNum())))
    marker->setImage(ui::Image::named("KEdone-ac"));
  index_ = 0;
  if (!roundComplete) {
    videoImageView_->setImage(ui::Image::named("KEicon-play-ac"));
    setMainTitle(kContinueTitles);
    return;
  }
  setMainTitle(kAttemptStartTitles);
  finished();
}

// Shows the attempt's result below the sentences. count is the pass mark for type 3; the other
// types pass from 60 and earn "Excellent!" from 85.
void SVHHGParagraghVC::showTips(double resultMaxScore, bool roundComplete) {
  if (tipView_) tipView_->removeFromSuperview();
  const double width = scrollView_->frame().size.width;
  tipView_ = ui::View::create(ui::RectMake(0, scrollViewHeight_ + 10, width, 200));
  const bool pass = type == 3 ? resultMaxScore >= count : resultMaxScore >= 60 && resultMaxScore <= 100;
  std::string verdict = pass ? "Good Job!" : "You can do better!";
  if (type != 3 && resultMaxScore >= 85 && resultMaxScore <= 100) verdict = "Excellent!";
  auto face = ui::View::make<ui::ImageView>(ui::RectMake((width - 100) / 2, 10, 100, 100));
  face->setImage(ui::Image::named(pass ? "KEicon-face-01" : "KEicon-face-02"));
  tipView_->addSubview(face);
  const double best = attempts_->maxAverageScore();
  std::string progressLine;
  if (type != 3) {
    // With count 3 and one attempt done, the line says 2 more are needed. In a complete round it
    // stays empty.
    if (!roundComplete) progressLine = "离完成作业再差" + std::to_string(count - attempts_->readNum()) + "次";
  } else {
    // Measured from the round's best and not from this attempt: with count 80 and a best of 72, 8
    // points are missing.
    progressLine = best >= count ? "恭喜达标" : "离达标分还差" + std::to_string(WordReadAloudScoring::roundedUp(count - best)) + "分";
  }
  const std::pair<std::string, double> lines[3] = {
      {verdict, 30}, {"你的得分是" + std::to_string(WordReadAloudScoring::roundedUp(resultMaxScore)) + "分", 20}, {progressLine, 20}};
  double y = 115;
  for (int i = 0; i < 3; ++i) {
    auto label = ui::Label::create(ui::RectMake((width - 200) / 2, y, 200, lines[i].second));
    label->setText(lines[i].first);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(i == 0 ? 15 : 12));
    label->setTextColor(i == 0 ? ui::Color::rgb255(255, 150, 0) : ui::Color::black());
    label->setTag(501 + i);
    tipView_->addSubview(label);
    y += lines[i].second;
  }
  scrollView_->addSubview(tipView_);
  const double content = scrollViewHeight_ + 10 + 200;
  scrollView_->setContentSize({width, content});
  const double visible = scrollView_->frame().size.height;
  if (content > visible) scrollView_->setContentOffset({0, content - visible}, true);
}
