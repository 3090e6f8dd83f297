#pragma once

// Registry of reset hooks for the process-wide singletons (`sharedInstance()`
// and friends). Every singleton registers a hook when it is first made; tests
// call resetAll() between cases so that no state leaks from one test to the next.
// Thread-safe.

#include <functional>

namespace rt {

class Singletons {
 public:
  // Adds a hook run by resetAll(). Hooks run in reverse order of registration,
  // so a singleton made later (and possibly depending on an earlier one) goes first.
  static void registerReset(std::function<void()> hook);
  // Runs and forgets every hook.
  static void resetAll();
};

}  // namespace rt
