#pragma once

// Shutdown: ends the process's work in order before main() returns, so that
// nothing still runs while the statics are destroyed. Queue threads are not
// stopped by the process's exit: returning from main() with a session up
// lets static destructors (a store's connection, a stream that syncs onto its
// queue) race work still running on those threads.
//
// beforeExit() runs on the main thread, once, just before main() returns:
// it runs the main queue until no layer reports work in flight (the HTTP
// layer: requests whose end is not yet delivered; bounded by kSettleBound),
// resets every singleton (latest made first, as between tests: streams
// disconnect, stores close their connections, serial queues stop their
// threads), runs the main queue again for what the resets posted, and closes
// the exit gate, which waits for work still running on other threads
// (bounded) and keeps any later work from starting while the statics go.
// Called on another thread it only logs. Thread-safe registration.

#include <chrono>
#include <functional>

namespace rt {

class Shutdown {
 public:
  static constexpr std::chrono::seconds kSettleBound{5};

  // Adds a test of work in flight that the end waits for (true: busy).
  static void addWorkInFlight(std::function<bool()> busy);

  // Answers `exitCode`, for `return rt::Shutdown::beforeExit(code);`.
  static int beforeExit(int exitCode);
};

}  // namespace rt
