/*
 * Winds the process down from the main thread: pumps the main loop until the registered checks
 * report idle or the bound runs out, then resets the singletons, drains the loop and closes the
 * exit gate. The checks sit in one mutex-guarded list, which workInFlight() polls as the loop's
 * predicate.
 */
#include "platform/runtime/dispatch/Shutdown.h"

#include <mutex>
#include <vector>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ExitGate.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"

namespace rt {
namespace {

struct ShutdownChecks {
  std::mutex mutex;
  std::vector<std::function<bool()>> busy;  // guarded by mutex
};

bool workInFlight() {
  auto& checks = untilExit<ShutdownChecks>();
  std::lock_guard lock(checks.mutex);
  // The checks run under the list's mutex, so none may call addWorkInFlight().
  for (const auto& busy : checks.busy) {
    if (busy()) return true;
  }
  return false;
}

}  // namespace

void Shutdown::addWorkInFlight(std::function<bool()> busy) {
  auto& checks = untilExit<ShutdownChecks>();
  std::lock_guard lock(checks.mutex);
  checks.busy.push_back(std::move(busy));
}

int Shutdown::beforeExit(int exitCode) {
  if (!isMainThread()) {
    Log::error("Shutdown::beforeExit called off the main thread: nothing shut down");
    return exitCode;
  }
  RunLoop& loop = RunLoop::main();
  // Replies still coming are taken, so that nothing waits on them later.
  if (!loop.runUntil([] { return !workInFlight(); }, kSettleBound)) {
    Log::warn("Shutdown: work still in flight after {} s; ending it", kSettleBound.count());
  }
  Singletons::resetAll();
  // Comes before the gate closes, since drain() runs nothing after that.
  loop.drain();
  ExitGate::close(exitCode);
  return exitCode;
}

}  // namespace rt
