// SVKESCSTestPaper: the timed flow (paper, downloads, prompts, the five
// parts on their ticks, recording).

#include "common/voice/QVAudioRecord.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/exam/ExamAudioPlayer.h"
#include "english/exam/ExamFolders.h"
#include "english/exam/MockExamManager.h"
#include "english/screens/exam/SVKESCSTestPaper.h"
#include "english/session/SVKECSmyCircle.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"

namespace {

// Runs the exam as a chain of sounds and countdowns. loadData gets the paper and starts the
// downloads; startExam begins once the opening prompt can be played. Each sound ends in
// audioPlayerDidFinishPlaying, which picks the next step from the isPlay flags, sectionIsEnd_ and
// playIndex_: another sound after a pause, or a one-second tick. The tick methods count in
// waitcount_ and hand back to a sound when time is up. questionAudioIndex_ and m_ name the current
// question, and they advance when its last playing starts, not when its answer ends.
std::string format(const char* prefix, int seconds) { return std::string(prefix) + std::to_string(seconds) + "秒"; }

constexpr const char* kReadingText = " 看题时间:";
constexpr const char* kAnswerText = " 答题时间:";

}  // namespace

// Returns null for an index outside the paper, so callers can pass the flow's indices unchecked.
const ListeningQuestionGroup* SVKESCSTestPaper::group(int g) const {
  if (g < 0 || g >= static_cast<int>(questionDatas_.size())) return nullptr;
  return &questionDatas_[static_cast<std::size_t>(g)];
}

const rt::Json& SVKESCSTestPaper::question(int g, int j) const {
  // Static because a reference to it is returned: callers get a null value that outlives the call.
  static const rt::Json kNone;
  const auto* grp = group(g);
  if (!grp || j < 0 || j >= static_cast<int>(grp->questionArray.size())) return kNone;
  return grp->questionArray[static_cast<std::size_t>(j)];
}

int SVKESCSTestPaper::questionCount(int g) const {
  const auto* grp = group(g);
  return grp ? static_cast<int>(grp->questionArray.size()) : 0;
}

bool SVKESCSTestPaper::isRecording() const { return recorder_ && recorder_->isRecording(); }

void SVKESCSTestPaper::loadData() {
  if (readData()) {
    // A paper read from the store need not be written back by saveData.
    needSave_ = false;
    startDownloads();
    // Without the prompts on the device the opening prompt's arrival starts the exam.
    if (manager_->promptList().size() <= 1) return;
    // The start-answer prompt is played by its own key in playStartAnswer, so it is taken off the
    // list that playIndex_ steps through.
    manager_->removeStartAnswerFromPromptList();
    startExam();
    return;
  }
  needSave_ = true;
  questionDatas_.clear();
  std::weak_ptr<SVKESCSTestPaper> weak = this->self<SVKESCSTestPaper>();
  manager_->loadPaper([weak](const rt::Result<std::vector<ListeningQuestionGroup>>& groups) {
    auto self = weak.lock();
    if (!self || self->left_) return;
    if (!groups.ok()) {
      if (self->indicator_) self->indicator_->stopAnimating();
      // There is no exam to protect without a paper, so it is marked as over before the alert
      // appears.
      self->isEnd_ = true;
      return self->showSystemAlert(groups.status().domain());
    }
    self->paperArrived(groups.value());
  });
}

void SVKESCSTestPaper::paperArrived(std::vector<ListeningQuestionGroup> groups) {
  questionDatas_ = std::move(groups);
  answers_ = ExamAnswerSheet::forGroups(questionDatas_);
  startDownloads();
  // With the prompts already on the device the exam starts while the rest downloads; otherwise
  // partArrived starts it when the opening prompt comes in.
  if (manager_->promptList().size() > 1) startExam();
}

void SVKESCSTestPaper::startDownloads() {
  std::weak_ptr<SVKESCSTestPaper> weak = this->self<SVKESCSTestPaper>();
  manager_->startDownloads(
      questionDatas_,
      [weak](const std::string& key) {
        if (auto self = weak.lock()) self->partArrived(key);
      },
      [weak] {
        if (auto self = weak.lock()) self->downloadsEnded();
      });
}

