/*
 * Holds one task's persisted fields and its observable state. A task is built fresh by init or
 * from a stored row by initWithDictionary, toDictionary turns it back into such a row, and
 * setState passes each new state on to the observers, which is how the runner learns that a task
 * has ended.
 */
#include "request/tasks/SVBackGroundTask.h"

#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/values/JsonValue.h"

std::shared_ptr<SVBackGroundTask> SVBackGroundTask::create() {
  auto task = std::make_shared<SVBackGroundTask>();
  task->init();
  return task;
}

std::shared_ptr<SVBackGroundTask> SVBackGroundTask::createWithDictionary(const rt::Json& record) {
  auto task = std::make_shared<SVBackGroundTask>();
  task->initWithDictionary(record);
  return task;
}

void SVBackGroundTask::init() { uuid_ = createUUIDString(); }

void SVBackGroundTask::initWithDictionary(const rt::Json& record) {
  // init is virtual, so a subclass's version runs first; the record then replaces the fresh uuid
  // and any type set there.
  init();
  uuid_ = rt::stringValue(rt::valueForKey(record, "uuid"));
  userid_ = rt::intValue(rt::valueForKey(record, "userid"));
  retry_ = rt::intValue(rt::valueForKey(record, "retry"));
  // Stored directly, not through setState, so restoring a row tells no observer.
  state_.store(rt::intValue(rt::valueForKey(record, "state")));
  subType_ = rt::intValue(rt::valueForKey(record, "subType"));
  tType_ = rt::intValue(rt::valueForKey(record, "tType"));
}

rt::Json SVBackGroundTask::toDictionary() const {
  return rt::Json{{"uuid", uuid_},       {"userid", userid_},   {"retry", retry_},
                  {"state", state()},    {"subType", subType_}, {"tType", tType_}};
}

std::string SVBackGroundTask::createUUIDString() { return rt::uuidString(); }

std::shared_ptr<SVBackGroundTask> SVBackGroundTask::initTaskFormCacheWithTask(
    const std::shared_ptr<SVBackGroundTask>& task) {
  if (task) initWithDictionary(task->toDictionary());
  return std::static_pointer_cast<SVBackGroundTask>(shared_from_this());
}

void SVBackGroundTask::setState(int value) {
  state_.store(value);
  std::vector<StateObserver> observers;
  {
    // The list is copied so that observers run with the mutex free: one may add another observer
    // without deadlock, and the newcomer first hears the next change.
    std::lock_guard<std::mutex> guard(observersMutex_);
    observers = observers_;
  }
  for (auto& observer : observers) observer(*this, value);
}

void SVBackGroundTask::addStateObserver(StateObserver observer) {
  std::lock_guard<std::mutex> guard(observersMutex_);
  observers_.push_back(std::move(observer));
}

bool SVBackGroundTask::isRegisterKVO() const {
  std::lock_guard<std::mutex> guard(observersMutex_);
  return !observers_.empty();
}
