#include "platform/ui/driver/MainQueueWaits.h"

#include <thread>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/NextTimerDeadline.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace ui {

namespace {

// idle also waits for the timers due this soon after it is asked.
constexpr auto kIdleTimerWindow = std::chrono::milliseconds(500);

}  // namespace

bool runUntilQuiet(std::chrono::steady_clock::time_point deadline) {
  constexpr auto kQuiet = std::chrono::milliseconds(50);
  auto& loop = rt::RunLoop::main();
  auto quietSince = std::chrono::steady_clock::now();
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (loop.drain() > 0) {
      quietSince = now;
    } else if (now - quietSince >= kQuiet) {
      return true;
    }
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool runUntilIdle(std::chrono::steady_clock::time_point until) {
  // Timers coming due soon are waited for too: a button that acts a moment
  // after the finger lifts has not acted yet when the queue first goes quiet.
  // On the manual clock no time passes by waiting: its test moves it.
  auto& clock = rt::Clock::shared();
  const auto soon = clock.now() + kIdleTimerWindow;
  for (;;) {
    if (!runUntilQuiet(until)) return false;
    const auto next = rt::nextTimerDeadline();
    if (clock.isManual() || !next || *next > soon) return true;
    const auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(*next - clock.now());
    if (std::chrono::steady_clock::now() + wait > until) return true;
    if (wait.count() > 0) std::this_thread::sleep_for(wait);
  }
}

}  // namespace ui
