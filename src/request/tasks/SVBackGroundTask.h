#pragma once

// SVBackGroundTask: the persisted record of one unit of background work and
// the default side of SVBackGroundTaskDelegate. Its record (toDictionary) is
// the row of the task table: "uuid", "userid", "retry", "state", "subType",
// "tType". The payload (params) is not in the record; a concrete class keeps it
// in a cache of its own under the uuid.
//
// States: 0 invalid (never runs), 1 new, 2 running, 4 finished, 5 failed with
// its retries used up. The state is observable: setState tells every observer
// on the calling thread, after the value is stored.
//
// Shared (std::shared_ptr; made by create() or a subclass's own factory).
// state and retryCount may be read and written from any thread; the other
// fields belong to whoever holds the task (the runner reads them under its
// lock). Reports no errors.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"
#include "request/tasks/SVBackGroundTaskDelegate.h"

class SVBackGroundTask : public rt::Object, public SVBackGroundTaskDelegate {
 public:
  enum State : int { kStateInvalid = 0, kStateNew = 1, kStateRunning = 2, kStateFinished = 4, kStateFailed = 5 };

  using StateObserver = std::function<void(SVBackGroundTask& task, int state)>;

  static std::shared_ptr<SVBackGroundTask> create();
  static std::shared_ptr<SVBackGroundTask> createWithDictionary(const rt::Json& record);
  std::string className() const override { return "SVBackGroundTask"; }

  // A fresh uuid.
  virtual void init();
  // init, then "uuid" as it stands and the five numbers by their integer value.
  virtual void initWithDictionary(const rt::Json& record);
  rt::Json toDictionary() const;
  // A new identity: 36 characters, 8-4-4-4-12 upper-case hexadecimal digits.
  static std::string createUUIDString();

  // SVBackGroundTaskDelegate defaults.
  void cacheParams() override {}
  void removeCacheParams() override {}
  // initWithDictionary with the given task's record; answers this task.
  std::shared_ptr<SVBackGroundTask> initTaskFormCacheWithTask(const std::shared_ptr<SVBackGroundTask>& task) override;
  // Sets the state to 2.
  void start() override { setState(kStateRunning); }
  std::shared_ptr<rt::Object> getResult(const std::shared_ptr<rt::Object>&) override { return nullptr; }
  void onAddTask(const std::shared_ptr<rt::Object>&) override {}

  int tType() const { return tType_; }
  const std::string& uuid() const { return uuid_; }
  int subType() const { return subType_; }
  void setSubType(int value) { subType_ = value; }
  int userid() const { return userid_; }
  // No caller: kept because a task's fields are set by whoever builds it.
  void setUserid(int value) { userid_ = value; }
  int retry() const { return retry_; }
  // No caller: kept because a task's fields are set by whoever builds it.
  void setRetry(int value) { retry_ = value; }
  int retryCount() const { return retryCount_.load(); }
  void setRetryCount(int value) { retryCount_.store(value); }
  const std::shared_ptr<rt::Object>& params() const { return params_; }
  // No caller: kept because a task's fields are set by whoever builds it.
  void setParams(std::shared_ptr<rt::Object> value) { params_ = std::move(value); }

  int state() const { return state_.load(); }
  void setState(int value);
  // Adds an observer of the state; the task then counts as observed
  // (isRegisterKVO). Observers go with the task.
  void addStateObserver(StateObserver observer);
  bool isRegisterKVO() const;

 protected:
  // The class's registered type; set by the concrete class in its init.
  // No caller: kept because each concrete task sets its type in its init.
  void setTType(int value) { tType_ = value; }

 private:
  int tType_ = 0;
  std::string uuid_;
  int subType_ = 0;
  int userid_ = 0;
  int retry_ = 0;
  std::atomic<int> retryCount_{0};
  std::atomic<int> state_{0};
  std::shared_ptr<rt::Object> params_;

  mutable std::mutex observersMutex_;  // guards observers_
  std::vector<StateObserver> observers_;
};
