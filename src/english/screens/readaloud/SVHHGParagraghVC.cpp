/*
 * Runs the read-aloud screen for one text in three modes chosen by `type`: 1 跟读, 2 通读, 3 背诵.
 * viewDidLoad builds the views and the manager, and loadParagraph fills in the sentences when the
 * reply arrives. Sounds started here go through justPlayer_, and playerType_ remembers why one was
 * started, so audioPlayerDidFinishPlaying can choose the next step. Alerts work the same way:
 * showAlert stores a tag and tipsViewClickedButtonAtIndex acts on it. isPlaying_, isStop_ and
 * isReadingAll_ keep a reading attempt and whole-text playback apart.
 */
#include "english/screens/readaloud/SVHHGParagraghVC.h"

#include <cmath>

#include "common/base/ControlActions.h"
#include "common/voice/PCMToMP3.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/exam/CSSearchNumberRang.h"
#include "english/readaloud/ReadAloudManager.h"
#include "english/readaloud/ReadAloudPlayer.h"
#include "english/readaloud/ReadAloudSentenceRules.h"
#include "english/readaloud/SVKESHHGRecognizer.h"
#include "english/screens/lists/EnglishListScreen.h"
#include "english/screens/readaloud/SVKESHHGAttibuteStringLabel.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/session/SVKECSXYY.h"
#include "english/session/SVKECSmyCircle.h"
#include "platform/device/Application.h"
#include "platform/media/AudioSession.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace {

const char* const kStartTitles[3] = {"开始跟读", "开始通读", "开始背诵"};
const char* const kBackTitles[3] = {"返回跟读", "返回通读", "返回背诵"};

constexpr double kRowWidth = 250;
constexpr double kBarHeight = 60;

}  // namespace

SVHHGParagraghVC::SVHHGParagraghVC() { userId_ = SVKECSXYY::shareSingleton()->userId; }

// Delayed calls and the observer are keyed by this object's address, so they must be withdrawn
// before the memory goes. viewDidDisappear does the same only for a screen that has left the
// navigation stack.
SVHHGParagraghVC::~SVHHGParagraghVC() {
  rt::cancelPreviousPerformRequests(this);
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (timer_) timer_->invalidate();
}

std::string SVHHGParagraghVC::modeWord() const {
  static const char* const kWords[3] = {"跟读", "通读", "背诵"};
  // Modes count from 1 and the table from 0; the clamp keeps an unexpected value inside the table,
  // so 0 gives the first word and 7 the last.
  return kWords[std::clamp(type, 1, 3) - 1];
}

void SVHHGParagraghVC::setMainTitle(const char* const titles[3]) {
  playBtn_->setTitle(titles[std::clamp(type, 1, 3) - 1], ui::ControlStateNormal);
}

void SVHHGParagraghVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVHHGParagraghVC>();
  // Keeps the device from dimming while the page is up; viewDidDisappear and both ways of leaving
  // switch this back.
  device::Application::shared().setIdleTimerDisabled(true);
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  const double height = bounds.size.height;
  view()->setFrame(ui::RectMake(0, 0, width, height));
  view()->setBackgroundColor(ui::Color::white(1));

  titleView_ = EnglishTitleBar::create(homeworkName, EnglishTitleBar::Left::Back, width);
  titleLabel_ = titleView_->titleLabel();
  backBtn_ = titleView_->leftButton();
  onTouchUpInside(backBtn_, self, &SVHHGParagraghVC::backTo);
  view()->addSubview(titleView_);
  const double top = titleView_->frame().size.height;
  // The button's y of 10 is meant for a bar of kHeight; a bar 20 taller moves the button down to
  // 30.
  const double shift = top - EnglishTitleBar::kHeight;
  readAllBtn_ = ui::Button::create(ui::RectMake(285, 10 + shift, 24, 24));
  readAllBtn_->setImage(ui::Image::named("KEsound_status_normal"), ui::ControlStateNormal);
  onTouchUpInside(readAllBtn_, self, &SVHHGParagraghVC::readAll);
  titleView_->addSubview(readAllBtn_);

  tipsView_ = ui::View::create(ui::RectMake(0, top, width, 20));
  scoreLabel_ = ui::Label::create(ui::RectMake(10, 0, 150, 20));
  scoreLabel_->setFont(ui::Font::systemFont(12));
  scoreLabel_->setTextColor(ui::Color::rgb255(102, 102, 102));
  scoreLabel_->setText(ReadAloudParagraphContent::bestScoreText(maxScore));
  tipsView_->addSubview(scoreLabel_);
  view()->addSubview(tipsView_);

  // The list gets what the title bar, the 20 high score strip and the bottom bar leave: a height
  // of 568 with a top of 64 gives 424.
  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, top + 20, width, height - top - 20 - kBarHeight));
  scrollView_->setPagingEnabled(false);
  view()->addSubview(scrollView_);
  soundImageView_ = ui::View::make<ui::ImageView>(ui::RectMake(8, 0, 27, 27));
  soundImageView_->setImage(ui::Image::named("KEsound-normal-2"));
  soundImageView_->setHidden(true);
  scrollView_->addSubview(soundImageView_);

  playView_ = ui::View::create(ui::RectMake(0, height - kBarHeight, width, kBarHeight));
  playView_->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  videoImageView_ = ui::View::make<ui::ImageView>(ui::RectMake(20, 10, 40, 40));
  videoImageView_->setImage(ui::Image::named("KEicon-play-1"));
  videoImageView_->setHighlightedImage(ui::Image::named("KEicon-play-3-ac"));
  playView_->addSubview(videoImageView_);
  playBtn_ = ui::Button::create(ui::RectMake(80, 10, width - 100, 40));
  playBtn_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  playBtn_->setBackgroundColor(ui::Color::rgb255(28, 128, 255));
  onTouchUpInside(playBtn_, self, &SVHHGParagraghVC::clickBtn);
  playView_->addSubview(playBtn_);
  view()->addSubview(playView_);
  setMainTitle(kStartTitles);

  // These two buttons share the bottom bar's place and stay hidden until whole-text playback swaps
  // them in for playView_. At a width of 320 the left one spans 10 to 150 and the right one 160 to
  // 310.
  continueToPlayBtn_ = ui::Button::create(ui::RectMake(width / 2, height - kBarHeight + 10, width / 2 - 10, 40));
  backToReadBtn_ = ui::Button::create(ui::RectMake(10, height - kBarHeight + 10, width / 2 - 20, 40));
  for (const auto& button : {continueToPlayBtn_, backToReadBtn_}) {
    button->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::rgb255(28, 128, 255));
    button->setHidden(true);
    view()->addSubview(button);
  }
  continueToPlayBtn_->setTitle("暂停播放", ui::ControlStateNormal);
  backToReadBtn_->setTitle(kBackTitles[std::clamp(type, 1, 3) - 1], ui::ControlStateNormal);
  onTouchUpInside(continueToPlayBtn_, self, &SVHHGParagraghVC::continueToPlay);
  onTouchUpInside(backToReadBtn_, self, &SVHHGParagraghVC::backToRead);

  indicatorView_ = MyIndicatorView::create(ui::RectMake((width - 30) / 2, (height - 30) / 2, 30, 30),
                                           ui::Image::named("KEloading"));
  view()->addSubview(indicatorView_);

  manager_ = english::ReadAloudManager::create(userId_, homeworkId, workId);
  justPlayer_ = english::ReadAloudPlayer::create();
  auto folders = manager_->prepareFolders();
  // A failed call counts as false, and showParagraph then fetches the reference audio ahead.
  isExist_ = folders.ok() && folders.value();
  recognizer_ = SVKESHHGRecognizer::create();
  recognizer_->setDelegate(std::static_pointer_cast<RecognizerDelegate>(self));

  if (type == 1 || type == 2) {
    // Markers run from the right edge leftwards, 15 apart: at a width of 320 number 0 sits at x
    // 309 and number 1 at 294. No more than 20 are made, and tag 100 + i identifies each one.
    for (int i = 0; i < count && i < 20; ++i) {
      auto marker = ui::View::make<ui::ImageView>(ui::RectMake(width - 15 * i - 11, 4, 11, 11));
      marker->setImage(ui::Image::named("KEdone-normal"));
      marker->setTag(100 + i);
      tipsView_->addSubview(marker);
    }
  }
  std::weak_ptr<SVHHGParagraghVC> weak = self;
  rt::NotificationCenter::defaultCenter().addObserver(
      this, device::Application::kDidEnterBackgroundNotification, nullptr, [weak](const rt::Notification&) {
        if (auto screen = weak.lock()) screen->DidEnterBackground();
      });
  // Comes last because it uses the manager, the buttons and the indicator made above.
  loadParagraph();
}