void SVKESCSTestPaper::partArrived(const std::string& key) {
  // Only the opening prompt matters here. Other audio is looked up when its turn comes, and
  // started_ keeps a late arrival from starting the exam twice.
  if (key == english::MockExamManager::kStartKey && !started_ && !left_) startExam();
}

void SVKESCSTestPaper::downloadsEnded() {
  // Every fetch has been tried and the opening prompt is not here: it never will be.
  if (!started_ && !left_) stopOnAudioFailure(kAudioMissing);
}

void SVKESCSTestPaper::startExam() {
  started_ = true;
  refreshUI();
  startPlayAudio();
}

// Draws the question that questionAudioIndex_ and m_ point to. When an answer ends these already
// name the next question or group, so the tick methods call this without advancing anything.
void SVKESCSTestPaper::refreshUI() {
  if (indicator_) {
    indicator_->stopAnimating();
    indicator_->removeFromSuperview();
    indicator_ = nullptr;
  }
  ui::Rect frame = main_->frame();
  // Starts one screen width to the right, so each new question slides in.
  frame.origin.x = 320;
  main_->setFrame(frame);
  auto mainView = main_;
  ui::View::animateWithDuration(0.25, [mainView] {
    ui::Rect to = mainView->frame();
    to.origin.x = 0;
    mainView->setFrame(to);
  });
  const int g = questionAudioIndex_;
  const auto* grp = group(g);
  if (!grp) return;
  titleLabel_->setText("第 " + std::to_string(g + 1) + " 题");
  const int points = g == 4 ? 4 : 1;
  questionDescription_->setText(grp->topic + "(第" + std::to_string(m_ + 1) + "/" + std::to_string(questionCount(g)) +
                                "题,每小题" + std::to_string(points) + "分)");
  // The old question's options go now; in the first two groups the next reading tick brings up the
  // new ones.
  removeOptions();
  scene_->setHidden(g != 2);
  if (g == 2) scene_->setText(grp->scene);
  if (grp->types == 2 || grp->types == 3) {
    playButton_->setHidden(false);
    subTitleLabel_->setHidden(false);
    subTitleLabel_->setText("第 " + std::to_string(m_ + 1) + " 题");
  } else if (grp->types == 4) {
    playButton_->setHidden(false);
    subTitleLabel_->setHidden(true);
  } else {
    playButton_->setHidden(true);
  }
}

bool SVKESCSTestPaper::play(const std::string& bytes) {
  if (!playerL_) playerL_ = english::ExamAudioPlayer::create();
  std::weak_ptr<SVKESCSTestPaper> weak = this->self<SVKESCSTestPaper>();
  const bool playing = playerL_->playData(bytes, [weak](bool successfully) {
    if (auto self = weak.lock()) self->audioPlayerDidFinishPlaying(successfully);
  });
  // The failure is reported here, so callers only need to return on false.
  if (!playing) stopOnAudioFailure(kDecodeFailed);
  return playing;
}

void SVKESCSTestPaper::stopPlayer() {
  if (playerL_) playerL_->stop();
}

// Plays the prompt at playIndex_: 0 opens the exam, 1 to 5 announce the parts and 6 closes it. The
// index itself is advanced when the prompt has ended.
void SVKESCSTestPaper::startPlayAudio() {
  const auto& prompts = manager_->promptList();
  if (playIndex_ < 0 || playIndex_ >= static_cast<int>(prompts.size())) return stopOnAudioFailure(kAudioMissing);
  auto bytes = manager_->promptAudio(prompts[static_cast<std::size_t>(playIndex_)]);
  if (!bytes) return stopOnAudioFailure(kAudioMissing);
  if (!play(*bytes)) return;
  removeRing();
  playButton_->setImage(ui::Image::named("KEicon-play-2-ac"), ui::ControlStateNormal);
  stopRingTick();
  if (questionAudioIndex_ > 1) {
    startRingTick(&SVKESCSTestPaper::updateProgressCircle, false);
    putRingOnButton();
  }
  // Prompt 1 leads to group 0 and prompt 5 to group 4; the opening and closing prompts leave the
  // group alone.
  if (playIndex_ >= 1 && playIndex_ <= 5) questionAudioIndex_ = playIndex_ - 1;
}

