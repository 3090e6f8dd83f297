/*
 * Keeps posts waiting in one process-wide list, first in, first out: sending appends a task,
 * takeNext() removes the front one.
 */
#include "friendzone/send/SVFZDatasController.h"

#include "foundation/support/SharedInstance.h"

std::shared_ptr<SVFZBackgroundTasks> SVFZBackgroundTasks::sharedInstance() {
  return SharedInstance<SVFZBackgroundTasks>::get();
}

std::shared_ptr<SVFZBackgroundTask> SVFZBackgroundTasks::takeNext() {
  if (tasks_.empty()) return nullptr;
  // The pointer is copied before the erase, which destroys the front slot.
  auto next = tasks_.front();
  tasks_.erase(tasks_.begin());
  return next;
}

std::shared_ptr<SVFZBackgroundTask> SVFZDatasController::sendMsgToBackground(
    const std::shared_ptr<SVFZSendMsgModel>& model) {
  auto task = std::make_shared<SVFZBackgroundTask>();
  task->model = model;
  SVFZBackgroundTasks::sharedInstance()->addTask(task);
  return task;
}
