// SVHHGWordVC: the result page, the uploads of the best recordings and the submission.

#include <algorithm>

#include "common/base/ControlActions.h"
#include "english/audio/SVKEUploadAudioFile.h"
#include "english/readaloud/ReadAloudManager.h"
#include "english/readaloud/ReadAloudPlayer.h"
#include "english/readaloud/ReadAloudSettings.h"
#include "english/readaloud/WordReadAloudScoring.h"
#include "english/readaloud/WordReadAloudSubmission.h"
#include "english/screens/readaloud/ReadAloudOverlays.h"
#include "english/screens/readaloud/SVHHGWordVC.h"
#include "english/screens/readaloud/WordResultTableSource.h"
#include "english/session/SVKECSXYY.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableView.h"

// Shows the mean of scoreArray_, so it must run after nextPlay has stored the last word's score.
// The fixed parts are centred on x = 160 (97.5 + 125 / 2), while the table and the button take the
// real width.
void SVHHGWordVC::showTipsView() {
  initailizerTheView();
  auto self = this->self<SVHHGWordVC>();
  const double resultMaxScore = WordReadAloudScoring::meanOf(scoreArray_);
  const ui::Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  const double height = bounds.size.height;
  if (resultView_) resultView_->removeFromSuperview();
  resultView_ = ui::View::create(ui::RectMake(0, 0, width, height));
  resultView_->setBackgroundColor(ui::Color::white(1));

  auto back = ui::Button::create(ui::RectMake(0, 20, 50, 43));
  back->setImage(ui::Image::named("KEicon_back_ac"), ui::ControlStateNormal);
  onTouchUpInside(back, self, &SVHHGWordVC::bt_removeTheResultView);
  resultView_->addSubview(back);

  // 60 passes. The number shown is cut, not rounded, so 59.9 reads 59 beside the lower verdict and
  // the two agree.
  const bool good = resultMaxScore >= 60 && resultMaxScore <= 100;
  auto face = ui::View::make<ui::ImageView>(ui::RectMake(97.5, 44, 125, 125));
  face->setImage(ui::Image::named(good ? "KEicon-face-01" : "KEicon-face-02"));
  resultView_->addSubview(face);
  double y = 44 + 125;
  auto verdict = ui::Label::create(ui::RectMake(50, y, 220, 40));
  verdict->setText(good ? "Good Job!" : "You can do better!");
  verdict->setTextAlignment(ui::TextAlignment::Center);
  verdict->setFont(ui::Font::systemFont(16));
  verdict->setTextColor(ui::Color::rgb255(255, 150, 0));
  verdict->setTag(601);
  resultView_->addSubview(verdict);
  y += 40;
  auto score = ui::Label::create(ui::RectMake(50, y, 220, 30));
  score->setText("你的得分是" + std::to_string(static_cast<int>(resultMaxScore)) + "分");
  score->setTextAlignment(ui::TextAlignment::Center);
  score->setFont(ui::Font::systemFont(14));
  score->setTag(602);
  resultView_->addSubview(score);
  y += 30;

  WordResultTableSource::Rows rows;
  for (const auto& word : wordArray_) rows.emplace_back(word.words, word.pretations);
  // The screen owns tableSource_, so a strong pointer in its callback would keep both alive for
  // ever.
  std::weak_ptr<SVHHGWordVC> weak = self;
  tableSource_ = std::make_shared<WordResultTableSource>(std::move(rows), [weak](int row) {
    if (auto screen = weak.lock()) screen->didSelectResultRow(row);
  });
  // The space between the score text, which ends at y = 239, and the 47-point button: at a height
  // of 568 that is 568 - 47 - 239 = 282. It is kept as the full height from which
  // placeResultControls works.
  tableHeight_ = std::max(height - 47 - y, 0.0);
  tableView_ = ui::TableView::create(ui::RectMake(0, y, width, tableHeight_));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(tableSource_);
  tableView_->setDelegate(tableSource_);
  resultView_->addSubview(tableView_);

  readAgainBtn_ = ui::Button::create(ui::RectMake(0, height - 47, width, 47));
  readAgainBtn_->setBackgroundImage(ui::Image::named("KEbtn-bottom-bg.png"),
                                    ui::ControlStateNormal);
  readAgainBtn_->setTitle("再次跟读", ui::ControlStateNormal);
  readAgainBtn_->setTitleColor(ui::Color::rgb255(28, 128, 255), ui::ControlStateNormal);
  onTouchUpInside(readAgainBtn_, self, &SVHHGWordVC::readAgain);
  resultView_->addSubview(readAgainBtn_);
  view()->addSubview(resultView_);
  tableView_->reloadData();

  clearJustPlayer();
  // Played as kBest, so its end just clears the player and starts no exercise step.
  playSound(good ? "good_job" : "you_can_do_better", kBest);
  // Until the submission is answered (or given up) the page takes no touches.
  if (!isDoAgain) resultView_->setUserInteractionEnabled(false);
}

