#include "platform/runtime/dispatch/ExitGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/runtime/dispatch/SerialQueue.h"

namespace {

// Set in the child process of the exit test only, and read by a check that
// runs among the program's final destructors: after every exit handler, where
// the libraries' own finalisers run.
std::atomic<bool> gExitGateCheckAtFinalDestructors{false};
std::atomic<bool> gExitGateExitBegun{false};
std::atomic<bool> gExitGateWorkFinished{false};
std::atomic<bool> gExitGateLateWorkRan{false};

template <typename Condition>
bool exitGateSpinUntil(Condition condition, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

__attribute__((destructor)) void exitGateTestFinalCheck() {
  if (!gExitGateCheckAtFinalDestructors.load()) return;
  if (!gExitGateWorkFinished.load()) std::_Exit(3);  // still running while the libraries go
  // The work queued after the gate closed is held, not run.
  exitGateSpinUntil([] { return rt::ExitGate::held() > 0 || gExitGateLateWorkRan.load(); }, std::chrono::seconds(5));
  if (gExitGateLateWorkRan.load() || rt::ExitGate::held() == 0) std::_Exit(4);
  std::_Exit(0);
}

TEST(ExitGateTest, WorkRunningAtExitFinishesBeforeTheFinalisersAndNoWorkStartsAfter) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Kept for the whole exit: a queue let go would wait for its work here.
        static auto* queue = new std::shared_ptr<rt::Queue>(rt::SerialQueue::create("exitgate"));
        static auto* late = new std::shared_ptr<rt::Queue>(rt::SerialQueue::create("exitgate-late"));
        std::atomic<bool> started{false};
        (*queue)->async([&started] {
          started = true;
          if (!exitGateSpinUntil([] { return gExitGateExitBegun.load(); }, std::chrono::seconds(5))) return;
          // Exit has begun on the main thread; this work goes on until the gate
          // has closed, which it does only after every other exit handler.
          if (!exitGateSpinUntil([] { return rt::ExitGate::closed(); }, std::chrono::seconds(5))) return;
          (*late)->async([] { gExitGateLateWorkRan = true; });
          gExitGateWorkFinished = true;
        });
        if (!exitGateSpinUntil([&] { return started.load(); }, std::chrono::seconds(5))) std::_Exit(5);
        // Installed after the gate's handler, so it runs before it.
        std::atexit([] { gExitGateExitBegun = true; });
        gExitGateCheckAtFinalDestructors = true;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