void SVKESCSTestPaper::playHeader() {
  const int g = questionAudioIndex_;
  const auto* grp = group(g);
  if (!grp) return stopOnAudioFailure(kAudioMissing);
  // A group without audio of its own goes straight to reading time, with the fifth group's picture
  // put up first.
  if (grp->attachment.empty()) {
    stopTick();
    if (g == 4) showPicture();
    startTick(Tick::Reading);
    return;
  }
  auto bytes = manager_->groupAudio(g, grp->attachment);
  if (!bytes) return stopOnAudioFailure(kAudioMissing);
  if (!play(*bytes)) return;
  playButton_->setImage(ui::Image::named("KEicon-play-2-ac"), ui::ControlStateNormal);
  stopRingTick();
  removeRing();
  if (g > 1) {
    startRingTick(&SVKESCSTestPaper::updateProgressCircle, false);
    putRingOnButton();
  }
  isPlayHeader_ = true;
}

void SVKESCSTestPaper::showPicture() {
  if (questionDatas_.size() < 5) return;
  auto& grp = questionDatas_[4];
  const rt::Json& address = rt::valueForKey(question(4, m_), "picture");
  if (grp.picture.empty() && address.is_string()) {
    auto bytes = english::MockExamManager::fetchPicture(address.get<std::string>());
    // Bytes are kept only if they decode as an image. They stay in the group, so a later call does
    // not fetch them again; if there is no picture the exam goes on without one.
    if (bytes && ui::Image::imageWithData(*bytes).ok()) grp.picture = std::move(*bytes);
  }
  if (grp.picture.empty()) return;
  auto image = ui::Image::imageWithData(grp.picture);
  if (!image.ok()) return;
  if (!pictureView_) pictureView_ = ui::View::make<ui::ImageView>(ui::RectMake(20, 124, 280, 200));
  pictureView_->setImage(image.value());
  main_->addSubview(pictureView_);
}

void SVKESCSTestPaper::playQuestionAudio() {
  const int g = questionAudioIndex_;
  if (!group(g) || m_ >= questionCount(g)) return stopOnAudioFailure(kAudioMissing);
  // tempData_ holds the question's audio across its repeats and is emptied after the last one, so
  // the next question loads its own.
  if (tempData_.empty()) {
    auto bytes = manager_->questionAudio(g, m_, rt::valueForKey(question(g, m_), "audio"));
    tempData_ = bytes ? std::move(*bytes) : std::string();
  }
  if (tempData_.empty()) return stopOnAudioFailure(kAudioMissing);
  if (!play(tempData_)) return;
  playButton_->setImage(ui::Image::named("KEicon-play-2-ac"), ui::ControlStateNormal);
  stopRingTick();
  removeRing();
  if (g > 1) {
    startRingTick(&SVKESCSTestPaper::updateProgressCircle, false);
    putRingOnButton();
  }
  isPlayQuestion_ = true;
  // The last playing moves the indices on at once. In a group of 5, question 4 takes m_ to 5,
  // which equals the count: the group index goes up, m_ returns to 0 and sectionIsEnd_ is set. For
  // earlier questions isPlayQuestion_ stays true, which later tells waitFiveSecond that another
  // question follows.
  if (playN_ <= 1) {
    ++m_;
    if (m_ == questionCount(g)) {
      ++questionAudioIndex_;
      isPlayQuestion_ = false;
      sectionIsEnd_ = true;
      m_ = 0;
    }
  }
}

