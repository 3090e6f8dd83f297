#pragma once

// A named serial queue: its work runs one piece at a time, in the order queued,
// on a thread of its own (named after the queue). Made by create() and shared;
// thread-safe. When the last owner lets go the thread is stopped and work still
// queued is dropped unrun; letting go from the queue's own work is safe (the
// thread then ends by itself after that work), and so is letting go after the
// exit gate has closed (the thread is left held there, not waited for).

#include <memory>
#include <string>
#include <thread>

#include "platform/runtime/dispatch/Queue.h"

namespace rt {

class SerialQueue : public Queue {
 public:
  // Only create() can make the key, so every serial queue is shared.
  class Key {
    friend class SerialQueue;
    Key() = default;
  };

  static std::shared_ptr<Queue> create(std::string name);
  SerialQueue(std::string name, Key);
  ~SerialQueue() override;

  void async(Work work) override;

 private:
  struct Worker;

  std::shared_ptr<Worker> worker_;  // shared with the thread, which may outlive us
  std::thread thread_;
};

}  // namespace rt
