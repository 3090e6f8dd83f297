/*
 * Builds the word pages and drives the start, pause, skip and leave side of the spoken exercise.
 * viewDidLoad creates the views, then the manager and player, resets the state and asks for the
 * words; their arrival fills the parallel arrays and enables the play button. From then on
 * playVideo and pause flip isStop_, while currentIndex_ and count_ remember the word and reading
 * to go on from. Delayed steps are withdrawn by pause and on leaving, and late answers are dropped
 * by weak pointers or isExit_. Alerts share one slot, and the tag stored with it decides what an
 * answer does.
 */
#include "english/screens/readaloud/SVHHGWordVC.h"

#include <algorithm>

#include "common/base/ControlActions.h"
#include "common/voice/PCMToMP3.h"
#include "common/voice/QVAudioRecord.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/readaloud/ReadAloudManager.h"
#include "english/readaloud/ReadAloudPlayer.h"
#include "english/readaloud/SVKESHHGRecognizer.h"
#include "english/screens/readaloud/SVHHGImageView.h"
#include "english/screens/readaloud/WordResultTableSource.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/session/SVKECSXYY.h"
#include "platform/device/Application.h"
#include "platform/media/AudioSession.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kWordBarHeight = 60;
constexpr double kWordPageX = 45;
constexpr double kWordPageWidth = 230;
const ui::Color kWordColor = ui::Color::rgb255(55, 179, 0);

std::shared_ptr<ui::Label> wordPageLabel(const ui::Rect& frame, const std::string& text, double fontSize,
                                     const ui::Color& color) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFont(fontSize));
  label->setTextColor(color);
  label->setText(text);
  return label;
}

// The line of asterisks between a word and its example: 36 of them, or as
// many as the page's width shows in full.
std::string separatorLine(double width, double fontSize) {
  // A font that measures 0 would divide by zero, so it falls back to 36. At a width of 230, a star
  // 10 wide gives 23 stars, and one 5 wide gives 46, cut to 36.
  const double star = ui::TextMetrics::widthOfText("*", ui::Font::systemFont(fontSize));
  const int fits = star > 0 ? static_cast<int>(width / star) : 36;
  return std::string(static_cast<std::size_t>(std::clamp(fits, 1, 36)), '*');
}

}  // namespace

SVHHGWordVC::SVHHGWordVC() { userId_ = SVKECSXYY::shareSingleton()->userId; }

// The callbacks made here hold weak pointers, which no longer lock at this point, so what is still
// running has to be stopped directly. Each member is checked because a screen that never loaded
// its view has none of them.
SVHHGWordVC::~SVHHGWordVC() {
  rt::cancelPreviousPerformRequests(this);
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (timer_) timer_->invalidate();
  if (pcmObj_) pcmObj_->stop();
  if (noWordRecord_) noWordRecord_->stop();
  if (recognizer_) recognizer_->cancel();
}

const std::filesystem::path& SVHHGWordVC::oralFilePath() const {
  // The method returns a reference, so the empty path needs static storage. It is the answer until
  // viewDidLoad has made the manager.
  static const std::filesystem::path kNone;
  return manager_ ? manager_->oralFilePath() : kNone;
}

std::shared_ptr<SVHHGImageView> SVHHGWordVC::pictureAt(std::size_t word) const {
  return word < pictures_.size() ? pictures_[word] : nullptr;
}

bool SVHHGWordVC::isSounding() const { return justPlayer_ && justPlayer_->isPlaying(); }

void SVHHGWordVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVHHGWordVC>();
  // The clamp bounds the tick loops here, in nextWord and in initailizerTheView. With 0 readings
  // playVideo goes straight to nextPlay, as count_ starts at 1.
  readCount = std::clamp(readCount, 0, kMostReadings);  // the count comes from the server's row
  // Keeps the display awake while the pupil listens and speaks; leave and viewDidDisappear switch
  // the idle timer back on.
  device::Application::shared().setIdleTimerDisabled(true);
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  const double height = bounds.size.height;
  view()->setFrame(ui::RectMake(0, 0, width, height));
  view()->setBackgroundColor(ui::Color::white(1));

  titleView_ = EnglishTitleBar::create(titleStr, EnglishTitleBar::Left::Back, width);
  titleLabel_ = titleView_->titleLabel();
  backBtn_ = titleView_->leftButton();
  onTouchUpInside(backBtn_, self, &SVHHGWordVC::backTo);
  view()->addSubview(titleView_);
  const double top = titleView_->frame().size.height;

  tipsView_ = ui::View::create(ui::RectMake(0, top, width, 20));
  tipsLabel_ = ui::Label::create(ui::RectMake(10, 0, 100, 20));
  tipsLabel_->setFont(ui::Font::systemFont(12));
  tipsLabel_->setTextColor(ui::Color::rgb255(102, 102, 102));
  tipsView_->addSubview(tipsLabel_);
  // One tick per reading, the first one rightmost.
  for (int i = 0; i < readCount; ++i) {
    // On a width of 320 the ticks start at x 309, 294 and 279, each 11 wide with a gap of 4.
    auto tick = ui::View::make<ui::ImageView>(ui::RectMake(width - 15 * i - 11, 3, 11, 11));
    tick->setImage(ui::Image::named("KEdone-normal"));
    tick->setTag(kFirstTickTag + i);
    tipsView_->addSubview(tick);
  }
  view()->addSubview(tipsView_);

  // Fills what the title bar, the 20-high tips row and the bottom bar leave. With a 64-high title
  // bar on a 568-high screen it starts at 84 and is 424 high.
  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, top + 20, width, height - top - 20 - kWordBarHeight));
  scrollView_->setPagingEnabled(true);
  scrollView_->setBounces(false);
  scrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
  view()->addSubview(scrollView_);

  auto playView = ui::View::create(ui::RectMake(0, height - kWordBarHeight, width, kWordBarHeight));
  playView->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  videoImageView_ = ui::View::make<ui::ImageView>(ui::RectMake(20, 10, 40, 40));
  videoImageView_->setImage(ui::Image::named("KEicon-play-1"));
  videoImageView_->setHighlightedImage(ui::Image::named("KEicon-play-3-ac"));
  playView->addSubview(videoImageView_);
  playBtn_ = ui::Button::create(ui::RectMake(80, 10, width - 100, 40));
  playBtn_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  playBtn_->setBackgroundColor(ui::Color::rgb255(28, 128, 255));
  onTouchUpInside(playBtn_, self, &SVHHGWordVC::playVideo);
  playView->addSubview(playBtn_);
  view()->addSubview(playView);

  // Given no parent yet: continuePlay moves this one speaker icon onto the page of the word being
  // played.
  soundImageView_ = ui::View::make<ui::ImageView>(ui::RectMake(0, 0, 27, 27));
  soundImageView_->setImage(ui::Image::named("KEsound-normal-1"));
  soundImageView_->setHidden(true);

  indicatorView_ = MyIndicatorView::create(ui::RectMake((width - 30) / 2, (height - 30) / 2, 30, 30),
                                           ui::Image::named("KEloading"));
  view()->addSubview(indicatorView_);

  // homeworkId and workId must be set before the view loads, since the manager is created with
  // them once. It has to exist before getWord runs.
  manager_ = english::ReadAloudManager::create(userId_, homeworkId, workId);
  (void)manager_->prepareFolders();
  justPlayer_ = english::ReadAloudPlayer::create();
  // State first, then views: initailizerTheView reads currentIndex_ and touches the scroll view,
  // button and tips built above. The counter reads "1/0" until the words arrive.
  initializeData();
  initailizerTheView();

  std::weak_ptr<SVHHGWordVC> weak = self;
  rt::NotificationCenter::defaultCenter().addObserver(
      this, device::Application::kDidEnterBackgroundNotification, nullptr, [weak](const rt::Notification&) {
        if (auto screen = weak.lock()) screen->DidEnterBackground();
      });
  getWord();
}

void SVHHGWordVC::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  // A navigation controller still being there means that this screen is merely covered, so nothing
  // is torn down. The rest runs once it has left the stack, also for a pop that did not go through
  // leave.
  if (navigationController()) return;
  device::Application::shared().setIdleTimerDisabled(false);
  isExit_ = true;
  stopPlayer();
  stopRecorders();
  rt::cancelPreviousPerformRequests(this);
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (auto list = previewController.lock()) list->deselectSelectedRow();
}

