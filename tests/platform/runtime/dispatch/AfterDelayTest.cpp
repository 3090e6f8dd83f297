/*
 * Checks calls that are put off by a delay, how they are cancelled, and callbacks that hold their
 * target weakly. The delay tests run on a manual clock: advancing it queues the calls that are
 * due, and draining the main run loop then runs them. Targets are small objects that write down
 * what was called on them, so a test can tell which calls ran and in what order.
 */
#include "platform/runtime/dispatch/AfterDelay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/dispatch/WeakCallback.h"

namespace {

struct Screen {
  std::string calls;
  void note(const std::string& what) { calls += what; }
};

class AfterDelayTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Clock::shared().setManual(true); }
  // Both steps are needed: advancing only queues a due call on the main queue, and the drain runs
  // it.
  static void advance(rt::Clock::Duration d) {
    rt::Clock::shared().advance(d);
    rt::RunLoop::main().drain();
  }
};

TEST_F(AfterDelayTest, ThirtySecondTimeOutFiresOnlyWhenTheClockGetsThere) {
  auto screen = std::make_shared<Screen>();
  // The lambda holds a raw pointer. A shared_ptr would keep the target alive through its own
  // pending call, while the raw one is used only if the target still exists.
  rt::performAfterDelay(screen, rt::seconds(30), [s = screen.get()] { s->note("timeout;"); });
  advance(rt::seconds(29));
  EXPECT_EQ(screen->calls, "");
  advance(rt::seconds(1));
  EXPECT_EQ(screen->calls, "timeout;");
  // Another full delay passes without a second call, so the call is made once and does not repeat.
  advance(rt::seconds(30));
  EXPECT_EQ(screen->calls, "timeout;");
}

TEST_F(AfterDelayTest, CancelDropsEveryPendingCallOfThatTargetOnly) {
  auto screen = std::make_shared<Screen>();
  auto other = std::make_shared<Screen>();
  rt::performAfterDelay(screen, rt::seconds(1), [s = screen.get()] { s->note("a"); });
  rt::performAfterDelay(screen, "refresh:", rt::seconds(2), [s = screen.get()] { s->note("b"); });
  rt::performAfterDelay(other, rt::seconds(1), [s = other.get()] { s->note("c"); });

  // Drops calls made with and without a selector, "b" and "a" here, and leaves those of the other
  // target.
  rt::cancelPreviousPerformRequests(screen.get());
  advance(rt::seconds(5));
  EXPECT_EQ(screen->calls, "");
  EXPECT_EQ(other->calls, "c");

  // Calls made after the cancel are not affected by it.
  rt::performAfterDelay(screen, rt::seconds(1), [s = screen.get()] { s->note("d"); });
  advance(rt::seconds(1));
  EXPECT_EQ(screen->calls, "d");
}

TEST_F(AfterDelayTest, CancelBySelectorLeavesTheTargetsOtherCalls) {
  auto bubble = std::make_shared<Screen>();
  rt::performAfterDelay(bubble, "refresh:", rt::seconds(0.3), [b = bubble.get()] { b->note("r"); });
  rt::performAfterDelay(bubble, "refresh:", rt::seconds(0.6), [b = bubble.get()] { b->note("R"); });
  rt::performAfterDelay(bubble, "check", rt::seconds(0.3), [b = bubble.get()] { b->note("c"); });
  // Both "refresh:" calls go, whatever their delay; "check" has the same target but another
  // selector and stays.
  rt::cancelPreviousPerformRequests(bubble.get(), "refresh:");
  advance(rt::seconds(1));
  EXPECT_EQ(bubble->calls, "c");
}

TEST_F(AfterDelayTest, CancelAfterTheFiringWasQueuedStillDropsIt) {
  auto screen = std::make_shared<Screen>();
  rt::performAfterDelay(screen, rt::seconds(1), [s = screen.get()] { s->note("late"); });
  // Uses the clock directly instead of advance(), which would drain the loop and run the call
  // before it could be cancelled.
  rt::Clock::shared().advance(rt::seconds(1));  // queued on the main queue, not yet run
  rt::cancelPreviousPerformRequests(screen.get());
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->calls, "");
}

TEST_F(AfterDelayTest, CallOfADeadTargetDoesNothing) {
  auto screen = std::make_shared<Screen>();
  // Kept outside the target, which no longer exists when the result is checked.
  bool ran = false;
  rt::performAfterDelay(screen, rt::seconds(1), [&ran] { ran = true; });
  screen.reset();
  advance(rt::seconds(1));
  EXPECT_FALSE(ran);

  // A target that is dead already schedules nothing.
  rt::performAfterDelay(std::weak_ptr<Screen>(), rt::Clock::Duration::zero(), [&ran] { ran = true; });
  advance(rt::seconds(1));
  EXPECT_FALSE(ran);
}

TEST_F(AfterDelayTest, ZeroDelayRunsOnTheNextTurnOfItsQueue) {
  auto target = std::make_shared<Screen>();
  auto queue = rt::SerialQueue::create("delayed");
  std::atomic<bool> onQueue{false};
  rt::performAfterDelay(target, rt::Clock::Duration::zero(), [&] { onQueue = queue->isCurrent(); }, queue);
  // The queue is serial, so this returns only after the call queued before it has run.
  queue->sync([] {});
  EXPECT_TRUE(onQueue);

  bool plain = false;
  rt::afterDelay(rt::Clock::Duration::zero(), rt::mainQueue(), [&] { plain = true; });
  // Even with no delay the call is not made inside afterDelay(); it waits for the loop's next
  // turn.
  EXPECT_FALSE(plain);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(plain);
}

TEST_F(AfterDelayTest, PendingCallsAreForgottenOnReset) {
  auto screen = std::make_shared<Screen>();
  rt::performAfterDelay(screen, rt::seconds(1), [s = screen.get()] { s->note("x"); });
  // This call has no target to cancel by, and the reset must drop it too.
  rt::afterDelay(rt::seconds(1), rt::mainQueue(), [s = screen.get()] { s->note("y"); });
  rt::Singletons::resetAll();
  // Manual mode is set again after the reset, so that the next advance works on a clock that
  // stands still. The target is still alive, so only the reset can have stopped the calls.
  rt::Clock::shared().setManual(true);
  advance(rt::seconds(10));
  EXPECT_EQ(screen->calls, "");
}

TEST(WeakCallbackTest, CallsWhileTheTargetLivesAndNotAfter) {
  auto screen = std::make_shared<Screen>();
  auto byLambda = rt::weakCallback(screen, [](Screen& s, const std::string& what) { s.note(what); });
  // Takes a weak_ptr and a member function, where the line above takes a shared_ptr and a lambda;
  // both forms must behave alike.
  auto byMember = rt::weakCallback(std::weak_ptr<Screen>(screen), &Screen::note);
  byLambda("a");
  byMember("b");
  EXPECT_EQ(screen->calls, "ab");

  // Lets the test see whether the object is really gone once the last shared_ptr is reset.
  std::weak_ptr<Screen> watch = screen;
  screen.reset();
  EXPECT_TRUE(watch.expired());  // the callbacks did not keep it alive
  byLambda("c");                 // and do nothing now
  byMember("d");
}

}  // namespace
