#pragma once

// SVBackGroundTaskManger: the process-wide runner of background tasks. It keeps
// the tasks of each registered type, stores their records in the task table
// of the signed-in user's schema database (SVBgTaskDBController; without one,
// tasks live in memory only), starts one task at a time on its own worker
// thread, oldest first, and reacts to the task's state: 4 (finished) rewrites
// the row, 0 (invalid) drops the payload and the row, 5 (failed) leaves the
// row; each of them ends the run and lets the next task start: at once when
// the task ended on the worker thread (inside start()) or finished, otherwise
// kWakeDelay later on rt::Clock.
//
// The table is per user: getInstance(), register_ and addTask bind the table
// of the user signed in then, and the notification "USER_LOGOUT" lets it go
// with the tasks, so the next user's tasks go to that user's own file. A row
// is written only to its task's user's table: a task of a user who has
// signed out writes nothing.
//
// A task is waiting or running at most once: adding, listing and restarting
// never queue a uuid that is waiting or running already.
//
// Made on first use by getInstance(); a table is made outside the runner's
// locks (making it asks for the signed-in user, whose session may be making a
// component that asks for this runner); a reset (rt::Singletons) stops the
// worker once its current pass is over.
// Thread-safe: every operation takes the runner's lock (taskLock_), so a
// task's delegate calls made under it (getResult, onAddTask, removeCacheParams,
// initTaskFormCacheWithTask) must not call back into the runner or set the
// task's state. Reports no errors: a missing task answers nothing or NO.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "request/tasks/SVBackGroundTask.h"
#include "request/tasks/SVBgTaskDBController.h"

class SVBackGroundTaskManger : public rt::Object {
 public:
  // A fresh, bare instance of a registered task class.
  using TaskClass = std::function<std::shared_ptr<SVBackGroundTask>()>;
  using TaskList = std::vector<std::shared_ptr<SVBackGroundTask>>;

  static constexpr std::chrono::seconds kWakeDelay{5};
  static constexpr const char* kLogoutNotification = "USER_LOGOUT";

  static std::shared_ptr<SVBackGroundTaskManger> getInstance();

  class Key {
    friend class SVBackGroundTaskManger;
    Key() = default;
  };
  explicit SVBackGroundTaskManger(Key);
  ~SVBackGroundTaskManger() override;
  std::string className() const override { return "SVBackGroundTaskManger"; }

  // Restores the user's stored tasks of the type, made by `taskClass`, and
  // queues those that can run; nothing when the type is registered already.
  void register_(TaskClass taskClass, int type, int userid);
  // The type's tasks, newest first; a finished task is listed once and then
  // removed, the others are queued again unless waiting or running. Empty for
  // a type never registered.
  // No caller: kept because the task operations below are the runner's protocol for the screens.
  TaskList getTask(int type);
  // Stores and queues a new task and answers its getResult; nothing (and no
  // change) for a missing task, an empty uuid or a uuid known already.
  std::shared_ptr<rt::Object> addTask(const std::shared_ptr<SVBackGroundTask>& task);
  // Forgets the task, its row and its cached payload.
  void removeTask(const std::string& uuid);
  // Gives the task its retries again and queues it unless it is waiting or
  // running; NO for an unknown uuid.
  bool restartTask(const std::string& uuid);
  // Empties the task map, the registry and both queues (logout).
  void clear();
  // No caller: kept because the registry of a type may be read by the screens.
  std::optional<TaskList> getRegisterTaskList(int type);

  // The runner's table controller (the bound user's), nullptr without a
  // schema database or a signed-in user. Its connection is used under the
  // runner's lock; readers elsewhere make a controller of their own.
  // No caller: kept because the runner's table controller may be read by its owner.
  std::shared_ptr<SVBgTaskDBController> dbController() const;

 private:
  void init();
  // Makes the signed-in user's table the runner's when it is not already;
  // called without the runner's lock.
  void bindTableToSignedInUser();
  // The bound table when it is the user's, else nullptr. Under taskLock_.
  std::shared_ptr<SVBgTaskDBController> tableOf(int userid) const;
  void removTaskUnLock(const std::string& uuid);
  void observe(const std::shared_ptr<SVBackGroundTask>& task);
  void taskStateChanged(SVBackGroundTask& task, int state);
  bool isQueuedOrRunning(const std::string& uuid) const;
  void enqueueUnlessQueued(const std::string& uuid);
  // What the worker thread shares with the runner, so that it can outlive
  // the runner when the runner's last owner lets go on the worker itself.
  struct WorkerSignal {
    std::mutex mutex;  // guards wakeCount and exitTaskThreadFlag
    std::condition_variable taskThreadCond;
    std::uint64_t wakeCount = 0;
    bool exitTaskThreadFlag = false;
  };
  // The worker's loop; it holds the runner only for one pass at a time.
  static void taskThread(std::weak_ptr<SVBackGroundTaskManger> weakRunner, std::shared_ptr<WorkerSignal> signal);
  // One pass: starts the next waiting task when none is running; `seen` is the
  // wake count read together with the queues. YES when the worker should look
  // again at once rather than wait for a wake past `seen`.
  bool runNextTask(std::uint64_t& seen);
  void performTask(const std::shared_ptr<SVBackGroundTask>& task);
  void wakeWorker();
  void wakeWorkerLater();
  static std::string typeKey(int type) { return std::to_string(type); }

  // Guards the table and the four collections below. A change that lets the
  // worker start a task wakes it before the lock is let go, so that a pass
  // never takes a wake for a change it has already seen. Taken before
  // signal_->mutex.
  mutable std::mutex taskLock_;
  std::shared_ptr<SVBgTaskDBController> dbController_;
  std::string tableUser_;  // whose table dbController_ is; "" when none is bound
  std::map<std::string, std::shared_ptr<SVBackGroundTask>> dicTask_;
  std::deque<std::string> taskQueue_;
  std::vector<std::string> taskPreformQueue_;
  std::map<std::string, TaskList> dicRegister_;

  const std::shared_ptr<WorkerSignal> signal_ = std::make_shared<WorkerSignal>();
  std::thread worker_;
};
