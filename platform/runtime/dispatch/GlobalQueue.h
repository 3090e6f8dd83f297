#pragma once

// The global concurrent queue: a small pool of worker threads shared by the
// whole process. Work queued here may run in parallel and in any order. sync()
// runs the work inline on the caller's thread (a concurrent queue has no order
// to keep), which also keeps a full pool from blocking itself. Thread-safe;
// lives for the whole process.

#include <memory>

#include "platform/runtime/dispatch/Queue.h"

namespace asio {
class thread_pool;
}

namespace rt {

enum class QueuePriority { High, Default, Low, Background };

class GlobalQueue : public Queue {
 public:
  void async(Work work) override;
  void sync(Work work) override;

 private:
  friend std::shared_ptr<Queue> globalQueue(QueuePriority);
  GlobalQueue();

  std::unique_ptr<asio::thread_pool> pool_;
};

// The global concurrent queue. Every priority is served by the same pool.
std::shared_ptr<Queue> globalQueue(QueuePriority priority = QueuePriority::Default);

}  // namespace rt