void SVHHGParagraghVC::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  // Only a screen that was left stops: one covered by a pushed page keeps its state.
  if (navigationController()) return;
  device::Application::shared().setIdleTimerDisabled(false);
  // Set before the sound is stopped, so a finish report that still arrives is dropped by
  // audioPlayerDidFinishPlaying.
  isExit_ = true;
  stopPlayer();
  rt::cancelPreviousPerformRequests(this);
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

void SVHHGParagraghVC::loadParagraph() {
  // Both buttons stay off until showParagraph has content for them, so nothing can start on an
  // empty text; after a failed load they remain off.
  playBtn_->setEnabled(false);
  readAllBtn_->setEnabled(false);
  indicatorView_->startAnimating();
  std::weak_ptr<SVHHGParagraghVC> weak = this->self<SVHHGParagraghVC>();
  manager_->loadParagraph([weak](const rt::Result<ReadAloudParagraphContent>& content) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->indicatorView_->stopAnimating();
    screen->stopIconTimer();
    // A refused or failed paragraph leaves the screen empty but able to be left.
    if (!content.ok()) return screen->showAlert(0, "", english::ReadAloudManager::kErrorDomain, "确定");
    screen->showParagraph(content.value());
  });
}

void SVHHGParagraghVC::showParagraph(const ReadAloudParagraphContent& content) {
  content_ = content;
  // attempts_ is first made here, and the finish and alert handlers use it without a null check.
  // The buttons are therefore enabled only further down.
  attempts_ = std::make_unique<ReadAloudAttempts>(manager_->oralFilePath());
  if (!isExist_) manager_->prefetchReferenceAudio(content_.videoArray);
  // Mode 1 starts counting at 0 and the other modes at 1; the alert branch that skips a sentence
  // restores the same values.
  readCount_ = type == 1 ? 0 : 1;
  updateTheView();
  const bool any = !content_.sentenceArray.empty();
  playBtn_->setEnabled(any);
  // Whole-text playback needs reference audio as well as sentences, while the main button needs
  // only sentences.
  readAllBtn_->setEnabled(any && !content_.videoArray.empty());
}

// Gives the text a row shows at first: the masked sentence in mode 3, the full one otherwise, and
// an empty string for an index past the end. readAll later puts the full sentences in place of the
// masks.
std::string SVHHGParagraghVC::plainSentence(std::size_t sentence) const {
  if (sentence >= content_.sentenceArray.size()) return {};
  if (type == 3) return ReadAloudParagraphContent::maskedSentence(content_.sentenceArray[sentence]);
  return content_.sentenceArray[sentence];
}

// Rebuilds the rows from the paragraphs. The sentence counter runs on across paragraphs, so a
// row's tag is kFirstRowTag plus its index in the flat sentenceArray; rowAt, labelAt, placeIcon
// and the tap handler all depend on that match.
void SVHHGParagraghVC::updateTheView() {
  for (auto& row : rows_) row->removeFromSuperview();
  rows_.clear();
  centerArray_.clear();
  labelHeightArray_.clear();
  double y = 0;
  long tag = kFirstRowTag;
  std::size_t sentence = 0;
  std::weak_ptr<SVHHGParagraghVC> weak = this->self<SVHHGParagraghVC>();
  for (const auto& paragraph : content_.contentArray) {
    for (const auto& raw : paragraph) {
      auto row = ui::View::create(ui::RectMake(40, y, kRowWidth, 30));
      row->setTag(tag);
      auto label = ui::View::make<SVKESHHGAttibuteStringLabel>(ui::RectMake(0, 12.5, kRowWidth, 25));
      label->setTag(kLabelTag);
      label->setNumberOfLines(0);
      const std::string text = plainSentence(sentence);
      label->setText(text);
      // Counted in UTF-16 units, and in mode 3 from the real sentence, not from the mask on
      // display.
      label->setStrLength(rt::utf16Length(type == 3 ? raw : text));
      label->setStatus(0);
      // The frames given at creation are provisional; the real height is known only after the text
      // is measured, and label and row are then both resized to it.
      const double h = EnglishListScreen::validateTheHeightWithText(text, 20, 40);
      label->setFrame(ui::RectMake(0, 0, kRowWidth, h));
      row->setFrame(ui::RectMake(40, y, kRowWidth, h));
      row->addSubview(label);
      // A copy for the tap block to capture, since `sentence` goes on changing as the loop runs.
      const int number = static_cast<int>(sentence);
      row->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
          this, [weak, number](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->playTheParagraghVideo(number);
          }));
      // Rows take taps once scored.
      row->setUserInteractionEnabled(false);
      scrollView_->addSubview(row);
      rows_.push_back(row);
      // Kept by sentence index for placeIcon. Rows 30 and 50 high get the centres 15 and 55.
      centerArray_.push_back(y + h / 2);
      labelHeightArray_.push_back(h);
      y += h;
      ++tag;
      ++sentence;
    }
    auto line = ui::Label::create(ui::RectMake(40, y + 5, kRowWidth, 2));
    line->setText(kSeparator);
    line->setTextColor(ui::Color::white(229.0 / 255));
    line->setFont(ui::Font::systemFont(2));
    scrollView_->addSubview(line);
    // Lines go into rows_ too, so that a rebuild removes them. A position in rows_ is therefore
    // not a sentence index; find a row by its tag.
    rows_.push_back(line);
  }
  scrollViewHeight_ = y;
  scrollView_->setContentSize({scrollView_->frame().size.width, y + 10});
  // Subviews added later lie above earlier ones, and the icon was added before the rows.
  scrollView_->bringSubviewToFront(soundImageView_);
}

