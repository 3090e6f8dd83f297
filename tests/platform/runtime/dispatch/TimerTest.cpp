/*
 * Checks timers against the process-wide clock, mostly in manual mode, where the test moves time
 * with advance(). A timer that comes due does not run its work inside the clock's advance(): it
 * queues a firing on its own queue, which for the main queue runs when the loop is drained. The
 * fixture's advance() joins the two steps; tests that call the clock directly act between them or
 * use another queue. The real-time tests do without the fixture and wait by pumping the loop.
 */
#include "platform/runtime/dispatch/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "tests/support/Bounds.h"

namespace {

using std::chrono::milliseconds;
using testing_support::kBound;

class TimerTest : public ::testing::Test {
 protected:
  // Comes before any timer is made, so the deadlines in a test are measured on the clock it
  // controls.
  void SetUp() override { clock().setManual(true); }
  static rt::Clock& clock() { return rt::Clock::shared(); }
  // Moves the clock and runs what that queued on the main queue; answers how much ran.
  static size_t advance(rt::Clock::Duration d) {
    // The order matters: draining first would leave the new firings queued. The result counts all
    // the main work that ran, not only timers.
    clock().advance(d);
    return rt::RunLoop::main().drain();
  }
};

TEST_F(TimerTest, OneShotFiresOnceWhenTheClockReachesIt) {
  int fired = 0;
  auto timer = rt::Timer::create(rt::seconds(30), false, rt::mainQueue(), [&] { ++fired; });
  EXPECT_TRUE(timer->isValid());
  EXPECT_EQ(timer->fireDate(), clock().now() + rt::seconds(30));

  advance(rt::seconds(29.999));
  EXPECT_EQ(fired, 0);
  // 29.999 s and 1 ms add up to the 30-s deadline, so a timer fires on reaching it and need not
  // pass it.
  advance(milliseconds(1));
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->isValid());
  advance(rt::seconds(60));
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, RepeatingTimerKeepsItsGridAndFiresOnceForMissedTurns) {
  std::vector<rt::Clock::TimePoint> firedAt;
  const auto start = clock().now();
  auto timer = rt::Timer::create(rt::seconds(10), true, rt::mainQueue(), [&] { firedAt.push_back(clock().now()); });

  struct Step {
    double advanceSeconds;
    size_t firedSoFar;
    double nextDeadline;  // seconds after start
  };
  // The clock stands at 9, 15, 20, 50 and 60 s after these steps. At 15 s the next deadline is 20,
  // not 25. At 50 s the deadline of 50 is itself due and shares the single firing, so the next is
  // 60, the first grid point still ahead.
  const Step steps[] = {
      {9.0, 0, 10},   // not yet
      {6.0, 1, 20},   // late by 5 s: the next deadline stays on the grid
      {5.0, 2, 30},
      {30.0, 3, 60},  // 30, 40 and 50 passed in one advance: one firing
      {10.0, 4, 70},
  };
  for (const auto& step : steps) {
    advance(rt::seconds(step.advanceSeconds));
    EXPECT_EQ(firedAt.size(), step.firedSoFar) << "after +" << step.advanceSeconds << " s";
    EXPECT_EQ(timer->fireDate(), start + rt::seconds(step.nextDeadline)) << "after +" << step.advanceSeconds << " s";
  }
  timer->invalidate();
  advance(rt::seconds(100));
  EXPECT_EQ(firedAt.size(), 4u);
}

TEST_F(TimerTest, DueTimersFireInDeadlineOrder) {
  std::string order;
  auto c = rt::Timer::create(rt::seconds(3), false, rt::mainQueue(), [&] { order += "c"; });
  auto a = rt::Timer::create(rt::seconds(1), false, rt::mainQueue(), [&] { order += "a"; });
  auto b = rt::Timer::create(rt::seconds(2), false, rt::mainQueue(), [&] { order += "b"; });
  // Same deadline as a but made later: equal deadlines fire in order of creation, so a comes
  // before A.
  auto a2 = rt::Timer::create(rt::seconds(1), false, rt::mainQueue(), [&] { order += "A"; });
  EXPECT_EQ(advance(rt::seconds(5)), 4u);
  EXPECT_EQ(order, "aAbc");
}

