#pragma once

// The contract of a background task class: what the runner
// (SVBackGroundTaskManger) asks of every task it keeps. SVBackGroundTask gives
// the defaults; a concrete task class overrides what it needs.
//
// Threads: start() is called on the runner's worker thread; the others on the
// thread of the runner operation that needs them, with the runner's lock held,
// so they must not set the task's state or call back into the runner.

#include <memory>

#include "platform/runtime/core/Object.h"

class SVBackGroundTask;

class SVBackGroundTaskDelegate {
 public:
  virtual ~SVBackGroundTaskDelegate() = default;

  // Stores the task's payload under its uuid (the class does it when it is made).
  virtual void cacheParams() = 0;
  // Drops what cacheParams stored; the runner calls it when the task turns
  // invalid or is removed.
  virtual void removeCacheParams() = 0;
  // Called on a fresh instance of the registered class with a bare task rebuilt
  // from a stored row: answers the class's task with its state set and its
  // payload restored (none when it cannot be restored).
  virtual std::shared_ptr<SVBackGroundTask> initTaskFormCacheWithTask(const std::shared_ptr<SVBackGroundTask>& task) = 0;
  // Runs the task; it must in the end set its state to 0, 4 or 5 (from any
  // thread). Until it does, no other task starts.
  virtual void start() = 0;
  // Asked once with nothing when the task is added; the answer goes to
  // onAddTask and back to the adder.
  virtual std::shared_ptr<rt::Object> getResult(const std::shared_ptr<rt::Object>& object) = 0;
  virtual void onAddTask(const std::shared_ptr<rt::Object>& result) = 0;
};