std::shared_ptr<ui::View> SVHHGParagraghVC::rowAt(std::size_t sentence) const {
  return scrollView_ ? scrollView_->viewWithTag(kFirstRowTag + static_cast<long>(sentence)) : nullptr;
}

// The pointer is borrowed from the row, so it must not be kept across updateTheView, which drops
// the rows. It is null when there is no such row or label.
SVKESHHGAttibuteStringLabel* SVHHGParagraghVC::labelAt(std::size_t sentence) const {
  auto row = rowAt(sentence);
  return row ? dynamic_cast<SVKESHHGAttibuteStringLabel*>(row->viewWithTag(kLabelTag).get()) : nullptr;
}

// Puts the sound icon beside a sentence and, when asked, scrolls down if the icon would end below
// the visible height. With 400 visible, a centre of 500 and a row height of 60, the icon spans 490
// to 517 and the offset becomes 30 + 517 - 400 = 147. An index without a row changes nothing.
void SVHHGParagraghVC::placeIcon(std::size_t sentence, bool scroll) {
  if (sentence >= centerArray_.size()) return;
  const double y = centerArray_[sentence] - 10;
  soundImageView_->setFrame(ui::RectMake(soundImageView_->frame().origin.x, y, 27, 27));
  soundImageView_->setHidden(false);
  const double visible = scrollView_->frame().size.height;
  if (scroll && y + 27 > visible) {
    scrollView_->setContentOffset({0, labelHeightArray_[sentence] / 2 + (y + 27) - visible}, true);
  }
}

void SVHHGParagraghVC::startIconTimer() {
  // A running timer is kept, so the calls made for one sentence after another do not restart the
  // animation.
  if (timer_ && timer_->isValid()) return;
  flag_ = 0;
  std::weak_ptr<SVHHGParagraghVC> weak = this->self<SVHHGParagraghVC>();
  timer_ = rt::Timer::create(std::chrono::milliseconds(300), true, nullptr, [weak] {
    if (auto screen = weak.lock()) screen->updateTheVideoView();
  });
}

void SVHHGParagraghVC::stopIconTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void SVHHGParagraghVC::updateTheVideoView() {
  static const char* const kSteps[3] = {"KEsound-normal-3", "KEsound-normal-2", "KEsound-normal-1"};
  // flag_ steps through the three pictures and wraps round; at 300 ms a step, a full turn takes
  // 900 ms.
  soundImageView_->setImage(ui::Image::named(kSteps[flag_ % 3]));
  ++flag_;
}

void SVHHGParagraghVC::showAlert(int tag, const std::string& title, const std::string& message,
                                 const std::string& cancel, std::vector<std::string> others) {
  // Only one alert is kept at a time. Replacing alert_ also means that a late click from the old
  // one fails the identity check in tipsViewClickedButtonAtIndex.
  if (alert_) alert_->removeFromSuperview();
  alertTag_ = tag;
  alert_ = SVCSSelfTipsView::create(title, message,
                                    std::static_pointer_cast<SVCSSelfTipsViewDelegate>(this->self<SVHHGParagraghVC>()),
                                    cancel, std::move(others));
  alert_->show();
}

