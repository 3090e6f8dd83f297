/*
 * Turns a held touch into a voice recording and reports its outcome to a delegate. touchesBegan()
 * starts a recorder, enlarges the view and shows the overlay; a repeating timer refreshes time and
 * level; touchesMoved() switches between sending and cancelling; touchesEnded() keeps or discards
 * the file. Two fields carry the state: recording_ lasts until report(), and audioRecord_ may be
 * emptied earlier, while the short-recording notice shows. The endings restore normalFrame and
 * remove the overlay before they report.
 */
#include "common/voice/SVAudioRecordingView.h"

#include <cmath>

#include "platform/media/AudioInput.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Screen.h"

namespace {

double clockSeconds() {
  return std::chrono::duration<double>(rt::Clock::shared().now().time_since_epoch()).count();
}

}  // namespace

void SVAudioRecordingView::initWithFrame(const ui::Rect& frame) {
  View::initWithFrame(frame);
  normalFrame = frame;
  setMultipleTouchEnabled(false);
  setUserInteractionEnabled(true);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // Leaves 64 points above and 20 below: on a screen 667 high the view runs from 64 to 647.
  recordingFrame = {0, 64, screen.size.width, screen.size.height - 84};
  // A strong capture here would let the observer keep the view alive, and the destructor that
  // removes the observer would not run.
  std::weak_ptr<SVAudioRecordingView> weak = self();
  rt::NotificationCenter::defaultCenter().addObserver(this, kHideNotification, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        if (auto view = weak.lock()) view->cancelRecording();
                                                      });
}

SVAudioRecordingView::~SVAudioRecordingView() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (refreshStateTimer_) refreshStateTimer_->invalidate();
  if (stateView_) stateView_->removeFromSuperview();
}

std::shared_ptr<SVAudioRecordingView> SVAudioRecordingView::self() {
  return std::static_pointer_cast<SVAudioRecordingView>(shared_from_this());
}

std::string SVAudioRecordingView::imageNameForLevel(double v) {
  int index = 7;
  // Each bound belongs to the lower picture: 0.20 gives 2, 0.21 gives 3, and a level above 0.76
  // gives 7.
  if (v <= 0.06) index = 1;
  else if (v <= 0.20) index = 2;
  else if (v <= 0.34) index = 3;
  else if (v <= 0.48) index = 4;
  else if (v <= 0.62) index = 5;
  else if (v <= 0.76) index = 6;
  return "record_animate_0" + std::to_string(index) + ".png";
}

void SVAudioRecordingView::touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>&) {
  if (recording_ || touches.empty()) return;
  startLocation_ = touches.front()->locationInView(self());
  const double now = clockSeconds();
  // The lockout runs from the last accepted start; a touch refused here does not renew it.
  // hasLastRecord_ lets the first touch through.
  if (hasLastRecord_ && std::fabs(now - lastRecordTime_) < kLockout) return;
  if (!media::AudioInput::hasAudioInput()) {
    ui::AlertView::create(kNoMicrophoneTitle, kNoMicrophoneMessage, nullptr, "确定")->show();
    return;
  }
  recording_ = true;
  hasLastRecord_ = true;
  lastRecordTime_ = now;
  saveAudio_ = true;

  audioRecord_ = QVAudioRecord::create();
  audioRecord_->setFilePath(filePath);
  // A path from the delegate replaces filePath and is stored, so it serves again when the delegate
  // gives none for a later recording.
  if (auto d = delegate.lock()) {
    if (auto path = d->SVAudioRecordingSetFilePathBeforeRecording(*this)) {
      audioRecord_->setFilePath(*path);
      filePath = *path;
    }
  }
  audioRecord_->record();
  setFrame(recordingFrame);
  showStateView();
}

void SVAudioRecordingView::showStateView() {
  // Clears an earlier overlay and its timer, so two never run at once.
  removeStateView();
  stateView_ = SVAudioRecordStateShowView::create();
  stateView_->cancelImageView->setHidden(true);
  stateView_->shortTag->setHidden(true);
  stateView_->timeLabel->setText("00:00");
  stateView_->backGroundImageView->setImage(
      ui::Image::named("luzhishengyinbg.png")->resizableImage({5, 5, 5, 5}));
  stateView_->setCenter({recordingFrame.size.width / 2, recordingFrame.size.height / 2 - 250});
  addSubview(stateView_);
  std::weak_ptr<SVAudioRecordingView> weak = self();
  refreshStateTimer_ = rt::Timer::create(rt::seconds(0.1), true, nullptr, [weak] {
    if (auto view = weak.lock()) view->refreshState();
  });
}

void SVAudioRecordingView::removeStateView() {
  if (refreshStateTimer_) refreshStateTimer_->invalidate();
  refreshStateTimer_.reset();
  if (stateView_) stateView_->removeFromSuperview();
  stateView_.reset();
}

