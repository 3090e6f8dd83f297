#pragma once

// A queue of work: the main queue, a global concurrent queue or a named serial
// queue. Queues are shared (std::shared_ptr) and thread-safe. Work is a
// std::function run once and then destroyed; an exception escaping it is
// logged and swallowed so that it cannot take the queue's thread down. Work
// still pending when a queue goes away is dropped without running.

#include <functional>
#include <memory>
#include <string>

namespace rt {

class Queue : public std::enable_shared_from_this<Queue> {
 public:
  using Work = std::function<void()>;

  virtual ~Queue() = default;
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  // Queues the work and returns at once.
  virtual void async(Work work) = 0;
  // Runs the work on the queue and returns when it has run (or was dropped).
  // Called on the queue itself it runs inline, so a queue never waits for itself.
  // Once the exit gate has closed, work for another thread is dropped at once.
  virtual void sync(Work work);
  // True while the calling code runs on this queue.
  virtual bool isCurrent() const;
  const std::string& name() const { return name_; }

  // For a queue-bound class at its public entry points: logs and, in debug
  // builds, aborts when the caller is not on this queue.
  void assertCurrent(const char* where) const;

 protected:
  explicit Queue(std::string name) : name_(std::move(name)) {}
  // Runs one piece of work with `queue` as the current queue of this thread.
  static void run(Queue* queue, const std::weak_ptr<Queue>& weakQueue, Work& work);

 private:
  const std::string name_;
};

// The queue the calling code runs on: the queue whose work is running on this
// thread, the main queue on the main thread, or nullptr on any other thread.
std::shared_ptr<Queue> currentQueue();

}  // namespace rt
