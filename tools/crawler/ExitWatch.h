#pragma once

// ExitWatch: bounds the crawler's own ending. Armed once the verdict is
// printed, it waits on a thread of its own; if the process is still there
// when the bound passes, it prints every thread's stack on standard error (through gdb, when
// the machine has it) and ends the process with a failure, so a hang in the
// teardown fails at once with the stacks that show where, not at the test's
// time-out with nothing.
//
// Process-wide; armed at most once, from the main thread.

#include <chrono>

namespace crawl {

class ExitWatch {
 public:
  static constexpr int kHungExitCode = 3;

  static void arm(std::chrono::seconds bound);
};

}  // namespace crawl
