#pragma once

// ExitGate: keeps queued work off the library finalisers at process exit.
// Work of the queues runs on threads of their own; when the process exits,
// those threads are not stopped, and work still running would go on while
// libraries tear themselves down (OpenSSL's cleanup frees the locks that a
// random-number call on another thread then takes).
//
// The gate's exit handler is installed before main() runs, so it runs after
// every exit handler installed later (a final save of the user defaults still
// runs its queued work), just before the libraries' finalisers. It closes the
// gate: work already running on other threads is waited for (up to
// kDrainBound), and work about to start on another thread after that is held
// (up to kHoldBound, then dropped unrun), so that nothing it holds is destroyed
// while the libraries go. Work still running when the drain bound has passed
// would read what the statics' destructors and the finalisers free: the
// process then ends at once, with the status it was ending with, and runs
// neither (C streams are flushed first). The exiting thread itself is never held, and waits
// for no held thread: a sync() onto another thread drops its work at once and a
// serial queue let go lets its thread be. Process-wide, thread-safe.

#include <chrono>

namespace rt {

class ExitGate {
 public:
  static constexpr std::chrono::seconds kDrainBound{2};
  static constexpr std::chrono::seconds kHoldBound{10};

  // Called by a queue around each piece of work: enter() is false when the
  // gate is closed to the calling thread (after holding it), and then the
  // work must not run; leave() follows every enter() that returned true.
  static bool enter();
  static void leave();

  // What the exit handler does; the calling thread becomes the exiting one.
  // Ends the process with `status` when work outlives the drain bound.
  static void close(int status = 0);
  static bool closed();
  // How many threads the closed gate holds at the moment.
  static int held();
};

}  // namespace rt