void SVAudioRecordingView::refreshState() {
  if (!stateView_ || !audioRecord_) return;
  const long long s = static_cast<long long>(audioRecord_->duration());
  char text[32];
  // Fractions are cut off: 65.9 seconds show as 01:05. Minutes wrap at an hour, so 3600 seconds
  // show as 00:00.
  std::snprintf(text, sizeof text, "%02lld:%02lld", (s / 60) % 60, s % 60);
  stateView_->timeLabel->setText(text);
  stateView_->microphoneImageView->setImage(ui::Image::named(imageNameForLevel(audioRecord_->getVolume())));
}

void SVAudioRecordingView::touchesMoved(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>&) {
  if (!recording_ || !stateView_ || touches.empty()) return;
  const double y = touches.front()->locationInView(self()).y;
  if (y - startLocation_.y <= -kCancelDistance) {
    // saveAudio_ doubles as the record of which image is showing, so the swap happens only when
    // the touch crosses the threshold.
    if (saveAudio_) {
      stateView_->microphoneImageView->setHidden(true);
      stateView_->cancelImageView->setHidden(false);
      saveAudio_ = false;
    }
    stateView_->cancelLabel->setText(kCancelPrompt);
  } else {
    if (!saveAudio_) {
      stateView_->microphoneImageView->setHidden(false);
      stateView_->cancelImageView->setHidden(true);
      saveAudio_ = true;
    }
    stateView_->cancelLabel->setText(kSendPrompt);
  }
}

void SVAudioRecordingView::report(bool finished, double duration) {
  auto keep = self();
  // Cleared before the callback, so the delegate sees a view that is no longer recording; `keep`
  // holds the view if the callback releases it.
  recording_ = false;
  if (auto d = delegate.lock()) d->SVAudioRecodingFinish(*this, finished, duration);
}

void SVAudioRecordingView::discardRecording() {
  if (audioRecord_) audioRecord_->cancelRecord();
  audioRecord_.reset();
}

void SVAudioRecordingView::touchesEnded(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) {
  auto keep = self();
  // No recording belongs to this touch, for instance after a refusal in touchesBegan() or a
  // cancel; a delegate still gets a finish with false and 0.
  if (!recording_) {
    removeStateView();
    setFrame(normalFrame);
    if (auto d = delegate.lock()) d->SVAudioRecodingFinish(*this, false, 0);
    return;
  }
  if (!audioRecord_) return;  // the short-recording notice is showing
  if (!saveAudio_) {
    removeStateView();
    discardRecording();
    setFrame(normalFrame);
    report(false, 0);
    return;
  }
  // The comparison is strict: a recording of exactly kMinimumLength counts as too short.
  if (audioRecord_->duration() > kMinimumLength) {
    removeStateView();
    auto recorder = audioRecord_;
    std::weak_ptr<SVAudioRecordingView> weak = self();
    // stop() blocks until the queue is encoded and the file closed, so it runs off the main queue;
    // the view is changed only back on the main queue.
    rt::globalQueue(rt::QueuePriority::High)->async([recorder, weak, keep] {
      recorder->stop();
      rt::mainQueue()->async([recorder, weak, keep] {
        auto view = weak.lock();
        // A cancelRecording() in between has emptied audioRecord_ and reported already, so this
        // second ending must do nothing.
        if (!view || view->audioRecord_ != recorder) return;
        const double duration = recorder->duration();
        view->audioRecord_.reset();
        view->setFrame(view->normalFrame);
        view->report(true, duration);
      });
    });
    return;
  }
  // Too short: the file goes, the notice shows for a second.
  discardRecording();
  // recording_ stays true while the notice shows, which makes touchesBegan() refuse a new
  // recording until the timer below reports.
  if (stateView_) {
    stateView_->microphoneImageView->setHidden(true);
    stateView_->cancelImageView->setHidden(true);
    stateView_->timeLabel->setHidden(true);
    stateView_->cancelLabel->setHidden(true);
    stateView_->shortTag->setHidden(false);
  }
  if (refreshStateTimer_) refreshStateTimer_->invalidate();
  std::weak_ptr<SVAudioRecordingView> weak = self();
  rt::Timer::create(rt::seconds(kMinimumLength), false, nullptr, [weak] {
    auto view = weak.lock();
    // A cancel during the notice has reported already and cleared recording_.
    if (!view || !view->recording_) return;
    view->setFrame(view->normalFrame);
    view->removeStateView();
    view->report(false, 0);
  });
  if (stateView_) {
    auto overlay = stateView_;
    ui::View::animateWithDuration(kMinimumLength, [overlay] { overlay->setAlpha(0.95); });
  }
}

void SVAudioRecordingView::touchesCancelled(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) {
  cancelRecording();
}

void SVAudioRecordingView::cancelRecording() {
  // Both the hide notification and a cancelled touch lead here; a second call finds recording_
  // false and reports nothing.
  if (!recording_) return;
  auto keep = self();
  removeStateView();
  discardRecording();
  setFrame(normalFrame);
  report(false, 0);
}
