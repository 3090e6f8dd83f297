/*
 * Exercises groups, which count members queued through them or entered by hand, and the counting
 * semaphores the tests use to hold work at a known point. Members on the global and serial queues
 * run off the main thread, while notify work sent to the main queue waits until the test pumps the
 * run loop. A wait expected to fail gets kBrief and one expected to succeed across threads gets
 * kBound.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/Group.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/Semaphore.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "tests/support/Bounds.h"

namespace {

using testing_support::kBound;
using testing_support::kBrief;

TEST(GroupTest, NotifiesOnItsQueueOnlyWhenEveryMemberHasLeft) {
  rt::Group group;
  auto serial = rt::SerialQueue::create("members");
  rt::Semaphore release;
  std::atomic<int> done{0};
  for (int i = 0; i < 4; ++i) {
    // Captured by value, yet signals sent to the original below release these waits: copies of a
    // semaphore share one count.
    group.async(rt::globalQueue(), [&done, release]() mutable {
      release.wait();
      ++done;
    });
  }
  group.async(serial, [&done] { ++done; });
  group.enter();  // a member that leaves by hand

  bool notified = false;
  int doneWhenNotified = -1;
  group.notify(rt::mainQueue(), [&] {
    notified = true;
    doneWhenNotified = done;
  });

  EXPECT_FALSE(group.wait(kBrief));
  for (int i = 0; i < 4; ++i) release.signal();
  // The four released members and the serial one make 5. Pumping the main loop here lets a
  // notification sent too early run, so the check below would catch it.
  rt::RunLoop::main().runUntil([&] { return done == 5; }, kBound);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(notified);  // the hand-entered member is still in

  group.leave();
  EXPECT_TRUE(group.wait(kBound));
  EXPECT_FALSE(notified);  // notify work runs on the main queue, not in leave()
  rt::RunLoop::main().drain();
  EXPECT_TRUE(notified);
  EXPECT_EQ(doneWhenNotified, 5);
}

TEST(GroupTest, EmptyGroupNotifiesAtOnceAndUnbalancedLeaveIsIgnored) {
  rt::Group group;
  EXPECT_TRUE(group.wait(kBrief));
  group.leave();  // no member: ignored, the count stays at zero
  bool notified = false;
  group.notify(rt::mainQueue(), [&] { notified = true; });
  EXPECT_EQ(rt::RunLoop::main().drain(), 1u);
  EXPECT_TRUE(notified);

  group.enter();
  EXPECT_FALSE(group.wait(kBrief));
  group.leave();
  EXPECT_TRUE(group.wait(kBrief));
}

TEST(GroupTest, MemberLeavesWhenItsWorkIsDroppedWithItsQueue) {
  rt::Group group;
  rt::Semaphore go;
  // The extra level of pointer lets work running on the queue clear the very pointer that owns it.
  auto holder = std::make_shared<std::shared_ptr<rt::Queue>>(rt::SerialQueue::create("shortLived"));
  (*holder)->async([holder, go]() mutable {
    go.wait();
    holder->reset();  // the queue dies with the member's work still queued
  });
  bool memberRan = false;
  group.async(*holder, [&memberRan] { memberRan = true; });
  holder.reset();
  EXPECT_FALSE(group.wait(kBrief));
  go.signal();
  // The member's work never runs, so only its destruction along with the queue can have made it
  // leave.
  EXPECT_TRUE(group.wait(kBound));
  EXPECT_FALSE(memberRan);
}

TEST(SemaphoreTest, CountsSignalsAndTimesOut) {
  rt::Semaphore none(0);
  EXPECT_FALSE(none.wait(kBrief));

  rt::Semaphore two(2);
  EXPECT_TRUE(two.wait(kBrief));
  EXPECT_TRUE(two.wait(kBrief));
  // Had this timeout taken a permit, the count would be -1, and the signal below would raise it
  // only to 0.
  EXPECT_FALSE(two.wait(kBrief));  // a timed-out wait takes nothing
  two.signal();
  EXPECT_TRUE(two.wait(kBrief));
}

TEST(SemaphoreTest, SignalFromAnotherThreadReleasesAWaiter) {
  rt::Semaphore permit(0);
  std::atomic<bool> released{false};
  std::thread waiter([permit, &released]() mutable { released = permit.wait(kBound); });
  // The signal may come before the waiter waits; the count keeps it, so either order passes.
  permit.signal();
  waiter.join();
  EXPECT_TRUE(released);
}

}  // namespace
