/*
 * Answers steady and wall time from the system, or from two stored values once setManual(true) has
 * frozen them. advance() moves both stored values by the same amount, then hands the new steady
 * time to the registered listeners. One mutex guards the mode, the values and the listener list;
 * it is released before listeners run, so they may call back into the clock.
 */
#include "platform/runtime/dispatch/Clock.h"

namespace rt {

Clock& Clock::shared() {
  static Clock* clock = [] {
    auto* c = new Clock();  // lives for the whole process; reset puts it back to real time
    return c;
  }();
  return *clock;
}

Clock::Clock() : resetHook_([this] { resetToRealTime(); }) {}

Clock::TimePoint Clock::now() const {
  std::lock_guard lock(mutex_);
  return manual_ ? manualNow_ : std::chrono::steady_clock::now();
}

Clock::WallTime Clock::wallNow() const {
  std::lock_guard lock(mutex_);
  return manual_ ? manualWall_ : std::chrono::system_clock::now();
}

bool Clock::isManual() const {
  std::lock_guard lock(mutex_);
  return manual_;
}

void Clock::setManual(bool manual) {
  {
    std::lock_guard lock(mutex_);
    // Asking for the mode already set changes nothing: a second setManual(true) keeps the frozen
    // time instead of taking it anew.
    if (manual == manual_) return;
    manual_ = manual;
    if (manual) {
      manualNow_ = std::chrono::steady_clock::now();
      manualWall_ = std::chrono::system_clock::now();
    }
  }
  if (manual) {
    resetHook_.arm();
  } else {
    // Timers scheduled on the frozen clock are now judged against real time.
    notifyAdvance(std::chrono::steady_clock::now());
  }
}

void Clock::resetToRealTime() {
  std::lock_guard lock(mutex_);
  manual_ = false;
}

// Call it after switching to manual mode: the switch overwrites the stored value, and real mode
// ignores it.
void Clock::setWallTime(WallTime t) {
  std::lock_guard lock(mutex_);
  manualWall_ = t;
}

void Clock::advance(Duration d) {
  TimePoint now;
  {
    std::lock_guard lock(mutex_);
    if (!manual_) return;
    manualNow_ += d;
    manualWall_ += std::chrono::duration_cast<WallTime::duration>(d);
    now = manualNow_;
  }
  notifyAdvance(now);
}

int Clock::addAdvanceListener(AdvanceListener listener) {
  std::lock_guard lock(mutex_);
  int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Clock::removeAdvanceListener(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Clock::notifyAdvance(TimePoint now) {
  // A listener removed while this copy is being walked may still be called by it.
  std::vector<AdvanceListener> copy;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, fn] : listeners_) copy.push_back(fn);
  }
  for (auto& fn : copy) fn(now);
}

}  // namespace rt
