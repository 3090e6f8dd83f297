/*
 * Keeps the main run loop turning from within a background task's expiration callback, and ends
 * the task once the hold is released.
 */
#include "app/shell/BackgroundRunner.h"

#include <chrono>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"

BackgroundRunner& BackgroundRunner::shared() {
  struct Holder {
    BackgroundRunner runner;
    rt::ResetHook hook{[this] { runner = BackgroundRunner(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.runner;
}

void BackgroundRunner::run() {
  auto& app = device::Application::shared();
  task_ = app.beginBackgroundTask([this] {
    // Blocks until stop() clears holding_, so the task ends only afterwards.
    hold();
    device::Application::shared().endBackgroundTask(task_);
    task_ = device::Application::kInvalidBackgroundTask;
  });
}

void BackgroundRunner::hold() {
  holding_ = true;
  // The predicate lets stop(), called from work on this loop, end a turn early.
  while (holding_) {
    (void)rt::RunLoop::main().runUntil([this] { return !holding_; }, std::chrono::seconds(1));
  }
}