// ---- playback ----

std::optional<std::string> SVHHGParagraghVC::referenceAudio(std::size_t sentence) {
  // A sentence past the end and one with an empty address both give no audio; the callers answer
  // that with an alert.
  if (sentence >= content_.videoArray.size() || content_.videoArray[sentence].empty()) return std::nullopt;
  return manager_->referenceAudio(content_.videoArray[sentence]);
}

// One handler serves all three play methods and does not say which sound ended; playerType_
// supplies that. The weak reference lets the screen go while a sound is still playing.
std::function<void()> SVHHGParagraghVC::finishHandler() {
  std::weak_ptr<SVHHGParagraghVC> weak = this->self<SVHHGParagraghVC>();
  return [weak] {
    if (auto screen = weak.lock()) screen->audioPlayerDidFinishPlaying();
  };
}

// The parameter `type` is the kind of sound and hides the member `type`, which is the reading
// mode. playerType_ changes only once the player has accepted the sound, so a refused one leaves
// the earlier kind in place; playFile and playSound follow the same rule.
bool SVHHGParagraghVC::playBytes(const std::string& bytes, int type) {
  if (!justPlayer_->playData(bytes, finishHandler())) return false;
  playerType_ = type;
  return true;
}

bool SVHHGParagraghVC::playFile(const std::filesystem::path& file, int type) {
  if (!justPlayer_->playFile(file, finishHandler())) return false;
  playerType_ = type;
  playingPath_ = file;
  return true;
}

bool SVHHGParagraghVC::playSound(const std::string& name, int type) {
  if (!justPlayer_->playSound(name, finishHandler())) return false;
  playerType_ = type;
  return true;
}

void SVHHGParagraghVC::stopJustPlayer() {
  if (justPlayer_) justPlayer_->stop();
}

// Stops the icon, the recognizer, the PCM object, the pending stop of a recording and the current
// sound. It does not itself set isPlaying_, isStop_ or isReadingAll_, so a caller that goes on
// using the screen must do so.
void SVHHGParagraghVC::stopPlayer() {
  stopIconTimer();
  removeProgress();
  if (recognizer_) {
    recognizer_->setOralText(std::nullopt);
    recognizer_->cancel();
  }
  if (pcmObj_) pcmObj_->stop();
  pcmObj_.reset();
  // Withdraws only the delayed call of this name; leaving the screen withdraws them all.
  rt::cancelPreviousPerformRequests(this, "stopRecord");
  stopJustPlayer();
}

void SVHHGParagraghVC::playTheParagraghVideo(int sentence) {
  // Not while whole-text playback or a sentence of an attempt runs.
  if (!isCompareing_ && (isReadingAll_ || (isPlaying_ && !isStop_))) return;
  stopJustPlayer();
  // The finish handler turns this tag back into the sentence index to find the user's own
  // recording.
  currentTag_ = kFirstRowTag + sentence;
  soundImageView_->setImage(ui::Image::named("KEsound-normal-2"));
  placeIcon(static_cast<std::size_t>(sentence), false);
  videoImageView_->setHighlighted(false);
  auto bytes = referenceAudio(static_cast<std::size_t>(sentence));
  if (!bytes || !playBytes(*bytes, kReference)) {
    soundImageView_->setHidden(true);
    return showAlert(0, "提示", "该音频文件地址错误", "确定");
  }
  startIconTimer();
}

void SVHHGParagraghVC::readAll() {
  isCompareing_ = false;
  // The attempt is stopped before the question is asked. Confirming clears isPlaying_ and calls
  // readAll again, which then gets past this check.
  if (isPlaying_) {
    stopAttempt();
    return showAlert(kReadAllTag, "学习要专心哦~", "本次跟读尚未完成，通读全文将放弃本次记录，你确定吗?", "确定", {"取消"});
  }
  if (!isReadingAll_) {
    setMainTitle(kStartTitles);
    continueToPlayBtn_->setTitle("暂停播放", ui::ControlStateNormal);
    currentReadAllIndex_ = 0;
    removeProgress();
  }
  currentReadAllIndex_ = 0;
  readAllEnded_ = false;
  // Mode 3 shows the full sentences instead of the masks while they are read out; backToRead
  // resets the rows afterwards.
  if (type == 3) {
    for (std::size_t i = 0; i < content_.sentenceArray.size(); ++i) {
      if (auto* label = labelAt(i)) {
        label->setStatus(0);
        label->setText(content_.sentenceArray[i]);
        label->setNeedsDisplay();
      }
    }
  }
  placeIcon(0, true);
  // Placed after placeIcon, whose own scroll would otherwise be the last one set.
  scrollView_->setContentOffset({0, 0}, false);
  playReadAllSentence();
}

