/*
 * Keeps the shared player's surroundings in step: one repeating timer feeds the ring, and the ring
 * and indicator are re-parented to whichever button asks for them. Views reach it through
 * sharePlayView, which creates the object on first use and arms the hook that drops it on a reset.
 */
#include "english/screens/exam/audio/SVCSPlayAudioSingleton.h"

#include <chrono>
#include <mutex>

#include "common/widgets/MyIndicatorView.h"
#include "english/session/SVKECSmyCircle.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/dispatch/WeakCallback.h"

namespace {

struct PlayViewSlot {
  std::mutex mutex;  // guards shared
  std::shared_ptr<SVCSPlayAudioSingleton> shared;
  rt::ResetHook resetHook{[] {
    auto& s = slot();
    std::shared_ptr<SVCSPlayAudioSingleton> old;
    {
      std::lock_guard<std::mutex> guard(s.mutex);
      // Taken out under the lock but stopped after it is released, so anything that stopping sets
      // off can call sharePlayView without deadlocking on this mutex.
      old = std::move(s.shared);
    }
    if (old) {
      old->stopTimer();
      if (old->player) old->player->stop();
    }
  }};

  static PlayViewSlot& slot() { return rt::untilExit<PlayViewSlot>(); }
};

}  // namespace

std::shared_ptr<SVCSPlayAudioSingleton> SVCSPlayAudioSingleton::sharePlayView() {
  auto& s = PlayViewSlot::slot();
  s.resetHook.arm();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (!s.shared) s.shared = std::make_shared<SVCSPlayAudioSingleton>();
  return s.shared;
}

void SVCSPlayAudioSingleton::restartTimer() {
  // The previous timer goes first, so that two never tick at once.
  stopTimer();
  std::weak_ptr<SVCSPlayAudioSingleton> weak = sharePlayView();
  timer_ = rt::Timer::create(std::chrono::milliseconds(100), true, nullptr, [weak] {
    if (auto shared = weak.lock()) shared->updateProgress();
  });
}

void SVCSPlayAudioSingleton::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

bool SVCSPlayAudioSingleton::timerRunning() const { return timer_ && timer_->isValid(); }

void SVCSPlayAudioSingleton::putCircleOn(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  if (!circle) circle = ui::View::make<SVKECSmyCircle>(button->bounds());
  // Resized every time, since the ring may have been made for a button of another size.
  circle->setFrame(button->bounds());
  button->addSubview(circle);
}

void SVCSPlayAudioSingleton::takeCircleOff() {
  if (circle) circle->removeFromSuperview();
}

void SVCSPlayAudioSingleton::putLogoOn(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  if (!logo) logo = ui::View::make<MyIndicatorView>(button->bounds());
  logo->setFrame(button->bounds());
  // The indicator covers the button; with interaction off, taps still reach the button.
  logo->setUserInteractionEnabled(false);
  button->addSubview(logo);
  logo->startAnimating();
}

void SVCSPlayAudioSingleton::takeLogoOff() {
  if (!logo) return;
  logo->stopAnimating();
  logo->removeFromSuperview();
}

void SVCSPlayAudioSingleton::updateProgress() {
  // Also avoids dividing by a zero duration. At 3 s of 12 s the ring gets 0.25.
  if (!circle || !player || player->duration() <= 0) return;
  circle->setProgress(player->currentTime() / player->duration());
  circle->setNeedsDisplay();
}
