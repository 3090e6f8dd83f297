#include "platform/runtime/dispatch/Queue.h"

#include <cassert>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "platform/runtime/dispatch/ExitGate.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/Wait.h"
#include "platform/runtime/log/Log.h"

namespace rt {
namespace {

// The queue whose work runs on this thread. The raw pointer is only compared,
// never followed: the queue may destroy itself from its own work.
thread_local const Queue* tCurrentQueue = nullptr;
thread_local std::weak_ptr<Queue> tCurrentWeakQueue;

struct SyncState {
  std::mutex mutex;  // guards done
  std::condition_variable cv;
  bool done = false;
};

}  // namespace

void Queue::sync(Work work) {
  if (isCurrent()) {
    work();
    return;
  }
  // Once the exit gate has closed, work handed to another thread is held there
  // and dropped unrun: drop it now rather than wait for the hold.
  if (ExitGate::closed()) return;
  auto state = std::make_shared<SyncState>();
  // The caller wakes when the work has run, or has been dropped with its queue.
  auto marker = whenReleased([state] {
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->cv.notify_all();
  });
  async([work = std::move(work), marker = std::move(marker)]() mutable { work(); });
  std::unique_lock lock(state->mutex);
  waitFor(state->cv, lock, kWaitForever, [&] { return state->done; });
}

bool Queue::isCurrent() const { return tCurrentQueue == this; }

void Queue::assertCurrent(const char* where) const {
  if (isCurrent()) return;
  Log::error("{} called off its queue \"{}\"", where, name_);
  assert(false && "called off its queue");
}

void Queue::run(Queue* queue, const std::weak_ptr<Queue>& weakQueue, Work& work) {
  if (!ExitGate::enter()) return;  // the process is exiting: dropped unrun
  const Queue* previous = tCurrentQueue;
  std::weak_ptr<Queue> previousWeak = std::move(tCurrentWeakQueue);
  tCurrentQueue = queue;
  tCurrentWeakQueue = weakQueue;
  try {
    work();
  } catch (const std::exception& e) {
    Log::error("queued work threw: {}", e.what());
  } catch (...) {
    Log::error("queued work threw a non-standard exception");
  }
  tCurrentQueue = previous;
  tCurrentWeakQueue = std::move(previousWeak);
  ExitGate::leave();
}

std::shared_ptr<Queue> currentQueue() {
  if (auto queue = tCurrentWeakQueue.lock()) return queue;
  if (isMainThread()) return mainQueue();
  return nullptr;
}

}  // namespace rt
