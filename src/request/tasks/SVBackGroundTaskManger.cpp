/*
 * Runs background tasks one at a time on a worker thread and keeps the signed-in user's tasks in a
 * table so that register_ can rebuild them. A uuid waits in taskQueue_, moves to taskPreformQueue_
 * when its task starts, and leaves it when the task reports an end state through the observer set
 * by observe; a wake-up then lets the worker look for the next. taskLock_ guards the maps, queues
 * and table, while signal_ has its own mutex for the wake count and exit flag. Where both are
 * needed, taskLock_ is taken first.
 */
#include "request/tasks/SVBackGroundTaskManger.h"

#include <algorithm>

#include "foundation/session/UserSession.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

// Set on the worker thread: a task that ends there needs no wake-up, the
// worker looks again as soon as start() returns.
thread_local bool onTaskThread = false;

}  // namespace

std::shared_ptr<SVBackGroundTaskManger> SVBackGroundTaskManger::getInstance() {
  auto runner = SharedInstance<SVBackGroundTaskManger>::get([] {
    auto made = std::make_shared<SVBackGroundTaskManger>(Key{});
    made->init();
    return made;
  });
  // Outside the instance lock: making a table asks for the signed-in user,
  // whose session may be making a component that asks for this runner.
  runner->bindTableToSignedInUser();
  return runner;
}

SVBackGroundTaskManger::SVBackGroundTaskManger(Key) {}

void SVBackGroundTaskManger::init() {
  // shared_from_this needs an owning shared_ptr, so this cannot be done in the constructor. The
  // logout handler and the thread hold the runner weakly and do not keep it alive.
  std::weak_ptr<SVBackGroundTaskManger> weak = std::static_pointer_cast<SVBackGroundTaskManger>(shared_from_this());
  rt::NotificationCenter::defaultCenter().addObserver(this, kLogoutNotification, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        if (auto runner = weak.lock()) runner->clear();
                                                      });
  worker_ = std::thread(&SVBackGroundTaskManger::taskThread, weak, signal_);
}

void SVBackGroundTaskManger::bindTableToSignedInUser() {
  const std::optional<std::string> user = UserSession::currentUserId();
  if (!user) return;
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    if (tableUser_ == *user) return;
  }
  // Made on the signed-in user's schema database, never under the lock.
  auto table = SVBgTaskDBController::create();
  // The user may have changed while the table was being made without the lock; such a table is
  // dropped rather than bound to the wrong user.
  if (UserSession::currentUserId() != user) return;  // signed out meanwhile
  std::lock_guard<std::mutex> guard(taskLock_);
  dbController_ = std::move(table);
  tableUser_ = *user;
}

// Call with taskLock_ held. With tableUser_ "42" a task of userid 42 gets the table and one of
// userid 7 gets none, so the latter runs from memory without a row.
std::shared_ptr<SVBgTaskDBController> SVBackGroundTaskManger::tableOf(int userid) const {
  return tableUser_ == std::to_string(userid) ? dbController_ : nullptr;
}

std::shared_ptr<SVBgTaskDBController> SVBackGroundTaskManger::dbController() const {
  std::lock_guard<std::mutex> guard(taskLock_);
  return dbController_;
}

SVBackGroundTaskManger::~SVBackGroundTaskManger() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  rt::cancelPreviousPerformRequests(this);
  {
    // Set under the mutex so the worker cannot miss it between testing its wait condition and
    // going to sleep.
    std::lock_guard<std::mutex> guard(signal_->mutex);
    signal_->exitTaskThreadFlag = true;
  }
  signal_->taskThreadCond.notify_all();
  if (worker_.joinable()) {
    // The last owner may let go during a pass, on the worker itself.
    if (worker_.get_id() == std::this_thread::get_id()) {
      // A thread cannot join itself. Once detached it touches only the signal, which it co-owns,
      // finds the exit flag set and returns.
      worker_.detach();
    } else {
      worker_.join();
    }
  }
}

void SVBackGroundTaskManger::register_(TaskClass taskClass, int type, int userid) {
  bindTableToSignedInUser();
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    const std::string key = typeKey(type);
    if (dicRegister_.count(key) != 0) return;
    std::optional<rt::Json> rows;
    const auto table = tableOf(userid);
    if (table) rows = table->selectTask(rt::Json{{"tType", type}, {"userid", userid}});
    dicRegister_[key] = {};
    for (const auto& row : rows.value_or(rt::Json::array())) {
      auto bare = SVBackGroundTask::createWithDictionary(row);
      auto fresh = taskClass ? taskClass() : nullptr;
      auto task = fresh ? fresh->initTaskFormCacheWithTask(bare) : nullptr;
      if (!task) {
        if (table) (void)table->deleteTask(row);
        continue;
      }
      // Entered before the check below because removTaskUnLock finds tasks through dicTask_.
      dicTask_[task->uuid()] = task;
      if (task->state() != SVBackGroundTask::kStateInvalid && task->params()) {
        // A finished task is listed for getTask but not run again; new, running and failed ones go
        // back in the queue, so work cut short by the end of the last run starts over.
        if (task->state() != SVBackGroundTask::kStateFinished) enqueueUnlessQueued(task->uuid());
        dicRegister_[key].push_back(task);
        observe(task);
      } else {
        removTaskUnLock(task->uuid());
      }
    }
    wakeWorker();
  }
}

