/*
 * Runs a repeating timer wrapper on a clock moved by hand and checks when it fires, what it hands
 * over and whom it keeps alive. Firings are counted in a Target, and the tests let time pass only
 * through the fixture's advance, so none of them waits.
 */
#include "foundation/helpers/SVNSTimer.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

struct Target : rt::Object {
  int fired = 0;
  rt::Json lastUserInfo;
};

class SVNSTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Clock::shared().setManual(true); }

  // Moves the clock and runs what the timers queued on the main queue.
  void advance(double seconds) {
    // Moving the clock only queues the firings; drain has to come after it, or the counts would
    // lag one step behind.
    rt::Clock::shared().advance(rt::seconds(seconds));
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<SVNSTimer> repeatingTimer(const std::shared_ptr<Target>& target, double seconds) {
    return SVNSTimer::create(
        seconds, target,
        [](rt::Object& object, const rt::Json& userInfo) {
          // The cast holds because repeatingTimer accepts nothing but a Target as the object
          // handed back here.
          auto& t = static_cast<Target&>(object);
          ++t.fired;
          t.lastUserInfo = userInfo;
        },
        rt::Json{{"tag", 7}}, true);
  }
};

TEST_F(SVNSTimerTest, NothingIsScheduledUntilStartAndStopEndsTheRepeats) {
  auto target = std::make_shared<Target>();
  auto timer = repeatingTimer(target, 1);
  advance(5);
  EXPECT_EQ(target->fired, 0);

  timer->startTime();
  advance(1);
  advance(1);
  EXPECT_EQ(target->fired, 2);
  EXPECT_EQ(target->lastUserInfo, (rt::Json{{"tag", 7}}));

  timer->stopTime();
  advance(3);
  EXPECT_EQ(target->fired, 2);
}

TEST_F(SVNSTimerTest, StartingTwiceLeavesOneScheduledTimer) {
  auto target = std::make_shared<Target>();
  auto timer = repeatingTimer(target, 1);
  timer->startTime();
  // Keeps hold of the first scheduled timer, so that its end can still be seen once the second
  // start has replaced it.
  auto first = timer->timer();
  timer->startTime();
  EXPECT_FALSE(first->isValid());
  advance(1);
  EXPECT_EQ(target->fired, 1);

  // After a reset a whole interval has to pass again: 0.5 s leaves the count at 1, and 1.0 s
  // brings it to 2.
  timer->resetTime();
  advance(0.5);
  EXPECT_EQ(target->fired, 1);
  advance(0.5);
  EXPECT_EQ(target->fired, 2);
}

TEST_F(SVNSTimerTest, NeitherTheWrapperNorItsTimerKeepTheTargetAlive) {
  auto target = std::make_shared<Target>();
  std::weak_ptr<Target> weak = target;
  auto timer = repeatingTimer(target, 1);
  timer->startTime();
  target.reset();
  EXPECT_TRUE(weak.expired());
  advance(2);  // a firing without its target does nothing

  // Taken before the wrapper goes, since only this pointer can then show that the wrapper's end
  // also invalidates its scheduled timer.
  auto scheduled = timer->timer();
  timer.reset();
  EXPECT_FALSE(scheduled->isValid());
}

}  // namespace
