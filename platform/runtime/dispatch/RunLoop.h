#pragma once

// The main run loop: the task queue of the main thread, which the main queue
// feeds. The application (and every test) pumps it on the main thread with
// run(), runUntil() or drain(); work posted to the main queue runs only then.
// A process-wide singleton; its reset drops whatever work is still queued.
// Pumping from any other thread is refused with an error log.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace asio {
class io_context;
}

namespace rt {

class RunLoop {
 public:
  static RunLoop& main();

  // Runs queued work, waiting for more, until stop(). A stop() made while the
  // loop was not running ends the next run() at once.
  void run();
  // Ends run() after the work running now.
  void stop();
  // Runs queued work until predicate() holds (true) or `timeout` of real time
  // has passed (false). The predicate is checked before any work and after each.
  bool runUntil(std::function<bool()> predicate, std::chrono::milliseconds timeout);
  // Runs everything queued, including work that work queues meanwhile, until the
  // queue is empty; answers how many pieces of work ran.
  std::size_t drain();

  // The main queue, whose work this loop runs.
  const std::shared_ptr<Queue>& queue();

 private:
  class MainQueue;
  struct Context;

  RunLoop();
  std::shared_ptr<Context> context();
  bool onMainThread(const char* what) const;
  void reset();

  std::shared_ptr<Queue> queue_;
  std::mutex mutex_;  // guards context_
  std::shared_ptr<Context> context_;
  std::atomic<bool> stopRequested_{false};
  ResetHook resetHook_;
};

// The main queue (RunLoop::main().queue()).
std::shared_ptr<Queue> mainQueue();
// True on the process's main thread.
bool isMainThread();

}  // namespace rt
