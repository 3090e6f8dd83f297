#pragma once

// Runs operations on global-queue threads: ready operations start in the order
// they were added, never more at once than the maximum (unlimited by default),
// and none while the queue is suspended. A cancelled operation is started (to
// finish at once) without waiting for a free place. A finished operation leaves the queue.
// Thread-safe. Operations still waiting when the queue goes away are dropped
// (never started); running ones run on to their end. Adding an operation that
// is queued, running or finished already is logged and ignored.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/Operation.h"
#include "platform/runtime/dispatch/Wait.h"

namespace rt {

class OperationQueue {
 public:
  static constexpr int kDefaultMaxConcurrentOperationCount = -1;  // no limit

  explicit OperationQueue(std::string name = {});
  static std::shared_ptr<OperationQueue> create(std::string name = {});
  ~OperationQueue();
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  void addOperation(std::shared_ptr<Operation> operation);
  void addOperationWithBlock(Operation::Block block);
  void cancelAllOperations();

  // The operations waiting or running, in the order they were added.
  std::vector<std::shared_ptr<Operation>> operations() const;
  std::size_t operationCount() const;

  void setMaxConcurrentOperationCount(int count);
  int maxConcurrentOperationCount() const;
  void setSuspended(bool suspended);
  bool isSuspended() const;
  const std::string& name() const { return name_; }

  // Blocks until no operation is left; false when `timeout` (real time) passed first.
  bool waitUntilAllOperationsAreFinished(std::chrono::milliseconds timeout = kWaitForever);

 private:
  struct State;
  static void startReady(const std::shared_ptr<State>& state);
  static void finished(const std::shared_ptr<State>& state, const Operation* operation);

  const std::string name_;
  std::shared_ptr<State> state_;  // shared weakly with the operations' hooks
};

}  // namespace rt
