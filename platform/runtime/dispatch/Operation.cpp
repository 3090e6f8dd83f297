/*
 * Drives an operation from waiting through executing to finished, with both the plain and the
 * cancelled path ending in finishNow(). attach() gives a queue two callbacks: one for a possible
 * change of readiness, one for the end. Dependencies report through the same finish observers, so
 * a finishing operation prompts those that wait for it. Callbacks are taken out under the mutex
 * and called after it is released, because they lead back into methods that lock it.
 */
#include "platform/runtime/dispatch/Operation.h"

#include <algorithm>

#include "platform/runtime/log/Log.h"

namespace rt {
namespace {

class BlockOperation : public Operation {
 public:
  explicit BlockOperation(Block block) : block_(std::move(block)) {}
  void main() override {
    if (block_) block_();
  }

 private:
  Block block_;
};

class AsynchronousBlockOperation : public Operation {
 public:
  explicit AsynchronousBlockOperation(std::function<void(Operation&)> body) : body_(std::move(body)) {}
  bool isAsynchronous() const override { return true; }
  void main() override {
    if (body_) body_(*this);
  }

 private:
  std::function<void(Operation&)> body_;
};

}  // namespace

std::shared_ptr<Operation> Operation::create(Block block) {
  return std::make_shared<BlockOperation>(std::move(block));
}

std::shared_ptr<Operation> Operation::createAsynchronous(std::function<void(Operation&)> body) {
  return std::make_shared<AsynchronousBlockOperation>(std::move(body));
}

void Operation::start() {
  // Checked before taking mutex_, which isReady() and name() lock themselves.
  if (!isReady()) {  // a cancelled operation is always ready
    Log::error("Operation \"{}\" started before its dependencies finished; ignored", name());
    return;
  }
  bool cancelled;
  {
    std::lock_guard lock(mutex_);
    if (executing_ || finished_) {
      Log::error("Operation \"{}\" started twice; ignored", name_);
      return;
    }
    cancelled = cancelled_;
    executing_ = !cancelled;
  }
  if (cancelled) {
    // executing_ was not set on this path, so finish() would return early; finishNow() still runs
    // the completion block and the observers.
    finishNow();
    return;
  }
  main();
  if (!isAsynchronous()) finish();
}

void Operation::cancel() {
  Block changed;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_ || finished_) return;
    cancelled_ = true;
    changed = readinessChanged_;  // a cancelled operation is ready
  }
  // In a queue this leads to startReady(), which then starts the operation even when no place is
  // free, so that it can finish without main().
  if (changed) changed();
}

void Operation::finish() {
  {
    std::lock_guard lock(mutex_);
    // An operation that has not started cannot be finished from outside. Two callers may both pass
    // this check; finishNow() lets only the first go on.
    if (!executing_) return;
  }
  finishNow();
}

void Operation::finishNow() {
  Block completion;
  std::vector<Block> observers;
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    executing_ = false;
    // Set before the observers run: a dependent's isReady() asks isFinished(), and would otherwise
    // still see this operation as unfinished.
    finished_ = true;
    completion = std::move(completion_);
    completion_ = nullptr;
    observers.swap(finishObservers_);
    readinessChanged_ = nullptr;
  }
  // The completion block runs before the queue's observer, so the operation leaves its queue only
  // afterwards. The block must not wait without a time-out on its own operation, since settled_ is
  // set later.
  if (completion) completion();
  for (auto& observer : observers) observer();
  std::lock_guard lock(mutex_);
  settled_ = true;  // waiters wake once the completion block has run
  finishedCv_.notify_all();
}

bool Operation::isCancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

bool Operation::isExecuting() const {
  std::lock_guard lock(mutex_);
  return executing_;
}

bool Operation::isFinished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

bool Operation::isReady() const {
  std::vector<std::shared_ptr<Operation>> dependencies;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return true;
    dependencies = dependencies_;
  }
  // Asked outside our lock, so that a dependency cycle cannot deadlock.
  return std::all_of(dependencies.begin(), dependencies.end(),
                     [](const auto& dependency) { return dependency->isFinished(); });
}

void Operation::addDependency(std::shared_ptr<Operation> operation) {
  // An operation that depended on itself would become ready only by being cancelled.
  if (!operation || operation.get() == this) return;
  Block changed;
  {
    std::lock_guard lock(mutex_);
    if (executing_ || finished_) {
      Log::error("Operation \"{}\": dependency added after start; ignored", name_);
      return;
    }
    dependencies_.push_back(operation);
    changed = readinessChanged_;
  }
  // Only a queued operation has this callback; for others attach() subscribes to the dependencies
  // later. If the dependency has already finished, the callback runs at once.
  if (changed) operation->whenFinished(std::move(changed));
}

void Operation::removeDependency(const Operation* operation) {
  Block changed;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(dependencies_, [operation](const auto& d) { return d.get() == operation; });
    changed = readinessChanged_;
  }
  // Losing the last unfinished dependency makes the operation ready, and no finish would report
  // that. The observer left on the removed one merely causes one more scan.
  if (changed) changed();
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
  std::lock_guard lock(mutex_);
  return dependencies_;
}

void Operation::setCompletionBlock(Block block) {
  std::lock_guard lock(mutex_);
  completion_ = std::move(block);
}

void Operation::setName(std::string name) {
  std::lock_guard lock(mutex_);
  name_ = std::move(name);
}

std::string Operation::name() const {
  std::lock_guard lock(mutex_);
  return name_;
}

bool Operation::waitUntilFinished(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return waitFor(finishedCv_, lock, timeout, [this] { return settled_; });
}

bool Operation::attach(Block changed, Block done) {
  std::vector<std::shared_ptr<Operation>> dependencies;
  {
    std::lock_guard lock(mutex_);
    // attached_ is not cleared again, so an operation can be queued once in its life, and in one
    // queue.
    if (attached_ || executing_ || finished_) return false;
    attached_ = true;
    readinessChanged_ = changed;
    finishObservers_.push_back(std::move(done));
    dependencies = dependencies_;
  }
  for (auto& dependency : dependencies) dependency->whenFinished(changed);
  return true;
}

void Operation::whenFinished(Block observer) {
  {
    std::lock_guard lock(mutex_);
    // Checked and stored under the lock with which finishNow() takes the list, so an observer is
    // either in that list or called below, and none is lost.
    if (!finished_) {
      finishObservers_.push_back(std::move(observer));
      return;
    }
  }
  observer();
}

}  // namespace rt