// Hands out the last listed first and has side effects. From a list of A finished, B failed and C
// running the answer is C, B, A; A is then removed with its row, B is queued again and C is left
// alone.
SVBackGroundTaskManger::TaskList SVBackGroundTaskManger::getTask(int type) {
  TaskList result;
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    auto found = dicRegister_.find(typeKey(type));
    if (found == dicRegister_.end()) return result;
    // A copy, since removTaskUnLock erases from the registered list during the loop.
    const TaskList list = found->second;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      const auto& task = *it;
      result.push_back(task);
      if (task->state() == SVBackGroundTask::kStateFinished) {
        removTaskUnLock(task->uuid());
      } else if (!isQueuedOrRunning(task->uuid())) {
        dicTask_[task->uuid()] = task;
        taskQueue_.push_back(task->uuid());
        wakeWorker();
      }
    }
  }
  return result;
}

std::shared_ptr<rt::Object> SVBackGroundTaskManger::addTask(const std::shared_ptr<SVBackGroundTask>& task) {
  // Null means refused here and for a known uuid below, but an accepted task whose getResult
  // answers null looks the same to the caller.
  if (!task || task->uuid().empty()) return nullptr;
  bindTableToSignedInUser();
  std::shared_ptr<rt::Object> result;
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    if (dicTask_.count(task->uuid()) != 0) return nullptr;
    if (auto table = tableOf(task->userid())) (void)table->insterTask(task->toDictionary());
    dicTask_[task->uuid()] = task;
    taskQueue_.push_back(task->uuid());
    result = task->getResult(nullptr);
    task->onAddTask(result);
    observe(task);
    auto registered = dicRegister_.find(typeKey(task->tType()));
    if (registered != dicRegister_.end()) registered->second.push_back(task);
    wakeWorker();
  }
  return result;
}

void SVBackGroundTaskManger::removeTask(const std::string& uuid) {
  std::lock_guard<std::mutex> guard(taskLock_);
  removTaskUnLock(uuid);
}

void SVBackGroundTaskManger::removTaskUnLock(const std::string& uuid) {
  auto found = dicTask_.find(uuid);
  if (found == dicTask_.end() || !found->second || found->second->uuid().empty()) return;
  auto task = found->second;
  task->removeCacheParams();
  if (auto table = tableOf(task->userid())) (void)table->deleteTask(task->toDictionary());
  dicTask_.erase(found);
  std::erase(taskQueue_, uuid);
  std::erase(taskPreformQueue_, uuid);
  auto registered = dicRegister_.find(typeKey(task->tType()));
  if (registered != dicRegister_.end()) std::erase(registered->second, task);
}

bool SVBackGroundTaskManger::restartTask(const std::string& uuid) {
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    auto found = dicTask_.find(uuid);
    if (found == dicTask_.end()) return false;
    // The count is reset even when the task is already queued or running, in which case it is not
    // queued twice.
    found->second->setRetryCount(found->second->retry());
    enqueueUnlessQueued(uuid);
    wakeWorker();
  }
  return true;
}

// Only memory is cleared: the rows stay in the table, where register_ can find them after the same
// user signs in again.
void SVBackGroundTaskManger::clear() {
  std::lock_guard<std::mutex> guard(taskLock_);
  // The next user's first call binds a table of that user's own.
  dbController_.reset();
  tableUser_.clear();
  dicTask_.clear();
  dicRegister_.clear();
  taskQueue_.clear();
  taskPreformQueue_.clear();
}

std::optional<SVBackGroundTaskManger::TaskList> SVBackGroundTaskManger::getRegisterTaskList(int type) {
  std::lock_guard<std::mutex> guard(taskLock_);
  auto found = dicRegister_.find(typeKey(type));
  if (found == dicRegister_.end()) return std::nullopt;
  return found->second;
}

bool SVBackGroundTaskManger::isQueuedOrRunning(const std::string& uuid) const {
  return std::find(taskQueue_.begin(), taskQueue_.end(), uuid) != taskQueue_.end() ||
         std::find(taskPreformQueue_.begin(), taskPreformQueue_.end(), uuid) != taskPreformQueue_.end();
}

