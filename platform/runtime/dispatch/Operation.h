#pragma once

// A unit of work with a life cycle: ready (all dependencies finished, or
// cancelled), executing, finished. start() runs main() on the calling thread;
// an OperationQueue calls it on a global-queue thread. A plain operation is
// finished when main() returns. An asynchronous one (isAsynchronous() true)
// stays executing after main() until finish() is called from anywhere, as an
// operation that waits for a network reply or a time-out does. Cancelling only
// sets a flag that main() may look at (subclasses that own work override
// cancel() and call the base); an operation cancelled before it started
// finishes without running main(). The completion block runs once, on the
// thread that finished the operation. Shared (std::shared_ptr); thread-safe.
// Misuse (starting twice, starting before the dependencies finished) is logged
// and ignored.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/Wait.h"

namespace rt {

class Operation {
 public:
  using Block = std::function<void()>;

  Operation() = default;
  virtual ~Operation() = default;
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  // An operation whose main() runs `block`.
  static std::shared_ptr<Operation> create(Block block);
  // An asynchronous operation whose main() runs `body`; the body (or whatever
  // it set going) calls finish() on the operation it is given.
  static std::shared_ptr<Operation> createAsynchronous(std::function<void(Operation&)> body);

  void start();
  virtual void main() {}
  virtual bool isAsynchronous() const { return false; }
  virtual void cancel();
  // Ends an executing asynchronous operation; later calls do nothing.
  void finish();

  bool isCancelled() const;
  bool isExecuting() const;
  bool isFinished() const;
  bool isReady() const;

  // Dependencies are kept (owned) until this operation goes away.
  void addDependency(std::shared_ptr<Operation> operation);
  void removeDependency(const Operation* operation);
  std::vector<std::shared_ptr<Operation>> dependencies() const;

  void setCompletionBlock(Block block);
  void setName(std::string name);
  std::string name() const;

  // Blocks until finished and the completion block has run; false when
  // `timeout` (real time) passed first.
  bool waitUntilFinished(std::chrono::milliseconds timeout = kWaitForever);

 private:
  friend class OperationQueue;

  // The queue's hooks: `changed` when this operation may have become ready,
  // `done` once it has finished. False when the operation is queued, running or
  // finished already.
  bool attach(Block changed, Block done);
  // Calls `observer` once this operation has finished (at once if it has).
  void whenFinished(Block observer);
  void finishNow();

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable finishedCv_;
  bool attached_ = false;
  bool executing_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
  bool settled_ = false;  // finished, and the completion block and observers have run
  std::string name_;
  std::vector<std::shared_ptr<Operation>> dependencies_;
  Block completion_;
  Block readinessChanged_;
  std::vector<Block> finishObservers_;
};

}  // namespace rt