void SVKESCSTestPaper::playStartAnswer() {
  auto bytes = manager_->promptAudio(english::MockExamManager::kStartAnswerKey);
  if (!bytes) return stopOnAudioFailure(kAudioMissing);
  if (!play(*bytes)) return;
  playButton_->setImage(ui::Image::named("KEicon-play-1"), ui::ControlStateNormal);
  stopRingTick();
  removeRing();
  // Set only after playback has begun; the end handler then starts the answer time instead of
  // treating this as an ordinary prompt.
  isPlayStartAnswer_ = true;
}

// The order of the tests matters, since several flags can be set together: isPlayQuestion_ stays
// set while the start-answer prompt plays, so isPlayStartAnswer_ has to be tested first.
void SVKESCSTestPaper::audioPlayerDidFinishPlaying(bool successfully) {
  if (left_) return;
  if (!successfully) return stopOnAudioFailure(kDecodeFailed);
  stopRingTick();
  removeRing();
  playButton_->setImage(ui::Image::named("KEicon-play-1"), ui::ControlStateNormal);
  // The group's last question has just been heard; the start-answer prompt is still to come, and
  // its end takes the branch below.
  if (sectionIsEnd_ && !isPlayStartAnswer_) {
    stopTick();
    tempData_.clear();
    after("playStartAnswer", 1.0, &SVKESCSTestPaper::playStartAnswer);
    waitcount_ = 0;
    return;
  }
  if (isPlayStartAnswer_) {
    stopTick();
    // The indices already point to the next group here, so the last answer of a group gets its own
    // tick, changeSection.
    if (sectionIsEnd_) {
      startTick(Tick::SectionChange);
      sectionIsEnd_ = false;
    } else {
      startTick(Tick::Answer);
    }
    isPlayStartAnswer_ = false;
    return;
  }
  if (questionAudioIndex_ == static_cast<int>(questionDatas_.size())) return;
  if (isPlayHeader_) {
    stopTick();
    startTick(Tick::Reading);
    isPlayHeader_ = false;
    return;
  }
  if (isPlayQuestion_) {
    // With playN_ at 2 the question is heard twice: this branch lowers it to 1 and replays after
    // three seconds, and the second ending goes on to the answer.
    if (playN_ > 1) {
      after("playQuestionAudio", 3.0, &SVKESCSTestPaper::playQuestionAudio);
      --playN_;
    } else {
      after("playStartAnswer", 1.0, &SVKESCSTestPaper::playStartAnswer);
      tempData_.clear();
    }
    return;
  }
  // A prompt has ended.
  if (playIndex_ == 6) {
    // Moves past the closing prompt before the answers are sent.
    playIndex_ = 7;
    upLoad();
  } else if (playIndex_ == 0) {
    playIndex_ = 1;
    after("startPlayAudio", 1.0, &SVKESCSTestPaper::startPlayAudio);
  } else {
    // Advanced now, so that the next startPlayAudio, after this group's last answer, announces the
    // following part.
    ++playIndex_;
    after("playHeader", 3.0, &SVKESCSTestPaper::playHeader);
  }
}

void SVKESCSTestPaper::startTick(Tick tick) {
  stopTick();
  tick_ = tick;
  // Each phase counts from zero; the tick methods derive both the shown seconds and the end from
  // this count.
  waitcount_ = 0;
  std::weak_ptr<SVKESCSTestPaper> weak = this->self<SVKESCSTestPaper>();
  timer_ = rt::Timer::create(std::chrono::seconds(1), true, nullptr, [weak, tick] {
    auto self = weak.lock();
    // A tick from a phase that has since been stopped or replaced is ignored.
    if (!self || self->left_ || self->tick_ != tick) return;
    switch (tick) {
      case Tick::Reading: return self->waitTwoSecond();
      case Tick::Answer: return self->waitFiveSecond();
      case Tick::SectionChange: return self->changeSection();
      case Tick::None: return;
    }
  });
}

void SVKESCSTestPaper::stopTick() {
  if (timer_) timer_->invalidate();
  timer_ = nullptr;
  tick_ = Tick::None;
}

