/*
 * Counts entered work and, when the count falls to zero, wakes waiters and queues the work left by
 * notify(). Copies of a group share one State, which async() keeps alive through the copy in its
 * release callback. Work is handed to its queue outside the lock, so work that uses the group
 * again cannot block on its mutex.
 */
#include "platform/runtime/dispatch/Group.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/runtime/log/Log.h"

namespace rt {

struct Group::State {
  std::mutex mutex;  // guards count and waiting
  std::condition_variable empty;
  long count = 0;
  std::vector<std::pair<std::shared_ptr<Queue>, Queue::Work>> waiting;
};

Group::Group() : state_(std::make_shared<State>()) {}

void Group::enter() {
  std::lock_guard lock(state_->mutex);
  ++state_->count;
}

void Group::leave() {
  std::vector<std::pair<std::shared_ptr<Queue>, Queue::Work>> due;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->count == 0) {
      Log::error("Group::leave without a matching enter; ignored");
      return;
    }
    // With two members, the first leave() brings the count to 1 and returns here; the second
    // reaches 0 and takes the waiting work.
    if (--state_->count > 0) return;
    due.swap(state_->waiting);
    state_->empty.notify_all();
  }
  for (auto& [queue, work] : due) queue->async(std::move(work));
}

void Group::notify(std::shared_ptr<Queue> queue, Queue::Work work) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->count > 0) {
      state_->waiting.emplace_back(std::move(queue), std::move(work));
      return;
    }
  }
  queue->async(std::move(work));
}

bool Group::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  return waitFor(state_->empty, lock, timeout, [this] { return state_->count == 0; });
}

void Group::async(std::shared_ptr<Queue> queue, Queue::Work work) {
  // Entered before queueing, so that a wait() or notify() right after this call already counts the
  // work.
  enter();
  // Leaves when the work is over, also when it threw or was dropped with its queue.
  auto leave = whenReleased([group = *this]() mutable { group.leave(); });
  queue->async([work = std::move(work), leave = std::move(leave)]() mutable { work(); });
}

}  // namespace rt