// With an alert up, the button rises by its own height and the table loses 67 points, 282 becoming
// 215. Both are worked out from the view's height and tableHeight_, not from the current frames,
// so repeated calls do not add up.
void SVHHGWordVC::placeResultControls(bool withAlert) {
  if (!resultView_ || !readAgainBtn_ || !tableView_) return;
  const double height = view()->bounds().size.height;
  const double width = view()->bounds().size.width;
  readAgainBtn_->setFrame(ui::RectMake(0, withAlert ? height - 94 : height - 47, width, 47));
  ui::Rect table = tableView_->frame();
  table.size.height = withAlert ? std::max(tableHeight_ - 67, 0.0) : tableHeight_;
  tableView_->setFrame(table);
}

void SVHHGWordVC::didSelectResultRow(int row) {
  if (row < 0 || row >= static_cast<int>(wordArray_.size())) return;
  // Reuses currentIndex_ for the row, which audioPlayerDidFinishPlaying reads to play the user's
  // best recording after the reference.
  currentIndex_ = row;
  auto& word = wordArray_[static_cast<std::size_t>(row)];
  clearJustPlayer();
  if (ensureAudio(word)) playBytes(word.videoData, kResultRow);
}

void SVHHGWordVC::readAgain() { closeResultView(); }

void SVHHGWordVC::bt_removeTheResultView() { closeResultView(); }

// Both buttons that leave the result page end here. Clearing the pointers matters:
// placeResultControls and the reply handler in submit test them to see whether the page is still
// there.
void SVHHGWordVC::closeResultView() {
  stopPlayer();
  removeSubingView();
  initializeData();
  initailizerTheView();
  if (resultView_) resultView_->removeFromSuperview();
  resultView_.reset();
  tableView_.reset();
  tableSource_.reset();
  readAgainBtn_.reset();
}

// Walks the pending words one upload at a time and submits when the list is done. unSusIndex_ at 0
// starts a new list; a successful upload raises it and calls back in. With words 1 and 3 pending,
// 1 goes up, then 3, then index 2 ends the loop.
void SVHHGWordVC::CheckUploadVideoFile() {
  if (unSusIndex_ == 0) {
    // Every word whose recording has not gone up yet: failed, still under way, or the last.
    pendingUploads_.clear();
    for (std::size_t i = 0; i < wordArray_.size(); ++i) {
      if (wordArray_[i].videoFile.empty()) pendingUploads_.push_back(static_cast<int>(i));
    }
  }
  while (unSusIndex_ < pendingUploads_.size()) {
    const auto b = static_cast<std::size_t>(pendingUploads_[unSusIndex_]);
    // "error" stands for a word without a recording. Storing it as videoFile keeps the submission
    // from waiting for a file that does not exist.
    if (b >= pathArray_.size() || pathArray_[b] == "error") {
      if (b < wordArray_.size()) wordArray_[b].videoFile = "error";
      ++unSusIndex_;
      continue;
    }
    // An upload from the exercise may have finished since the list was built.
    if (!wordArray_[b].videoFile.empty()) {
      ++unSusIndex_;
      continue;
    }
    upPath_ = pathArray_[b];
    // Set before the test below, since returning there leaves it to the running upload's own
    // answer, which compares its tag with currentUpIrad_, to take the submission further.
    currentUpIrad_ = static_cast<int>(b) + 1000;
    // An upload of it sent during the exercise is waited for, not doubled: two
    // uploads of one file at once clash at the file server, which gathers an
    // upload's blocks by the file's digest.
    if (std::find(uploadsUnderWay_.begin(), uploadsUnderWay_.end(), static_cast<int>(b)) !=
        uploadsUnderWay_.end())
      return;
    return sendVidioFilePath(upPath_, currentUpIrad_, true);
  }
  pendingUploads_.clear();
  unSusIndex_ = 0;
  submit(false);
}