void SVKESCSTestPaper::startRingTick(void (SVKESCSTestPaper::*work)(), bool fireNow) {
  stopRingTick();
  std::weak_ptr<SVKESCSTestPaper> weak = this->self<SVKESCSTestPaper>();
  // Ten updates a second, for the playback position or the recording level depending on the method
  // passed in.
  newTimes_ = rt::Timer::create(std::chrono::milliseconds(100), true, nullptr, [weak, work] {
    if (auto self = weak.lock()) ((*self).*work)();
  });
  if (fireNow) (this->*work)();
}

void SVKESCSTestPaper::stopRingTick() {
  if (newTimes_) newTimes_->invalidate();
  newTimes_ = nullptr;
}

void SVKESCSTestPaper::putRingOnButton() {
  if (!cirle_) {
    cirle_ = ui::View::make<SVKECSmyCircle>(playButton_->bounds());
  }
  playButton_->addSubview(cirle_);
}

void SVKESCSTestPaper::removeRing() {
  if (cirle_) cirle_->removeFromSuperview();
}

void SVKESCSTestPaper::updateProgressCircle() {
  // An unknown or zero duration would make the division below meaningless.
  if (!cirle_ || !playerL_ || playerL_->duration() <= 0) return;
  cirle_->setProgress(playerL_->currentTime() / playerL_->duration());
  cirle_->setNeedsDisplay();
}

void SVKESCSTestPaper::updateRecorderProgress() {
  if (!cirle_ || !recorder_) return;
  // The level is 0 to 1 already: the ring's whole.
  cirle_->setProgress(recorder_->getVolume());
  cirle_->setNeedsDisplay();
}

void SVKESCSTestPaper::slideTipsIn() {
  // The label rests at x 320 when out and at 240 when in, so the calls on later ticks do nothing.
  if (tips_->frame().origin.x <= 300) return;
  auto tips = tips_;
  ui::View::animateWithDuration(0.25, [tips] { tips->setFrame(ui::RectMake(240, 20, 100, 20)); });
}

void SVKESCSTestPaper::slideTipsOut() {
  auto tips = tips_;
  ui::View::animateWithDuration(0.25, [tips] { tips->setFrame(ui::RectMake(320, 20, 100, 20)); });
}

void SVKESCSTestPaper::startRecordingAt(const std::string& name) {
  // A start met again while recording keeps the running recording.
  if (recorder_->isRecording()) return;
  putRingOnButton();
  playButton_->setImage(ui::Image::named("KEicon-play-3-ac"), ui::ControlStateNormal);
  recordingPath_ = (manager_->answerFolder() / name).string();
  startRingTick(&SVKESCSTestPaper::updateRecorderProgress, true);
  recorder_->setFilePath(recordingPath_);
  recorder_->record();
}

void SVKESCSTestPaper::stopRecording() {
  if (recorder_ && recorder_->isRecording()) recorder_->stop();
}

// Reading time. The first two groups count six ticks, showing 5 down to 0; groups 2 and 3 play the
// question on the first tick; the fifth counts 31 ticks, showing 30 down to 0, and then goes to
// the start-answer prompt without question audio.
void SVKESCSTestPaper::waitTwoSecond() {
  ++waitcount_;
  const int g = questionAudioIndex_;
  const int playNumber = rt::intValue(rt::valueForKey(question(g, m_), "playNumber"));
  if (g <= 1) {
    // The label is still off screen only at the start of the countdown, so the options are put up
    // once per question.
    if (tips_->frame().origin.x > 300) {
      slideTipsIn();
      showOptions();
    }
    tips_->setText(format(kReadingText, 6 - waitcount_));
    if (waitcount_ % 6 == 0) {
      stopTick();
      playN_ = playNumber;
      slideTipsOut();
      after("playQuestionAudio", 0.5, &SVKESCSTestPaper::playQuestionAudio);
    }
  } else if (g <= 3) {
    stopTick();
    tips_->setFrame(ui::RectMake(320, 20, 100, 20));
    playN_ = playNumber;
    playQuestionAudio();
  } else {
    slideTipsIn();
    tips_->setText(format(kReadingText, 31 - waitcount_));
    if (waitcount_ % 31 == 0) {
      stopTick();
      playN_ = playNumber;
      playStartAnswer();
      slideTipsOut();
    }
  }
}

