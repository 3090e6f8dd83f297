#include "platform/runtime/dispatch/ExitGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/dispatch/Shutdown.h"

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

// A program that returns from main() without rt::Shutdown::beforeExit keeps
// its queues into the final destructors, after the gate has closed, and the
// closed gate holds their threads at their next piece of work: the exit must
// not wait for them (a sync that would never run, a join of a held thread).
std::atomic<bool> gLeftToFinalDestructors{false};
std::shared_ptr<rt::Queue>* gLeftQueue = nullptr;  // let go by the final check only
constexpr std::chrono::seconds kPromptExit{3};
constexpr std::chrono::seconds kHungExit{8};  // the watchdog's, under the gate's 10-s hold

__attribute__((destructor)) void exitGateLeftQueueCheck() {
  if (!gLeftToFinalDestructors.load()) return;
  const auto start = std::chrono::steady_clock::now();
  (*gLeftQueue)->sync([] {});  // as a stream flushing onto its queue in its destructor
  gLeftQueue->reset();         // the last owner lets go
  std::_Exit(std::chrono::steady_clock::now() - start < kPromptExit ? 0 : 6);
}

TEST(ExitGateTest, QueuesLeftToTheFinalDestructorsDoNotHoldTheExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EXIT(
      {
        gLeftQueue = new std::shared_ptr<rt::Queue>(rt::SerialQueue::create("exitgate-left"));
        std::atomic<bool> started{false};
        for (int i = 0; i < 1000; ++i) {
          (*gLeftQueue)->async([&started] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          });
        }
        if (!exitGateSpinUntil([&] { return started.load(); }, std::chrono::seconds(5))) std::_Exit(5);
        // A hang ends the child instead of the test run.
        std::thread([] {
          std::this_thread::sleep_for(kHungExit);
          std::_Exit(7);
        }).detach();
        gLeftToFinalDestructors = true;
        std::exit(0);  // what returning from main() does
      },
      ::testing::ExitedWithCode(0), "");
  // A bound on the hang only: the child ends well inside it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kHungExit);
}

// Work still running when the gate's drain bound has passed: the process
// ends with the status it was ending with, before the statics' destructors
// and the libraries' finalisers could free what the work reads.
std::atomic<bool> gOutlivingCheckArmed{false};
std::atomic<bool> gOutlivingWorkFinished{false};

__attribute__((destructor)) void exitGateOutlivingWorkCheck() {
  if (!gOutlivingCheckArmed.load()) return;
  std::_Exit(gOutlivingWorkFinished.load() ? 4 : 3);  // 3: the finalisers ran under the work
}

TEST(ExitGateTest, WorkOutlivingTheDrainEndsTheProcessBeforeTheFinalisers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    bool shutdownFirst;  // rt::Shutdown::beforeExit, as a program ending in order
  };
  for (const Case& test : {Case{"exit", false}, Case{"shutdown, then exit", true}}) {
    SCOPED_TRACE(test.name);
    EXPECT_EXIT(
        {
          static auto* queue = new std::shared_ptr<rt::Queue>(rt::SerialQueue::create("exitgate-long"));
          std::atomic<bool> started{false};
          (*queue)->async([&started] {
            started = true;
            std::this_thread::sleep_for(rt::ExitGate::kDrainBound + std::chrono::seconds(3));
            gOutlivingWorkFinished = true;
          });
          if (!exitGateSpinUntil([&] { return started.load(); }, std::chrono::seconds(5))) std::_Exit(5);
          gOutlivingCheckArmed = true;
          std::exit(test.shutdownFirst ? rt::Shutdown::beforeExit(7) : 7);
        },
        ::testing::ExitedWithCode(7), "");
  }
}

// A session kept in a static ends in the static's destructor, among the exit
// handlers, by pumping the main loop for its last replies: by then the
// libraries those replies use (OpenSSL) may have cleaned up. Once the program
// has ended in order (the gate closed), no pump runs the main queue's work.
TEST(ExitGateTest, TheMainLoopRunsNoWorkAfterTheProgramEnded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    void (*pump)();
  };
  const Case cases[] = {
      {"drain", [] { rt::RunLoop::main().drain(); }},
      {"runUntil", [] { rt::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(200)); }},
      {"run", [] { rt::RunLoop::main().run(); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EXIT(
        {
          struct EndsItsSessionAtExit {
            void (*pump)();
            ~EndsItsSessionAtExit() { pump(); }
          };
          static EndsItsSessionAtExit session{test.pump};
          const int status = rt::Shutdown::beforeExit(0);
          // A reply that came in after the end.
          rt::mainQueue()->async([] { std::_Exit(3); });
          std::exit(status);
        },
        ::testing::ExitedWithCode(0), "after the exit began");
  }
}

}  // namespace
