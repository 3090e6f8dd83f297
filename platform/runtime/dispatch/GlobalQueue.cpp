#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/core/UntilExit.h"

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <thread>

namespace rt {
namespace {
// Work on this queue may block (waits on groups, blocking file work), so the
// pool is wider than the machine.
std::size_t poolSize() { return std::max<std::size_t>(8, 2 * std::thread::hardware_concurrency()); }
}  // namespace

GlobalQueue::GlobalQueue() : Queue("global"), pool_(std::make_unique<asio::thread_pool>(poolSize())) {}

std::shared_ptr<Queue> globalQueue(QueuePriority) {
  // Lives for the whole process; its threads are never joined.
  struct Slot {
    std::shared_ptr<Queue> queue{std::shared_ptr<GlobalQueue>(new GlobalQueue())};
  };
  return untilExit<Slot>().queue;
}

void GlobalQueue::async(Work work) {
  asio::post(*pool_, [this, work = std::move(work)]() mutable { run(this, weak_from_this(), work); });
}

void GlobalQueue::sync(Work work) { run(this, weak_from_this(), work); }

}  // namespace rt