void SVHHGWordVC::getWord() {
  // Play stays disabled until buildPages ends, because continuePlay indexes the word, label and
  // page arrays, which are empty before that.
  playBtn_->setEnabled(false);
  indicatorView_->startAnimating();
  std::weak_ptr<SVHHGWordVC> weak = this->self<SVHHGWordVC>();
  manager_->loadWords([weak](const rt::Result<std::vector<SVKESHHGWord>>& words) {
    auto screen = weak.lock();
    // The answer can come after the screen is gone or the pupil has chosen to leave; neither may
    // touch views or raise an alert.
    if (!screen || screen->isExit_) return;
    screen->indicatorView_->stopAnimating();
    if (!words.ok()) {
      return screen->showAlert(kLoadFailedTag, "提示", "当前网络不稳定", "重新加载", {"返回列表"});
    }
    screen->showWords(words.value());
  });
}

// Takes over the loaded words and starts fetching their audio ahead of use. The arrays filled here
// and in buildPages are appended to and not cleared first, so this must run once per screen; a
// failed load does not get here, which keeps the retry from doubling them.
void SVHHGWordVC::showWords(std::vector<SVKESHHGWord> words) {
  if (words.empty()) return;
  wordArray_ = std::move(words);
  std::vector<std::string> audio;
  for (const auto& word : wordArray_) {
    wordVideoArray_.push_back(word.wordFile);
    wordPicArray_.push_back(word.wordPic);
    audio.push_back(word.wordFile);
  }
  showCounter(1);
  manager_->prefetchReferenceAudio(audio);
  buildPages();
}

// Makes one page per word, side by side. Index i means the same word in wordArray_, pictures_,
// wordLabelArray_ and scrollViewArray_, so a word must add exactly one entry to each. Inside a
// page, y is the running top edge of the next label.
void SVHHGWordVC::buildPages() {
  const ui::Size size = scrollView_->bounds().size;
  auto self = this->self<SVHHGWordVC>();
  for (std::size_t i = 0; i < wordArray_.size(); ++i) {
    const auto& word = wordArray_[i];
    // With a width of 320 the third page (i = 2) starts at x 640, which is also the offset
    // playVideo scrolls to for that word.
    auto page = ui::View::make<ui::ScrollView>(ui::RectMake(size.width * i, 0, size.width, size.height));
    auto picture = ui::View::make<SVHHGImageView>(ui::RectMake(kWordPageX, 20, kWordPageWidth, 168));
    picture->url = SVKESHHGWord::escapedPictureURL(word.wordPic);
    picture->requestWebImage();
    page->addSubview(picture);
    pictures_.push_back(picture);

    double y = 20 + 168 + 17;
    auto label = wordPageLabel(ui::RectMake(kWordPageX, y, kWordPageWidth, 30), word.syllabel, 26, kWordColor);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTag(kLabelTag + static_cast<long>(i));
    label->setUserInteractionEnabled(true);
    std::weak_ptr<SVHHGWordVC> weak = self;
    const int number = static_cast<int>(i);
    label->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
        this, [weak, number](ui::GestureRecognizer&) {
          if (auto screen = weak.lock()) screen->readWord(number);
        }));
    page->addSubview(label);
    wordLabelArray_.push_back(label);
    y += 30 + 5;
    page->addSubview(wordPageLabel(ui::RectMake(kWordPageX, y, kWordPageWidth, 20), SVKESHHGWord::symbolText(word.symbol),
                               18, ui::Color::white(0.2)));
    y += 20 + 5;
    page->addSubview(wordPageLabel(ui::RectMake(kWordPageX, y, kWordPageWidth, 20), word.pretations, 18,
                               ui::Color::white(0.2)));
    y += 20 + 20;
    page->addSubview(wordPageLabel(ui::RectMake(kWordPageX, y, kWordPageWidth, 10), separatorLine(kWordPageWidth, 17),
                               17, ui::Color::rgb255(220, 220, 220)));
    y += 10 + 20;
    page->addSubview(wordPageLabel(ui::RectMake(kWordPageX, y, kWordPageWidth, 20), "课文例句", 18, ui::Color::white(0.4)));
    // The sentence box starts 10 above the bottom of the heading, so the two frames overlap by 10.
    y += 20 - 10;
    auto sentence = wordPageLabel(ui::RectMake(kWordPageX, y, kWordPageWidth, 60), SVKESHHGWord::sentenceText(word.sentences),
                              18, ui::Color::white(0.6));
    sentence->setNumberOfLines(0);
    page->addSubview(sentence);
    // y is 345 here, which makes the content 425 high. A page lower than that scrolls vertically;
    // a higher one takes its own height and stays still.
    page->setContentSize(ui::SizeMake(size.width, std::max(y + 60 + 20, size.height)));
    scrollView_->addSubview(page);
    scrollViewArray_.push_back(page);
  }
  scrollView_->setContentSize(ui::SizeMake(size.width * static_cast<double>(wordArray_.size()), size.height));
  scrollView_->setContentOffset(ui::PointMake(0, 0));
  playBtn_->setEnabled(true);
}

