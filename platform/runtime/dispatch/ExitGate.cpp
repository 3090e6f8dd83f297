#include "platform/runtime/dispatch/ExitGate.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/runtime/core/UntilExit.h"

namespace rt {
namespace {

struct ExitGateState {
  std::atomic<bool> closed{false};
  std::atomic<int> running{0};  // pieces of work inside the gate, all threads
  std::atomic<int> held{0};     // threads held at the closed gate
  std::mutex mutex;              // with `changed`: waits for `running` to fall
  std::condition_variable changed;
  std::thread::id exiting;       // written once, before `closed` is set
};

ExitGateState& exitGateState() { return rt::untilExit<ExitGateState>(); }

// Pieces of work this thread is inside of (work may run work: sync, nested run loops).
thread_local int tExitGateDepth = 0;

// Installed during static initialisation, before any handler that main() installs;
// on_exit hands it the status the process is ending with.
const bool kExitGateInstalled = [] {
  exitGateState();
  return on_exit([](int status, void*) { ExitGate::close(status); }, nullptr) == 0;
}();

}  // namespace

bool ExitGate::enter() {
  ExitGateState& state = exitGateState();
  // Count first, then look: close() sets the flag first, then counts, so
  // either it waits for this work or this work sees the gate closed.
  state.running.fetch_add(1);
  // Work inside work that already runs belongs to it, and is let through.
  if (!state.closed.load() || tExitGateDepth > 0 || std::this_thread::get_id() == state.exiting) {
    ++tExitGateDepth;
    return true;
  }
  state.running.fetch_sub(1);
  std::unique_lock lock(state.mutex);
  state.changed.notify_all();
  state.held.fetch_add(1);
  state.changed.wait_for(lock, kHoldBound, [] { return false; });
  state.held.fetch_sub(1);
  return false;
}

void ExitGate::leave() {
  ExitGateState& state = exitGateState();
  --tExitGateDepth;
  if (state.running.fetch_sub(1) == 1 || state.closed.load()) {
    std::lock_guard lock(state.mutex);
    state.changed.notify_all();
  }
}

void ExitGate::close(int status) {
  ExitGateState& state = exitGateState();
  if (state.closed.load()) return;
  state.exiting = std::this_thread::get_id();
  state.closed.store(true);
  // The exiting thread may itself be inside work (exit called from queued work).
  const int own = tExitGateDepth;
  bool drained = false;
  {
    std::unique_lock lock(state.mutex);
    drained = state.changed.wait_for(lock, kDrainBound, [&] { return state.running.load() <= own; });
  }
  if (drained) return;
  // The statics and the libraries' finalisers would free what that work
  // still reads (a store's statement options, a lock): it ends with the process.
  // Plain stdio: the log's own statics may be gone already.
  std::fprintf(stderr, "exit: queued work still running after %lld s; the process ends without its finalisers\n",
               static_cast<long long>(kDrainBound.count()));
  std::fflush(nullptr);
  std::_Exit(status);
}

bool ExitGate::closed() { return exitGateState().closed.load(); }

int ExitGate::held() { return exitGateState().held.load(); }

}  // namespace rt
