// SVHHGParagraghVC: the round's result view and the submission of its best attempt.

#include <cmath>

#include "common/base/ControlActions.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/audio/SVKEUploadAudioFile.h"
#include "english/readaloud/ReadAloudManager.h"
#include "english/readaloud/ReadAloudSubmission.h"
#include "english/readaloud/WordReadAloudScoring.h"
#include "english/screens/readaloud/ReadAloudOverlays.h"
#include "english/screens/readaloud/SVHHGParagraghVC.h"
#include "english/session/SVKECSXYY.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"

// Shows the result of a complete round and hands in its best attempt. finished() builds the result
// view and, unless isDoAgain is set, locks the controls with this method and starts
// uploadTheVideoFile(), which sends the recordings one after another and then calls submit().
// currentIndex_ marks the recording in progress, and serverFileArray_ holds the returned keys at
// the same positions as the attempt's paths. The controls are released when the submission is
// answered, whatever the outcome.
void SVHHGParagraghVC::setControlsEnabled(bool enabled) {
  playBtn_->setEnabled(enabled);
  backBtn_->setEnabled(enabled);
  readAllBtn_->setEnabled(enabled);
  if (resultView_) resultView_->setUserInteractionEnabled(enabled);
}

// Replaces any earlier result view, then either stops there or goes on to the upload. The score
// shown is the best of the round, which may come from an earlier attempt than the one just
// finished.
void SVHHGParagraghVC::finished() {
  isPlaying_ = false;
  isStop_ = true;
  auto self = this->self<SVHHGParagraghVC>();
  const ui::Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  if (resultView_) resultView_->removeFromSuperview();
  resultView_ = ui::View::create(ui::RectMake(0, 0, width, bounds.size.height));
  resultView_->setBackgroundColor(ui::Color::white(1));

  auto back = ui::Button::create(ui::RectMake(0, 20, 50, 43));
  back->setImage(ui::Image::named("KEicon_back_ac"), ui::ControlStateNormal);
  onTouchUpInside(back, self, &SVHHGParagraghVC::removeTheResultView);
  resultView_->addSubview(back);

  const double m = attempts_->maxAverageScore();
  // For type 3 count is the mark to reach, and the second half of the line gives the distance to
  // it: count 80 and a best of 72 leave 8. The other types pass from 60 to 100.
  const bool pass = type == 3 ? m >= count : m >= 60 && m <= 100;
  std::string line = "你的得分是" + std::to_string(WordReadAloudScoring::roundedUp(m)) + "分";
  if (type == 3) {
    line += pass ? ",恭喜达标" : ",离达标分还差" + std::to_string(WordReadAloudScoring::roundedUp(count - m)) + "分";
  }
  auto face = ui::View::make<ui::ImageView>(ui::RectMake(97.5, 44, 125, 125));
  face->setImage(ui::Image::named(pass ? "KEicon-face-01" : "KEicon-face-02"));
  resultView_->addSubview(face);
  auto verdict = ui::Label::create(ui::RectMake(50, 180, 220, 40));
  verdict->setText(pass ? "Good Job!" : "You can do better!");
  verdict->setTextAlignment(ui::TextAlignment::Center);
  verdict->setTextColor(ui::Color::rgb255(255, 150, 0));
  verdict->setTag(601);
  resultView_->addSubview(verdict);
  auto score = ui::Label::create(ui::RectMake(10, 225, 300, 30));
  score->setText(line);
  score->setTextAlignment(ui::TextAlignment::Center);
  score->setFont(ui::Font::systemFont(14));
  score->setTag(602);
  resultView_->addSubview(score);

  static const char* const kAgain[3] = {"再次跟读", "再次通读", "再次背诵"};
  const std::pair<std::string, void (SVHHGParagraghVC::*)()> buttons[2] = {
      {"对比读音", &SVHHGParagraghVC::compareVideo}, {kAgain[std::clamp(type, 1, 3) - 1], &SVHHGParagraghVC::readAgain}};
  double y = 270;
  for (const auto& [title, action] : buttons) {
    auto button = ui::Button::create(ui::RectMake(0, y, width, 47));
    button->setBackgroundImage(ui::Image::named("KEbtn-bottom-bg.png"), ui::ControlStateNormal);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::rgb255(28, 128, 255), ui::ControlStateNormal);
    onTouchUpInside(button, self, action);
    resultView_->addSubview(button);
    y += 47;
  }
  view()->addSubview(resultView_);

  // With isDoAgain set the result is shown but nothing is uploaded, and the controls stay usable.
  if (isDoAgain) return;
  // Comes after resultView_ is created, because setControlsEnabled() also locks that view; called
  // earlier it would leave the new buttons open to taps during the upload.
  setControlsEnabled(false);
  currentIndex_ = 0;
  serverFileArray_.clear();
  addTheWarningView(kWaiting);
  uploadTheVideoFile();
}

// Uncovers the scored rows without resetting them, so the pupil can still compare recordings.
// isCompareing_ stays set until play() or readAgain() clears it.
void SVHHGParagraghVC::removeTheResultView() {
  isCompareing_ = true;
  if (resultView_) resultView_->removeFromSuperview();
  resultView_.reset();
}