// Puts the exercise back to the first reading of the first word. The words and any audio they
// already hold are kept; results, recordings' paths, times and upload bookkeeping go. The views
// are left to initailizerTheView, which must follow.
void SVHHGWordVC::initializeData() {
  scoreArray_.clear();
  timeArray_.clear();
  pathArray_.clear();
  pendingUploads_.clear();
  uploadsUnderWay_.clear();
  unSusIndex_ = 0;
  currentUpIrad_ = 0;
  upPath_.clear();
  // Answers of uploads started before now belong to an earlier round.
  ++round_;
  for (auto& word : wordArray_) {
    word.videoFile.clear();
    word.userTime = 0;
  }
  isPlaying_ = false;
  isStop_ = true;
  // True makes the next start play the reference audio; false would make playVideo treat the word
  // as interrupted.
  hasPlayOral_ = true;
  currentIndex_ = 0;
  count_ = 1;
  resetWord();
  clearJustPlayer();
}

// Brings the views in line with a fresh exercise. It shows currentIndex_, so initializeData has to
// come first.
void SVHHGWordVC::initailizerTheView() {
  removeProgress();
  scrollView_->setScrollEnabled(true);
  soundImageView_->setHidden(true);
  playBtn_->setTitle(kStartTitle, ui::ControlStateNormal);
  videoImageView_->setHighlighted(false);
  showCounter(currentIndex_ + 1);
  for (int i = 0; i < readCount; ++i) {
    if (auto tick = std::dynamic_pointer_cast<ui::ImageView>(tipsView_->viewWithTag(kFirstTickTag + i))) {
      tick->setImage(ui::Image::named("KEdone-normal"));
    }
  }
  scrollView_->setContentOffset(ui::PointMake(0, 0));
  for (const auto& label : wordLabelArray_) {
    label->setTextColor(kWordColor);
    // The score is a subview of the word's label, so it has to be taken off or it would remain
    // from the previous round.
    if (auto score = label->viewWithTag(kScoreLabelTag)) score->removeFromSuperview();
  }
}

void SVHHGWordVC::showCounter(int number) {
  tipsLabel_->setText(std::to_string(number) + "/" + std::to_string(wordArray_.size()));
}

// Handles the one start and pause button. Sound and a pending continuePlay step are stopped in
// both cases; then a running exercise pauses, and a paused one scrolls back to its word, wherever
// the pupil has swiped, and goes on.
void SVHHGWordVC::playVideo() {
  stopPlayer();
  media::AudioSession::sharedInstance().setCategory(kAudioSessionCategoryPlayback);
  if (!isStop_) return pause();
  // A finished exercise shows its result; the button under it starts nothing.
  if (currentIndex_ >= static_cast<int>(wordArray_.size())) return;
  isStop_ = false;
  scrollView_->setScrollEnabled(false);
  playBtn_->setTitle(kPauseTitle, ui::ControlStateNormal);
  videoImageView_->setHighlighted(true);
  const double width = scrollView_->bounds().size.width;
  scrollView_->setContentOffset(ui::PointMake(width * currentIndex_, 0), true);
  showCounter(currentIndex_ + 1);
  if (hasPlayOral_) {
    // count_ is the reading now due, from 1. With readCount 3, the values 1 to 3 play the word
    // again and 4 means that its readings are done, so nextPlay takes over.
    if (count_ <= readCount) return continuePlay();
    return nextPlay();
  }
  // A reading was interrupted: the word's best recording so far plays, then the word goes on.
  if (maxScoreOralPath_.empty() || maxScoreOralPath_ == "error" || !playFile(maxScoreOralPath_, kOwnReading)) {
    nextPlay();
  }
}

