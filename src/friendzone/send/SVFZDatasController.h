#pragma once

// SVFZDatasController: the friend zone's data entry. sendMsgToBackground()
// wraps a post in a background task and hands it to the process-wide task
// list (SVFZBackgroundTasks), where it waits, in order, for the friend
// zone's sender; the task is returned to the caller.
//
// Main thread only; nothing here fails.

#include <memory>
#include <vector>

#include "friendzone/send/SVFZSendMsgModel.h"

// One post waiting to be sent.
struct SVFZBackgroundTask {
  std::shared_ptr<SVFZSendMsgModel> model;
};

// The waiting posts, oldest first. One per process (reset with the
// singletons); main thread only.
class SVFZBackgroundTasks {
 public:
  static std::shared_ptr<SVFZBackgroundTasks> sharedInstance();
  void addTask(const std::shared_ptr<SVFZBackgroundTask>& task) { tasks_.push_back(task); }
  // Takes the oldest waiting task out; null when none waits.
  std::shared_ptr<SVFZBackgroundTask> takeNext();
  const std::vector<std::shared_ptr<SVFZBackgroundTask>>& tasks() const { return tasks_; }

 private:
  std::vector<std::shared_ptr<SVFZBackgroundTask>> tasks_;
};

class SVFZDatasController {
 public:
  std::shared_ptr<SVFZBackgroundTask> sendMsgToBackground(const std::shared_ptr<SVFZSendMsgModel>& model);
};