// Plays one sentence of the whole text; audioPlayerDidFinishPlaying raises currentReadAllIndex_
// and calls it again. The flags change only once the sound has started, and isPlaying_ false with
// isStop_ true says that no attempt is running.
void SVHHGParagraghVC::playReadAllSentence() {
  auto bytes = referenceAudio(currentReadAllIndex_);
  if (!bytes || !playBytes(*bytes, kReadAll)) return readAllFailed();
  isPlaying_ = false;
  isStop_ = true;
  isReadingAll_ = true;
  videoImageView_->setHighlighted(false);
  soundImageView_->setHidden(false);
  playView_->setHidden(true);
  backToReadBtn_->setHidden(false);
  continueToPlayBtn_->setHidden(false);
  startIconTimer();
}

// Undoes the button swap of playReadAllSentence, so a sentence without audio in the middle of the
// text also brings the bottom bar back.
void SVHHGParagraghVC::readAllFailed() {
  showAlert(0, "提示", "该音频文件地址错误", "确定");
  isReadingAll_ = false;
  videoImageView_->setHighlighted(true);
  soundImageView_->setHidden(true);
  stopIconTimer();
  playView_->setHidden(false);
  backToReadBtn_->setHidden(true);
  continueToPlayBtn_->setHidden(true);
}

void SVHHGParagraghVC::continueToPlay() {
  // After the last sentence there is nothing left to resume, so the same button starts the text
  // again from sentence 0.
  if (readAllEnded_) {
    continueToPlayBtn_->setTitle("暂停播放", ui::ControlStateNormal);
    return readAll();
  }
  if (!justPlayer_->hasSound()) return;
  if (justPlayer_->isPlaying()) {
    justPlayer_->pause();
    continueToPlayBtn_->setTitle("继续播放", ui::ControlStateNormal);
    stopIconTimer();
  } else {
    // A paused sentence keeps its end's report, so the next one follows it.
    playerType_ = kReadAll;
    justPlayer_->resume();
    continueToPlayBtn_->setTitle("暂停播放", ui::ControlStateNormal);
    startIconTimer();
  }
}

void SVHHGParagraghVC::backToRead() {
  isReadingAll_ = false;
  readAllEnded_ = false;
  soundImageView_->setHidden(true);
  stopJustPlayer();
  stopIconTimer();
  playView_->setHidden(false);
  continueToPlayBtn_->setHidden(true);
  backToReadBtn_->setHidden(true);
  // readAll took the masks off, so mode 3 resets its rows and begins again at the first sentence.
  if (type == 3) {
    index_ = 0;
    readCount_ = 1;
    resetRows();
  }
}

void SVHHGParagraghVC::backTo() {
  // Leaves at once only when neither an attempt nor whole-text playback is on. Otherwise the sound
  // stops first and an alert asks; declining does not start it again.
  if (!isPlaying_ && !isReadingAll_) {
    stopPlayer();
    if (auto list = previewController.lock()) list->deselectSelectedRow();
    device::Application::shared().setIdleTimerDisabled(false);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return;
  }
  if (isReadingAll_) {
    stopJustPlayer();
    stopIconTimer();
  } else {
    stopAttempt();
  }
  showAlert(kLeaveTag, "学习要专心哦~", "本次跟读尚未完成，返回作业列表将放弃本次记录，你确定吗?", "确定", {"取消"});
}

void SVHHGParagraghVC::DidEnterBackground() {
  // Only a running attempt is stopped; whole-text playback is not touched here.
  if (isPlaying_ && !isStop_) stopAttempt();
}