TEST_F(TimerTest, InvalidateDropsAFiringAlreadyQueuedAndReleasesTheWork) {
  auto captured = std::make_shared<int>(7);
  std::weak_ptr<int> watch = captured;
  bool fired = false;
  // Repeating, so the timer would stay valid after coming due; its end and the release of its work
  // must come from invalidate().
  auto timer = rt::Timer::create(rt::seconds(1), true, rt::mainQueue(), [&fired, captured] { fired = true; });
  // Leaves the copy inside the timer's work as the only owner, so watch expires exactly when that
  // work is destroyed.
  captured.reset();

  clock().advance(rt::seconds(1));  // the firing is queued on the main queue...
  timer->invalidate();              // ...and dropped before the queue runs it
  rt::RunLoop::main().drain();
  EXPECT_FALSE(fired);
  EXPECT_FALSE(timer->isValid());
  EXPECT_TRUE(watch.expired());
}

TEST_F(TimerTest, FireRunsAtOnceAndEndsAOneShotTimer) {
  int oneShot = 0, repeating = 0;
  auto once = rt::Timer::create(rt::seconds(5), false, rt::mainQueue(), [&] { ++oneShot; });
  auto every = rt::Timer::create(rt::seconds(5), true, rt::mainQueue(), [&] { ++repeating; });
  // No drain follows before the checks, so fire() must run the work itself, before it returns.
  once->fire();
  every->fire();
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(repeating, 1);
  EXPECT_FALSE(once->isValid());
  EXPECT_TRUE(every->isValid());

  advance(rt::seconds(5));
  EXPECT_EQ(oneShot, 1);    // fired by hand, never again
  EXPECT_EQ(repeating, 2);  // its schedule was not touched
  // The timer is no longer valid, so firing it by hand does nothing either.
  once->fire();
  EXPECT_EQ(oneShot, 1);
  every->invalidate();
}

TEST_F(TimerTest, SetFireDateMovesTheNextFiring) {
  int fired = 0;
  auto timer = rt::Timer::create(rt::seconds(30), false, rt::mainQueue(), [&] { ++fired; });
  timer->setFireDate(clock().now() + rt::seconds(2));
  advance(rt::seconds(2));
  EXPECT_EQ(fired, 1);

  auto later = rt::Timer::create(rt::seconds(1), false, rt::mainQueue(), [&] { ++fired; });
  later->setFireDate(clock().now() + rt::seconds(10));
  // Goes past the old 1-s deadline without a firing: the new date replaces the old one instead of
  // adding to it.
  advance(rt::seconds(5));
  EXPECT_EQ(fired, 1);
  advance(rt::seconds(5));
  EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, FiresOnItsOwnQueue) {
  auto queue = rt::SerialQueue::create("SVLoginModule");
  // Atomic because the work sets them on the serial queue's thread.
  std::atomic<bool> onQueue{false}, fired{false};
  auto timer = rt::Timer::create(rt::seconds(1), false, queue, [&] {
    onQueue = queue->isCurrent();
    fired = true;
  });
  // Calls the clock directly: the fixture's advance() would drain the main queue, which has no
  // part here.
  clock().advance(rt::seconds(1));
  queue->sync([] {});  // the firing was queued before advance() returned
  EXPECT_TRUE(fired);
  EXPECT_TRUE(onQueue);
}

TEST_F(TimerTest, ZeroIntervalFiresWithoutAdvance) {
  bool fired = false;
  // The returned pointer is let go at once and the work still runs, so this firing does not depend
  // on the caller keeping the timer.
  rt::Timer::create(rt::Clock::Duration::zero(), false, rt::mainQueue(), [&] { fired = true; });
  EXPECT_EQ(rt::RunLoop::main().drain(), 1u);
  EXPECT_TRUE(fired);
}

TEST(TimerRealTimeTest, FiresFromTheServiceThreadOnRealTime) {
  // The clock is shared by the whole process, so its mode is checked before the test relies on
  // real time.
  ASSERT_FALSE(rt::Clock::shared().isManual());
  int fired = 0;
  auto timer = rt::Timer::create(milliseconds(2), true, rt::mainQueue(), [&] { ++fired; });
  // The work runs on this thread, inside runUntil(), so a plain int is enough. The test is for at
  // least 3 because more than one firing may run between two looks at the count.
  EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return fired >= 3; }, kBound));
  timer->invalidate();
}

TEST(TimerRealTimeTest, LeavingManualModeJudgesTimersAgainstRealTime) {
  rt::Clock::shared().setManual(true);
  bool fired = false;
  auto timer = rt::Timer::create(milliseconds(2), false, rt::mainQueue(), [&] { fired = true; });
  // The manual clock has not moved, so the timer is not due, however much real time has passed.
  EXPECT_EQ(rt::RunLoop::main().drain(), 0u);
  // The timer was made under the manual clock and must be taken up by real time; left on the
  // stopped clock, it would let the wait below run out.
  rt::Clock::shared().setManual(false);
  EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return fired; }, kBound));
}

}  // namespace