void SVHHGWordVC::sendVidioFilePath(const std::string& path, int tag, bool beforeSubmission) {
  std::weak_ptr<SVHHGWordVC> weak = this->self<SVHHGWordVC>();
  // An answer can come after the screen has moved to another round, where the same index means
  // other data; it is then dropped.
  const int round = round_;
  const int word = tag - 1000;
  uploadsUnderWay_.push_back(word);
  SVKEUploadAudioFile::shareUploader()->sendVidioFilePath(
      path, {{"uid", userId_}, {"rnd", tag}},
      [weak, round, word, tag](const std::string& fileKey) {
        auto screen = weak.lock();
        if (!screen || screen->isExit_ || screen->round_ != round) return;
        std::erase(screen->uploadsUnderWay_, word);
        if (word < 0 || static_cast<std::size_t>(word) >= screen->wordArray_.size()) return;
        // Booked on the word this upload was for, whichever started last.
        screen->wordArray_[static_cast<std::size_t>(word)].videoFile =
            ReadAloudSettings::spokenWorkURL(fileKey);
        // The submission goes on when the word it waits for is up, whichever upload sent it.
        if (screen->currentUpIrad_ != tag) return;
        // Cleared so that a second answer with the same tag cannot advance the index twice.
        screen->currentUpIrad_ = 0;
        screen->upPath_.clear();
        ++screen->unSusIndex_;
        screen->CheckUploadVideoFile();
      },
      [weak, round, word, tag, path, beforeSubmission](const rt::Status&) {
        auto screen = weak.lock();
        if (!screen || screen->isExit_ || screen->round_ != round) return;
        // Taken off the list on failure too, or CheckUploadVideoFile would go on waiting for an
        // upload that is over.
        std::erase(screen->uploadsUnderWay_, word);
        // During the exercise the recording simply goes up again before the submission.
        if (screen->currentUpIrad_ != tag) return;
        // The submission waited for an upload of the exercise: it sends the recording itself.
        if (!beforeSubmission) return screen->sendVidioFilePath(path, tag, true);
        screen->removeSubingView();
        screen->showAlert(kUploadFailedTag, "提示", "上传文件失败", "再次上传", {"放弃上传"});
      });
}

// withSender puts the waiting view up again; CheckUploadVideoFile passes false, as nextPlay shows
// the view before it starts the uploads.
void SVHHGWordVC::submit(bool withSender) {
  if (withSender) addSubingView();
  isPlaying_ = false;
  WordReadAloudSubmissionInputs inputs{
      userId_, SVKECSXYY::shareSingleton()->userName, endTimeStr, homeworkId, workId, readCount};
  std::vector<WordReadAloudResult> results;
  for (std::size_t i = 0; i < wordArray_.size(); ++i) {
    WordReadAloudResult result;
    result.wId = wordArray_[i].wId;
    // A word with no entry counts as 0, while an empty entry, recorded but not scored, stays
    // empty.
    result.bestScore = i < scoreArray_.size() ? scoreArray_[i] : std::optional<double>(0);
    result.seconds = i < timeArray_.size() ? timeArray_[i] : 0;
    result.videoFile = wordArray_[i].videoFile;
    results.push_back(std::move(result));
  }
  std::weak_ptr<SVHHGWordVC> weak = this->self<SVHHGWordVC>();
  const int round = round_;
  manager_->submitWords(
      WordReadAloudSubmission::formFields(inputs, results),
      [weak, round](ReadAloudSubmission::Outcome outcome) {
        auto screen = weak.lock();
        if (!screen || screen->isExit_ || screen->round_ != round) return;
        // Touches come back whatever the outcome, as showTipsView switched them off before the
        // uploads.
        if (screen->resultView_) screen->resultView_->setUserInteractionEnabled(true);
        screen->removeSubingView();
        using Outcome = ReadAloudSubmission::Outcome;
        if (outcome == Outcome::Accepted) {
          screen->showAlert(kAcceptedTag, "提示", "老师收到你的作业", "确定");
          rt::NotificationCenter::defaultCenter().postNotificationName("refreshCountView");
          // Puts the button and the table back if an earlier failed attempt had moved them.
          screen->placeResultControls(false);
          // From here nextPlay treats another round as practice: nothing is uploaded or submitted.
          if (screen->isUncompleteWord) screen->isDoAgain = true;
          if (auto list = screen->previewController.lock()) list->requestAgain();
          return;
        }
        screen->placeResultControls(true);
        // A reply that is not a stored work, or none, can always be sent again.
        screen->showAlert(
            kSubmitFailedTag, "提示",
            outcome == Outcome::Refused ? "对不起，作业在中途中被风吹走了" : "你的作业被大灰狼吃啦",
            "重新提交", {"放弃提交"});
      });
}

void SVHHGWordVC::addSubingView() {
  // Removing first keeps one waiting view at most.
  removeSubingView();
  tipsBackground_ = ReadAloudOverlays::waitingView(view()->bounds(), kWaiting);
  view()->addSubview(tipsBackground_);
}

void SVHHGWordVC::removeSubingView() {
  if (tipsBackground_) tipsBackground_->removeFromSuperview();
  tipsBackground_.reset();
}
