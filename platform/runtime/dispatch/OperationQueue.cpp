/*
 * Keeps operations in the order added and starts the ready ones on the global queue, up to a
 * limit. Adding, resuming, a new limit, a change of readiness and a finish all lead to
 * startReady(), which scans the whole list again. The lock order is the queue's mutex first, then
 * an operation's, which holds because operations call back with their own mutex released.
 */
#include "platform/runtime/dispatch/OperationQueue.h"

#include <algorithm>
#include <unordered_set>

#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/log/Log.h"

namespace rt {

struct OperationQueue::State {
  std::mutex mutex;  // guards everything below
  std::condition_variable empty;
  std::vector<std::shared_ptr<Operation>> operations;
  std::unordered_set<const Operation*> started;  // handed to a thread, not yet finished
  int maxConcurrent = kDefaultMaxConcurrentOperationCount;
  bool suspended = false;
};

OperationQueue::OperationQueue(std::string name) : name_(std::move(name)), state_(std::make_shared<State>()) {}

std::shared_ptr<OperationQueue> OperationQueue::create(std::string name) {
  return std::make_shared<OperationQueue>(std::move(name));
}

OperationQueue::~OperationQueue() = default;

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
  if (!operation) return;
  // Weak, because the state owns the operation and the operation keeps these callbacks: a strong
  // pointer would close a cycle. Once the queue is gone the callbacks do nothing.
  std::weak_ptr<State> weak = state_;
  // Used only for comparison; an owning pointer in the operation's own observer would keep it
  // alive.
  const Operation* key = operation.get();
  bool attached = operation->attach(
      [weak] {
        if (auto state = weak.lock()) startReady(state);
      },
      [weak, key] {
        if (auto state = weak.lock()) finished(state, key);
      });
  if (!attached) {
    Log::error("OperationQueue \"{}\": operation \"{}\" is queued, running or finished already; ignored",
                  name_, operation->name());
    return;
  }
  {
    std::lock_guard lock(state_->mutex);
    state_->operations.push_back(std::move(operation));
  }
  // A readiness callback that fired between attach() and the insertion found no such operation in
  // the list; this scan makes up for it.
  startReady(state_);
}

void OperationQueue::addOperationWithBlock(Operation::Block block) {
  addOperation(Operation::create(std::move(block)));
}

void OperationQueue::cancelAllOperations() {
  // Walks a copy, since cancel() can call startReady(), which locks the same mutex.
  for (auto& operation : operations()) operation->cancel();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
  std::lock_guard lock(state_->mutex);
  return state_->operations;
}

std::size_t OperationQueue::operationCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->operations.size();
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
  {
    std::lock_guard lock(state_->mutex);
    // Lowering the limit stops nothing already started; new starts wait until enough operations
    // have finished.
    state_->maxConcurrent = count;
  }
  startReady(state_);
}

int OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->maxConcurrent;
}

void OperationQueue::setSuspended(bool suspended) {
  {
    std::lock_guard lock(state_->mutex);
    state_->suspended = suspended;
  }
  if (!suspended) startReady(state_);
}

bool OperationQueue::isSuspended() const {
  std::lock_guard lock(state_->mutex);
  return state_->suspended;
}

bool OperationQueue::waitUntilAllOperationsAreFinished(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  return waitFor(state_->empty, lock, timeout, [this] { return state_->operations.empty(); });
}

void OperationQueue::startReady(const std::shared_ptr<State>& state) {
  std::vector<std::shared_ptr<Operation>> starting;
  {
    std::lock_guard lock(state->mutex);
    // Cancelled operations are held back too: in a suspended queue they finish only after it is
    // resumed.
    if (state->suspended) return;
    auto running = static_cast<int>(state->started.size());
    for (auto& operation : state->operations) {
      if (state->started.count(operation.get()) || !operation->isReady()) continue;
      // A cancelled operation only finishes, so it need not wait for a free place.
      bool full = state->maxConcurrent >= 0 && running >= state->maxConcurrent;
      if (full && !operation->isCancelled()) continue;
      // Marked under the lock, so a scan on another thread cannot start the same operation again.
      state->started.insert(operation.get());
      starting.push_back(operation);
      ++running;
    }
  }
  for (auto& operation : starting) {
    // The captured pointer keeps the operation alive until start() returns, even if the queue goes
    // away first.
    globalQueue()->async([operation] { operation->start(); });
  }
}

void OperationQueue::finished(const std::shared_ptr<State>& state, const Operation* operation) {
  std::shared_ptr<Operation> leaving;  // released after the lock: it may be the last owner
  {
    std::lock_guard lock(state->mutex);
    // A key left behind would occupy a place for good and block a later operation created at the
    // same address.
    state->started.erase(operation);
    auto found = std::find_if(state->operations.begin(), state->operations.end(),
                              [operation](const auto& o) { return o.get() == operation; });
    if (found != state->operations.end()) {
      leaving = std::move(*found);
      state->operations.erase(found);
    }
    if (state->operations.empty()) state->empty.notify_all();
  }
  startReady(state);
}

}  // namespace rt
