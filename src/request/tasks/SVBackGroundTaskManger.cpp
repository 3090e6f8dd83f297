#include "request/tasks/SVBackGroundTaskManger.h"

#include <algorithm>

#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

// Set on the worker thread: a task that ends there needs no wake-up, the
// worker looks again as soon as start() returns.
thread_local bool onTaskThread = false;

std::shared_ptr<rt::Queue>& tableQueueOverride() {
  static std::shared_ptr<rt::Queue> queue;
  return queue;
}

}  // namespace

void SVBackGroundTaskManger::setTableQueue(std::shared_ptr<rt::Queue> queue) {
  tableQueueOverride() = std::move(queue);
}

std::shared_ptr<SVBackGroundTaskManger> SVBackGroundTaskManger::getInstance() {
  return SharedInstance<SVBackGroundTaskManger>::get([] {
    auto runner = std::make_shared<SVBackGroundTaskManger>(Key{});
    runner->init();
    return runner;
  });
}

SVBackGroundTaskManger::SVBackGroundTaskManger(Key) {}

void SVBackGroundTaskManger::init() {
  dbController_ = SVBgTaskDBController::create();
  if (dbController_) {
    tableQueue_ = tableQueueOverride() ? tableQueueOverride() : rt::SerialQueue::create("background task table");
  }
  std::weak_ptr<SVBackGroundTaskManger> weak = std::static_pointer_cast<SVBackGroundTaskManger>(shared_from_this());
  rt::NotificationCenter::defaultCenter().addObserver(this, kLogoutNotification, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        if (auto runner = weak.lock()) runner->clear();
                                                      });
  worker_ = std::thread(&SVBackGroundTaskManger::taskThread, weak, signal_);
}

SVBackGroundTaskManger::~SVBackGroundTaskManger() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  rt::cancelPreviousPerformRequests(this);
  // What the runner was asked to store reaches the table before it goes (a
  // new runner reads it back).
  waitUntilStored();
  // The tasks' clients belong to the main queue: a runner let go on another
  // thread (its worker, its table queue) hands its tasks there to be released.
  if (!rt::isMainThread() && !dicTask_.empty()) {
    rt::mainQueue()->async([tasks = std::move(dicTask_), registry = std::move(dicRegister_)] {});
  }
  {
    std::lock_guard<std::mutex> guard(signal_->mutex);
    signal_->exitTaskThreadFlag = true;
  }
  signal_->taskThreadCond.notify_all();
  if (worker_.joinable()) {
    // The last owner may let go during a pass, on the worker itself.
    if (worker_.get_id() == std::this_thread::get_id()) {
      worker_.detach();
    } else {
      worker_.join();
    }
  }
}

void SVBackGroundTaskManger::register_(TaskClass taskClass, int type, int userid) {
  const std::string key = typeKey(type);
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    if (dicRegister_.count(key) != 0) return;
  }
  // Read on the table queue, after the writes asked for before; not under
  // the lock, which a stored task's acknowledgement takes on that queue.
  std::optional<rt::Json> rows;
  if (tableQueue_) {
    tableQueue_->sync([&, controller = dbController_] {
      rows = controller->selectTask(rt::Json{{"tType", type}, {"userid", userid}});
    });
  }
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    if (dicRegister_.count(key) != 0) return;
    dicRegister_[key] = {};
    for (const auto& row : rows.value_or(rt::Json::array())) {
      auto bare = SVBackGroundTask::createWithDictionary(row);
      // Added while the rows were read: the live task stays the only one.
      if (dicTask_.count(bare->uuid()) != 0) continue;
      auto fresh = taskClass ? taskClass() : nullptr;
      auto task = fresh ? fresh->initTaskFormCacheWithTask(bare) : nullptr;
      if (!task) {
        store([row](SVBgTaskDBController& table) { (void)table.deleteTask(row); });
        continue;
      }
      dicTask_[task->uuid()] = task;
      if (task->state() != SVBackGroundTask::kStateInvalid && task->params()) {
        if (task->state() != SVBackGroundTask::kStateFinished) enqueueUnlessQueued(task->uuid());
        dicRegister_[key].push_back(task);
        observe(task);
      } else {
        removTaskUnLock(task->uuid());
      }
    }
  }
  wakeWorker();
}

SVBackGroundTaskManger::TaskList SVBackGroundTaskManger::getTask(int type) {
  TaskList result;
  bool queued = false;
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    auto found = dicRegister_.find(typeKey(type));
    if (found == dicRegister_.end()) return result;
    const TaskList list = found->second;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      const auto& task = *it;
      result.push_back(task);
      if (task->state() == SVBackGroundTask::kStateFinished) {
        removTaskUnLock(task->uuid());
      } else if (!isQueuedOrRunning(task->uuid())) {
        dicTask_[task->uuid()] = task;
        taskQueue_.push_back(task->uuid());
        queued = true;
      }
    }
  }
  if (queued) wakeWorker();
  return result;
}

