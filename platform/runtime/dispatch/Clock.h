#pragma once

// The one clock of the program. Timers, delayed calls and time-outs read
// Clock::shared().now(); dates read wallNow(). In real mode both follow the
// system. In manual mode (tests) time stands still until advance() moves it,
// and advance() lets the timer service fire whatever fell due, so a 30-second
// time-out is tested in microseconds. Thread-safe.

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/runtime/dispatch/ResetHook.h"

namespace rt {

class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;
  using WallTime = std::chrono::system_clock::time_point;

  static Clock& shared();

  TimePoint now() const;
  WallTime wallNow() const;

  bool isManual() const;
  // Switches to manual mode, frozen at the current instant (or back to real time).
  void setManual(bool manual);
  // Manual mode only: sets the wall time that wallNow() answers from now on.
  void setWallTime(WallTime t);
  // Manual mode only: moves both clocks forward, then tells every listener so
  // that due timers fire (in order of their deadlines) before advance() returns.
  void advance(Duration d);

  // Called after every advance() with the new now(); used by the timer service.
  using AdvanceListener = std::function<void(TimePoint)>;
  int addAdvanceListener(AdvanceListener listener);
  void removeAdvanceListener(int id);

 private:
  Clock();
  void notifyAdvance(TimePoint now);
  // A reset between tests brings real time back, quietly: timers of the test
  // that ends must not fire because of it.
  void resetToRealTime();

  mutable std::mutex mutex_;  // guards everything below
  bool manual_ = false;
  TimePoint manualNow_{};
  WallTime manualWall_{};
  int nextListenerId_ = 1;
  std::vector<std::pair<int, AdvanceListener>> listeners_;
  ResetHook resetHook_;
};

// Seconds as the clock's duration, for readable call sites: rt::seconds(30).
inline Clock::Duration seconds(double s) {
  return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(s));
}

}  // namespace rt