// Sets the running state and its controls without starting a sound. Alert answers use it after a
// pause, and the caller must then start the next step itself.
void SVHHGWordVC::resumeRunning() {
  isStop_ = false;
  playBtn_->setTitle(kPauseTitle, ui::ControlStateNormal);
  videoImageView_->setHighlighted(true);
  scrollView_->setScrollEnabled(false);
}

// Stops sound, recognition and recording and frees the pages for swiping. currentIndex_, count_
// and isPlaying_ stay as they are, so playVideo can resume the word and backTo still asks before
// leaving.
void SVHHGWordVC::pause() {
  isStop_ = true;
  // Every scheduled step of the exercise is withdrawn with the pause.
  rt::cancelPreviousPerformRequests(this);
  removeTextView();
  clearJustPlayer();
  if (recognizer_) recognizer_->cancel();
  removeProgress();
  stopRecorders();
  soundImageView_->setHidden(true);
  playBtn_->setTitle(kStartTitle, ui::ControlStateNormal);
  videoImageView_->setHighlighted(false);
  scrollView_->setScrollEnabled(true);
  stopIconTimer();
}

// Plays the reference audio of the current word beside its animated speaker. currentIndex_ must be
// a valid word, so callers check for the end of the list first.
void SVHHGWordVC::continuePlay() {
  media::AudioSession::sharedInstance().setCategory(kAudioSessionCategoryPlayback);
  isPlaying_ = true;
  // Taken at the first reading only, so later readings of the word do not restart its clock.
  if (count_ == 1) startDate_ = rt::Clock::shared().now();
  auto& word = wordArray_[static_cast<std::size_t>(currentIndex_)];
  const auto& label = wordLabelArray_[static_cast<std::size_t>(currentIndex_)];
  soundImageView_->removeFromSuperview();
  const ui::Rect frame = label->frame();
  soundImageView_->setFrame(ui::RectMake(frame.origin.x - 30, frame.origin.y, 27, 27));
  scrollViewArray_[static_cast<std::size_t>(currentIndex_)]->addSubview(soundImageView_);
  soundImageView_->setHidden(false);
  // The order matters: ensureAudio has to succeed before videoData is played, and the duration is
  // read once the player has the sound.
  if (ensureAudio(word) && playBytes(word.videoData, kReference)) {
    referenceSeconds_ = justPlayer_->duration();
    return startIconTimer();
  }
  // No audio, or none that plays: the pupil may skip the word.
  pause();
  // The pause above comes first, so the screen is at rest while the alert waits; its answer calls
  // resumeRunning and skips the word.
  showAlert(kNoAudioTag, "提示", kNoAudio, "下一个");
}

// Shows the word that currentIndex_ already points to, with its ticks back to normal; it does not
// advance the index itself.
void SVHHGWordVC::nextWord() {
  for (int i = 0; i < readCount; ++i) {
    if (auto tick = std::dynamic_pointer_cast<ui::ImageView>(tipsView_->viewWithTag(kFirstTickTag + i))) {
      tick->setImage(ui::Image::named("KEdone-normal"));
    }
  }
  showCounter(currentIndex_ + 1);
  soundImageView_->setHidden(true);
  scrollView_->setContentOffset(ui::PointMake(scrollView_->bounds().size.width * currentIndex_, 0));
}

void SVHHGWordVC::stopPlayer() {
  stopIconTimer();
  clearJustPlayer();
  if (recognizer_) {
    recognizer_->stop();
    recognizer_->cancel();
  }
  closeWriter();
  // Withdraws just this step, and isStop_ is untouched. Code that needs the whole exercise halted
  // must use pause, which cancels all the scheduled steps.
  rt::cancelPreviousPerformRequests(this, "continuePlay");
}

void SVHHGWordVC::clearJustPlayer() {
  if (justPlayer_) justPlayer_->stop();
  playingPath_.clear();
}

void SVHHGWordVC::startIconTimer() {
  // A timer already running is kept, so a second call neither speeds up the animation nor restarts
  // it.
  if (timer_ && timer_->isValid()) return;
  flag_ = 0;
  updateTheVideoView();
  std::weak_ptr<SVHHGWordVC> weak = this->self<SVHHGWordVC>();
  timer_ = rt::Timer::create(std::chrono::milliseconds(300), true, nullptr, [weak] {
    if (auto screen = weak.lock()) screen->updateTheVideoView();
  });
}