void SVKESCSTestPaper::waitFiveSecond() {
  const int g = questionAudioIndex_;
  // In groups before the fifth, m_ was advanced when the question played, so the answer belongs to
  // m_ - 1. The fifth plays no question audio and m_ still names its question.
  const std::string name = g == 4 ? ExamFolders::recordingName(4, m_) : ExamFolders::recordingName(g, m_ - 1);
  slideTipsIn();
  if (g <= 1) {
    tips_->setText(format(kAnswerText, 5 - waitcount_));
  } else if (g <= 3) {
    // The count is 0 on the first tick, which starts the recording; it reaches 15 on the
    // sixteenth, where the running recording is kept.
    if (waitcount_ % 15 == 0) startRecordingAt(name);
    tips_->setText(format(kAnswerText, 15 - waitcount_));
  } else {
    if (waitcount_ % 60 == 0) startRecordingAt(name);
    tips_->setText(format(kAnswerText, 60 - waitcount_));
  }
  ++waitcount_;
  if (g <= 1) {
    if (waitcount_ % 6 != 0) return;
    slideTipsOut();
    refreshUI();
    stopTick();
    // Still set when the group has more questions; the last one clears it and goes through
    // changeSection instead.
    if (isPlayQuestion_) {
      startTick(Tick::Reading);
      ++c_;
    }
  } else if (g <= 3) {
    // True until the count reaches 16, so the recording runs from the first tick to the sixteenth,
    // about 15 seconds.
    if ((waitcount_ & 15) != 0) return;
    endSpokenAnswer();
    refreshUI();
    stopTick();
    startTick(Tick::Reading);
  } else {
    // Counts 0 to 60 take 61 ticks, which leaves about 60 seconds of recording.
    if (waitcount_ % 61 != 0) return;
    endSpokenAnswer();
    stopTick();
    waitcount_ = 0;
    // playIndex_ has reached 6 by now, so this plays the closing prompt, whose end calls upLoad.
    after("startPlayAudio", 1.0, &SVKESCSTestPaper::startPlayAudio);
  }
}

void SVKESCSTestPaper::endSpokenAnswer() {
  slideTipsOut();
  stopRecording();  // the file is complete before it goes up
  removeRing();
  stopRingTick();
  playButton_->setImage(ui::Image::named("KEicon-play-1"), ui::ControlStateNormal);
  // recordingPath_ still names the file chosen when this answer began; it must be sent before the
  // next recording replaces it.
  upLoadAudioAtPath(recordingPath_);
}

void SVKESCSTestPaper::changeSection() {
  const int g = questionAudioIndex_;
  // The answer belongs to the last question of the group before g. If group 2 had 5 questions, g
  // is 3 and the recording is named for group 2, question 4.
  const std::string name = ExamFolders::recordingName(g - 1, questionCount(g - 1) - 1);
  slideTipsIn();
  // Here g is the next group: up to 2 means a tapped answer from the first two groups has ended,
  // above that a spoken one.
  if (g <= 2) {
    tips_->setText(format(kAnswerText, 5 - waitcount_));
  } else {
    if (waitcount_ % 15 == 0) startRecordingAt(name);
    tips_->setText(format(kAnswerText, 15 - waitcount_));
  }
  ++waitcount_;
  if (g <= 2) {
    if (waitcount_ % 6 != 0) return;
    slideTipsOut();
    refreshUI();
    stopTick();
    after("startPlayAudio", 1.0, &SVKESCSTestPaper::startPlayAudio);
    ++c_;
  } else {
    if ((waitcount_ & 15) != 0) return;
    endSpokenAnswer();
    refreshUI();
    stopTick();
    // playIndex_ was advanced when the last part prompt ended, so this announces the part that
    // refreshUI has just drawn.
    startPlayAudio();
  }
}