void SVHHGParagraghVC::compareVideo() { removeTheResultView(); }

// Throws the round away and leaves the screen ready, without starting an attempt. The lists are
// reset before the rows, since resetRows() begins at index_.
void SVHHGParagraghVC::readAgain() {
  if (resultView_) resultView_->removeFromSuperview();
  resultView_.reset();
  resetAttemptLists();
  resetRows();
  isCompareing_ = false;
  attempts_->resetRound();
}

// An earlier waiting view is taken down first, so two are never stacked and one removal is enough.
void SVHHGParagraghVC::addTheWarningView(const std::string& message) {
  if (warningView_) warningView_->removeFromSuperview();
  warningView_ = ReadAloudOverlays::waitingView(view()->bounds(), message);
  view()->addSubview(warningView_);
}

void SVHHGParagraghVC::removeTheWarningView() {
  if (warningView_) warningView_->removeFromSuperview();
  warningView_.reset();
}

// Sends one recording per call, and the success callback calls it again for the next. For paths
// "a", "error", "c" the keys end up as key, "error", key, so each key keeps its sentence's place.
// With no paths at all it goes straight to submit().
void SVHHGParagraghVC::uploadTheVideoFile() {
  const rt::Json& records = attempts_->resultArray();
  const rt::Json paths = records.empty() ? rt::Json::array() : records[0].value("pathArray", rt::Json::array());
  // Keys already received are kept when the method is entered again; only new places are filled
  // with "error".
  serverFileArray_.resize(paths.size(), "error");
  while (currentIndex_ < paths.size()) {
    const std::string path = paths[currentIndex_].is_string() ? paths[currentIndex_].get<std::string>() : "error";
    if (path == "error") {
      serverFileArray_[currentIndex_++] = "error";
      continue;
    }
    std::weak_ptr<SVHHGParagraghVC> weak = this->self<SVHHGParagraghVC>();
    const std::size_t position = currentIndex_;
    SVKEUploadAudioFile::shareUploader()->sendVidioFilePath(
        path, {{"uid", userId_}, {"rnd", 1000 + static_cast<int>(position)}},
        [weak, position](const std::string& fileKey) {
          auto screen = weak.lock();
          // An answer for a position already passed is ignored. Without this a repeated callback
          // would skip a recording and shift the sequence.
          if (!screen || screen->currentIndex_ != position) return;
          screen->serverFileArray_[position] = fileKey;
          ++screen->currentIndex_;
          screen->uploadTheVideoFile();
        },
        [weak](const rt::Status&) {
          auto screen = weak.lock();
          if (!screen) return;
          // currentIndex_ is not advanced on failure, so another call goes on with the recording
          // that failed and keeps the keys before it.
          screen->removeTheWarningView();
          screen->showAlert(kUploadFailedTag, "提示", "录音上传失败", "重新上传", {"放弃提交"});
        });
    return;
  }
  submit();
}

// Builds the form from the first record, the one whose recordings were uploaded, and the collected
// keys. isSubmit_ is set before the answer comes; it makes play() clear the whole round and its
// markers when a new attempt starts.
void SVHHGParagraghVC::submit() {
  isSubmit_ = true;
  const rt::Json& records = attempts_->resultArray();
  const rt::Json best = records.empty() ? rt::Json::object() : records[0];
  ReadAloudSubmissionInputs inputs{userId_,  SVKECSXYY::shareSingleton()->userName, homeworkId, workId, type, count,
                                   endTimeStr};
  const auto fields = ReadAloudSubmission::formFields(inputs, best, serverFileArray_);
  std::weak_ptr<SVHHGParagraghVC> weak = this->self<SVHHGParagraghVC>();
  manager_->submitParagraph(fields, [weak](ReadAloudSubmission::Outcome outcome) {
    auto screen = weak.lock();
    if (!screen) return;
    // Released before the outcome is looked at, so no branch below can leave the back button
    // locked.
    screen->setControlsEnabled(true);
    screen->removeTheWarningView();
    using Outcome = ReadAloudSubmission::Outcome;
    if (outcome == Outcome::Accepted) {
      screen->showAlert(kAcceptedTag, "提示", "老师收到你的作业", "确定");
      rt::NotificationCenter::defaultCenter().postNotificationName("refreshCountView");
      // Runs after acceptance only. After a refusal or failure the round keeps its attempts, which
      // a renewed submission needs.
      screen->attempts_->resetRound();
      // From here on finished() shows later rounds without uploading them.
      if (screen->isUncompleteParag) screen->isDoAgain = true;
      if (auto list = screen->previewController.lock()) list->requestAgain();
      return;
    }
    if (outcome == Outcome::Refused) {
      return screen->showAlert(kSubmitFailedTag, "提示", "对不起，作业在中途中被风吹走了", "重新提交", {"放弃提交"});
    }
    // Reached for outcomes other than Accepted and Refused. The result view is locked again, so
    // its buttons cannot start a new round while the alert is open.
    if (screen->resultView_) screen->resultView_->setUserInteractionEnabled(false);
    screen->showAlert(kSubmitFailedTag, "提示", "你的作业被大灰狼吃啦", "重新提交", {"放弃提交"});
  });
}