void SVBackGroundTaskManger::enqueueUnlessQueued(const std::string& uuid) {
  if (!isQueuedOrRunning(uuid)) taskQueue_.push_back(uuid);
}

void SVBackGroundTaskManger::observe(const std::shared_ptr<SVBackGroundTask>& task) {
  // The runner owns the task and the task owns this observer, so a strong pointer here would make
  // a cycle.
  std::weak_ptr<SVBackGroundTaskManger> weak = std::static_pointer_cast<SVBackGroundTaskManger>(shared_from_this());
  task->addStateObserver([weak](SVBackGroundTask& changed, int state) {
    if (auto runner = weak.lock()) runner->taskStateChanged(changed, state);
  });
}

// Runs inside setState on the thread that called it and takes taskLock_, so a state must not be
// set while that lock is held; runNextTask therefore releases it before start().
void SVBackGroundTaskManger::taskStateChanged(SVBackGroundTask& task, int state) {
  // The next task may go at once when this one ended inside start() on the
  // worker or finished; after a failure elsewhere it waits kWakeDelay, even
  // when the worker has not yet left start().
  const bool atOnce = onTaskThread || state == SVBackGroundTask::kStateFinished;
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    switch (state) {
      case SVBackGroundTask::kStateFinished:
        if (auto table = tableOf(task.userid())) (void)table->updateTask(task.toDictionary());
        break;
      case SVBackGroundTask::kStateInvalid:
        task.removeCacheParams();
        if (auto table = tableOf(task.userid())) (void)table->deleteTask(task.toDictionary());
        break;
      // The row is left as it stands, so a later register_ can load the task again.
      case SVBackGroundTask::kStateFailed:
        break;
      default:
        return;
    }
    std::erase(taskPreformQueue_, task.uuid());
    if (atOnce) wakeWorker();
  }
  if (!atOnce) wakeWorkerLater();
}

void SVBackGroundTaskManger::taskThread(std::weak_ptr<SVBackGroundTaskManger> weakRunner,
                                        std::shared_ptr<WorkerSignal> signal) {
  onTaskThread = true;
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(signal->mutex);
      if (signal->exitTaskThreadFlag) return;
    }
    std::uint64_t seen = 0;
    {
      // Held for one pass only, so a waiting worker does not keep the runner alive.
      auto runner = weakRunner.lock();
      if (!runner) return;
      if (runner->runNextTask(seen)) continue;
    }
    std::unique_lock<std::mutex> lock(signal->mutex);
    signal->taskThreadCond.wait(lock, [&] { return signal->exitTaskThreadFlag || signal->wakeCount != seen; });
  }
}

bool SVBackGroundTaskManger::runNextTask(std::uint64_t& seen) {
  std::shared_ptr<SVBackGroundTask> next;
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    {
      std::lock_guard<std::mutex> signalGuard(signal_->mutex);
      // Read under taskLock_ before the queue is looked at. If the count is 5 here and a task is
      // added meanwhile, or this one ends inside start(), it becomes 6 and the wait in taskThread
      // returns at once.
      seen = signal_->wakeCount;
    }
    // A non-empty taskPreformQueue_ means a started task has not ended, perhaps on another thread,
    // so nothing else may start.
    if (taskQueue_.empty() || !taskPreformQueue_.empty()) return false;
    const std::string uuid = taskQueue_.front();
    taskQueue_.pop_front();
    auto found = dicTask_.find(uuid);
    // A uuid whose task went meanwhile is dropped.
    if (found == dicTask_.end()) return true;
    // Marked before start(), because a task may end inside it and taskStateChanged must find the
    // uuid to erase.
    taskPreformQueue_.push_back(uuid);
    next = found->second;
  }
  // The task's end wakes the worker: at once, or kWakeDelay after a failure.
  performTask(next);
  return false;
}

void SVBackGroundTaskManger::performTask(const std::shared_ptr<SVBackGroundTask>& task) { task->start(); }

void SVBackGroundTaskManger::wakeWorker() {
  {
    std::lock_guard<std::mutex> guard(signal_->mutex);
    ++signal_->wakeCount;
  }
  signal_->taskThreadCond.notify_all();
}

void SVBackGroundTaskManger::wakeWorkerLater() {
  std::weak_ptr<SVBackGroundTaskManger> weak = std::static_pointer_cast<SVBackGroundTaskManger>(shared_from_this());
  rt::performAfterDelay(weak, kWakeDelay, [weak] {
    if (auto runner = weak.lock()) runner->wakeWorker();
  }, rt::globalQueue());
}