std::shared_ptr<rt::Object> SVBackGroundTaskManger::addTask(const std::shared_ptr<SVBackGroundTask>& task) {
  if (!task || task->uuid().empty()) return nullptr;
  std::shared_ptr<rt::Object> result;
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    if (dicTask_.count(task->uuid()) != 0) return nullptr;
    dicTask_[task->uuid()] = task;
    result = task->getResult(nullptr);
    observe(task);
    auto registered = dicRegister_.find(typeKey(task->tType()));
    if (registered != dicRegister_.end()) registered->second.push_back(task);
    if (tableQueue_) {
      std::weak_ptr<SVBackGroundTaskManger> weak =
          std::static_pointer_cast<SVBackGroundTaskManger>(shared_from_this());
      // The task itself stays with the runner: its last owner must not be
      // this queue's thread.
      tableQueue_->async([weak, controller = dbController_, uuid = task->uuid(), result,
                          record = task->toDictionary()] {
        (void)controller->insterTask(record);
        if (auto runner = weak.lock()) runner->accept(uuid, result);
      });
      return result;
    }
  }
  accept(task->uuid(), result);
  return result;
}

void SVBackGroundTaskManger::accept(const std::string& uuid, const std::shared_ptr<rt::Object>& result) {
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    auto found = dicTask_.find(uuid);
    // Removed, or emptied by a logout, before its row was stored.
    if (found == dicTask_.end()) return;
    found->second->onAddTask(result);
    enqueueUnlessQueued(uuid);
  }
  wakeWorker();
}

void SVBackGroundTaskManger::store(std::function<void(SVBgTaskDBController&)> write) {
  if (!tableQueue_) return;
  tableQueue_->async([controller = dbController_, write = std::move(write)] { write(*controller); });
}

void SVBackGroundTaskManger::waitUntilStored() {
  if (tableQueue_) tableQueue_->sync([] {});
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
  store([record = task->toDictionary()](SVBgTaskDBController& table) { (void)table.deleteTask(record); });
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
    found->second->setRetryCount(found->second->retry());
    enqueueUnlessQueued(uuid);
  }
  wakeWorker();
  return true;
}

void SVBackGroundTaskManger::clear() {
  std::lock_guard<std::mutex> guard(taskLock_);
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
  std::weak_ptr<SVBackGroundTaskManger> weak = std::static_pointer_cast<SVBackGroundTaskManger>(shared_from_this());
  task->addStateObserver([weak](SVBackGroundTask& changed, int state) {
    if (auto runner = weak.lock()) runner->taskStateChanged(changed, state);
  });
}

void SVBackGroundTaskManger::taskStateChanged(SVBackGroundTask& task, int state) {
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    switch (state) {
      case SVBackGroundTask::kStateFinished:
        store([record = task.toDictionary()](SVBgTaskDBController& table) { (void)table.updateTask(record); });
        break;
      case SVBackGroundTask::kStateInvalid:
        task.removeCacheParams();
        store([record = task.toDictionary()](SVBgTaskDBController& table) { (void)table.deleteTask(record); });
        break;
      case SVBackGroundTask::kStateFailed:
        break;
      default:
        return;
    }
    std::erase(taskPreformQueue_, task.uuid());
  }
  // On the worker the next pass follows as soon as start() returns. A task
  // done elsewhere lets the next one go at once (queued posts follow each
  // other); after a failure the next waits kWakeDelay.
  if (onTaskThread) return;
  if (state == SVBackGroundTask::kStateFinished)
    wakeWorker();
  else
    wakeWorkerLater();
}

void SVBackGroundTaskManger::taskThread(std::weak_ptr<SVBackGroundTaskManger> weakRunner,
                                        std::shared_ptr<WorkerSignal> signal) {
  onTaskThread = true;
  for (;;) {
    std::uint64_t seen;
    {
      std::lock_guard<std::mutex> guard(signal->mutex);
      if (signal->exitTaskThreadFlag) return;
      seen = signal->wakeCount;
    }
    {
      auto runner = weakRunner.lock();
      if (!runner) return;
      if (runner->runNextTask()) continue;
    }
    std::unique_lock<std::mutex> lock(signal->mutex);
    signal->taskThreadCond.wait(lock, [&] { return signal->exitTaskThreadFlag || signal->wakeCount != seen; });
  }
}

bool SVBackGroundTaskManger::runNextTask() {
  std::shared_ptr<SVBackGroundTask> next;
  {
    std::lock_guard<std::mutex> guard(taskLock_);
    if (taskQueue_.empty() || !taskPreformQueue_.empty()) return false;
    const std::string uuid = taskQueue_.front();
    taskQueue_.pop_front();
    auto found = dicTask_.find(uuid);
    // A uuid whose task went meanwhile is dropped.
    if (found == dicTask_.end()) return true;
    taskPreformQueue_.push_back(uuid);
    next = found->second;
  }
  performTask(next);
  return true;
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