void SVHHGParagraghVC::audioPlayerDidFinishPlaying() {
  if (isExit_) return;
  switch (playerType_) {
    case kReference:
      // Within an attempt the reference sentence is followed by recording, whose length is worked
      // out from the duration of the sound just heard.
      if (isPlaying_ && !isStop_) {
        soundImageView_->setImage(ui::Image::named("KEicon-play-3-ac"));
        stopIconTimer();
        const double d = justPlayer_->duration();
        return startRecording(ReadAloudSentenceRules::followRecordingSeconds(d));
      }
      if (!isPlaying_ || isStop_) {
        stopIconTimer();
        soundImageView_->setHidden(true);
        const std::size_t i = static_cast<std::size_t>(currentTag_ - kFirstRowTag);
        std::string path;
        const auto& records = attempts_->resultArray();
        // Finished results come first; the attempt's current paths are used only when the first
        // result has no entry for this sentence.
        if (!records.empty() && records[0].contains("pathArray") && i < records[0]["pathArray"].size()) {
          path = records[0]["pathArray"][i].get<std::string>();
        } else if (i < attempts_->pathArray().size()) {
          path = attempts_->pathArray()[i];
        }
        // With no path, or the entry "error", the tap ends after the reference sound. Otherwise
        // the user's recording follows, and its own end falls to the default case.
        if (!path.empty() && path != "error") playFile(path, kOwnAfterTap);
      }
      return;
    case kVerdict:
      return afterVerdict();
    case kOwnAfterVerdict:
      return afterOwnRecording();
    case kReadAll:
      ++currentReadAllIndex_;
      // Bounded by both lists, so the shorter one ends playback: 5 sentences with 3 sounds stop
      // after index 2.
      if (currentReadAllIndex_ < content_.videoArray.size() && currentReadAllIndex_ < content_.sentenceArray.size()) {
        placeIcon(currentReadAllIndex_, true);
        return playReadAllSentence();
      }
      stopIconTimer();
      stopJustPlayer();
      soundImageView_->setHidden(true);
      isReadingAll_ = false;
      // Makes the next press of the continue button start over; the two playback buttons stay up
      // until backToRead.
      readAllEnded_ = true;
      continueToPlayBtn_->setTitle("继续播放", ui::ControlStateNormal);
      return;
    default:
      return;
  }
}

void SVHHGParagraghVC::tipsViewClickedButtonAtIndex(SVCSSelfTipsView& tipsView, long buttonIndex) {
  if (&tipsView != alert_.get()) return;
  // The tag is copied and the alert forgotten before the switch, because a branch can raise a new
  // alert (readAll does when audio is missing), and clearing afterwards would wipe it.
  const int tag = alertTag_;
  alert_.reset();
  alertTag_ = 0;
  switch (tag) {
    case kLeaveTag:
      // The question alerts pass "确定" in the cancel slot, and index 0 is taken as going ahead;
      // another index leaves things as they are.
      if (buttonIndex != 0) return;
      media::AudioSession::sharedInstance().setCategory(kAudioSessionCategoryPlayback);
      isExit_ = true;
      stopPlayer();
      rt::cancelPreviousPerformRequests(this);
      if (auto list = previewController.lock()) list->deselectSelectedRow();
      device::Application::shared().setIdleTimerDisabled(false);
      if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
      return;
    case kReadAllTag:
      if (buttonIndex != 0) return;
      stopPlayer();
      // Both flags must be cleared before readAll, which would otherwise find isPlaying_ set and
      // ask the same question again.
      isPlaying_ = false;
      isReadingAll_ = false;
      return readAll();
    case kNoAudioTag:
      // Here index 1 is the one that acts: the sentence is skipped, index_ moves on and readCount_
      // returns to the mode's starting value.
      if (buttonIndex != 1) return;
      attempts_->skip();
      ++index_;
      readCount_ = type == 1 ? 0 : 1;
      isStop_ = false;
      setMainTitle(kStartTitles);
      return type == 1 ? continuePlay() : continueRecord();
    case kEvaluationFailedTag:
      if (buttonIndex != 0) return;
      // index_ is left alone, so reading goes on from the same sentence.
      isStop_ = false;
      return type == 1 ? continuePlay() : continueRecord();
    case kSubmitFailedTag:
      // Index 0 puts the waiting view up again and submits once more; another answer removes the
      // notice and gives the controls back.
      if (buttonIndex == 0) {
        addTheWarningView(kWaiting);
        return submit();
      }
      if (noticeView_) noticeView_->removeFromSuperview();
      return setControlsEnabled(true);
    case kUploadFailedTag:
      // Retries from the upload, not from the submit.
      if (buttonIndex == 0) {
        addTheWarningView(kWaiting);
        return uploadTheVideoFile();
      }
      return setControlsEnabled(true);
    default:
      return;
  }
}