void SVHHGWordVC::stopIconTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void SVHHGWordVC::updateTheVideoView() {
  static const char* const kSteps[3] = {"KEsound-normal-2", "KEsound-normal-3", "KEsound-normal-1"};
  // flag_ 0, 1, 2, 3 shows pictures 2, 3, 1, 2; the first comes at once and the others every 300
  // ms.
  soundImageView_->setImage(ui::Image::named(kSteps[flag_ % 3]));
  ++flag_;
}

// Only the counter follows a swipe: at width 320 an offset of 640 shows word 3. currentIndex_ does
// not change, so the exercise goes on at its own word.
void SVHHGWordVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double width = scrollView.bounds().size.width;
  if (width <= 0) return;
  showCounter(static_cast<int>(scrollView.contentOffset().x / width) + 1);
}

void SVHHGWordVC::DidEnterBackground() {
  // isStop_ is false here, so playVideo acts as pause; calling it while paused would start the
  // exercise in the background.
  if (isPlaying_ && !isStop_) playVideo();
}

// Leaves at once if no exercise has begun. Otherwise it pauses a running one, so nothing sounds or
// records behind the question, and leaves only on a yes.
void SVHHGWordVC::backTo() {
  if (!isPlaying_) return leave();
  if (!isStop_) playVideo();
  showAlert(kLeaveTag, "学习要专心哦~", "本次跟读尚未完成，返回作业列表将放弃本次记录，你确定吗?", "确定", {"取消"});
}

void SVHHGWordVC::leave() {
  stopPlayer();
  stopRecorders();
  rt::cancelPreviousPerformRequests(this);
  if (auto list = previewController.lock()) list->deselectSelectedRow();
  device::Application::shared().setIdleTimerDisabled(false);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Replaces an alert still on screen, so one at most is waiting. Button 0 is the `cancel` label and
// the `others` follow from 1, whatever the wording: for the leave question, button 0 confirms.
void SVHHGWordVC::showAlert(int tag, const std::string& title, const std::string& message, const std::string& cancel,
                            std::vector<std::string> others) {
  if (alert_) alert_->removeFromSuperview();
  alertTag_ = tag;
  alert_ = SVCSSelfTipsView::create(title, message,
                                    std::static_pointer_cast<SVCSSelfTipsViewDelegate>(this->self<SVHHGWordVC>()),
                                    cancel, std::move(others));
  alert_->show();
}

void SVHHGWordVC::tipsViewClickedButtonAtIndex(SVCSSelfTipsView& tipsView, long buttonIndex) {
  // An answer from an alert that has since been replaced is ignored, because alertTag_ now belongs
  // to the newer one.
  if (&tipsView != alert_.get()) return;
  const int tag = alertTag_;
  // Cleared before the switch, since a branch can raise the next alert, as continuePlay does for
  // missing audio, and clearing later would wipe it. tipsView must not be used after this, as
  // alert_ may have been its last owner.
  alert_.reset();
  alertTag_ = 0;
  switch (tag) {
    case kLeaveTag:
      if (buttonIndex != 0) return;
      media::AudioSession::sharedInstance().setCategory(kAudioSessionCategoryPlayback);
      // Set before leaving so that a word list answered late is dropped.
      isExit_ = true;
      return leave();
    case kNoAudioTag:
      // Skips the rest of the word; on the last word the exercise ends.
      count_ = readCount + 1;
      resumeRunning();
      return nextPlay();
    case kEvaluationFailedTag:
      if (buttonIndex != 0) return;
      // The word is played again and the same reading starts again.
      resumeRunning();
      return continuePlay();
    case kUploadFailedTag:
      if (buttonIndex != 0) {
        // Declining the retry makes the result page usable again; the recordings and results are
        // kept.
        if (resultView_) resultView_->setUserInteractionEnabled(true);
        return;
      }
      addSubingView();
      // upPath_ and currentUpIrad_ still name the upload to repeat, so they must not change while
      // the alert is open.
      return sendVidioFilePath(upPath_, currentUpIrad_, true);
    case kSubmitFailedTag:
      if (buttonIndex != 0) {
        if (resultView_) resultView_->setUserInteractionEnabled(true);
        return;
      }
      return submit(true);
    case kLoadFailedTag:
      if (buttonIndex == 0) return getWord();
      isExit_ = true;
      return leave();
    default:
      return;
  }
}
