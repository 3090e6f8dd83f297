/*
 * Pins down what callers may rely on from the queues: a serial queue runs work in order on one
 * thread of its own, the global queue runs it in parallel, and the main queue runs it only while
 * the main thread pumps the run loop. async() queues work and returns, whereas sync() returns once
 * the work has run, and does it inline where waiting would deadlock. The main queue is shared by
 * the tests, so each needs to leave it empty for the counts that drain() gives later.
 */
#include "platform/runtime/dispatch/Queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/Semaphore.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/dispatch/Wait.h"
#include "tests/support/Bounds.h"

namespace {

using testing_support::kBound;

// Pumps the main loop while it waits, because a worker's sync onto the main queue can end only if
// this thread runs the work. Answers false if kBound passes first.
bool waitOnMain(std::function<bool()> condition) { return rt::RunLoop::main().runUntil(condition, kBound); }

TEST(SerialQueueTest, RunsWorkInOrderOneAtATimeOnItsOwnThread) {
  auto queue = rt::SerialQueue::create("svQueue");
  EXPECT_EQ(queue->name(), "svQueue");
  EXPECT_FALSE(queue->isCurrent());

  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 50; ++i) {
    queue->async([&, i] {
      // fetch_add gives the value from before, so anything but 0 means another piece is inside.
      // The counter is raised outside the mutex, which would otherwise hide an overlap.
      if (inside.fetch_add(1) != 0) overlapped = true;
      {
        std::lock_guard lock(mutex);
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      }
      inside.fetch_sub(1);
    });
  }
  queue->sync([] {});  // everything queued before has run

  // The sync above puts this thread after all the queued work, so the vectors can be read without
  // the mutex.
  EXPECT_FALSE(overlapped);
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  for (auto id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(SerialQueueTest, KnowsWhenItIsCurrentAndRunsNestedSyncInline) {
  auto queue = rt::SerialQueue::create("svparser");
  auto other = rt::SerialQueue::create("fileQueue");
  // otherCurrent starts true, the opposite of what is expected, so that the check below proves the
  // work has set it.
  bool currentInside = false, otherCurrent = true, nestedRan = false;
  std::shared_ptr<rt::Queue> answered;
  queue->sync([&] {
    currentInside = queue->isCurrent();
    otherCurrent = other->isCurrent();
    answered = rt::currentQueue();
    queue->sync([&] { nestedRan = true; });  // would deadlock unless run inline
  });
  EXPECT_TRUE(currentInside);
  EXPECT_FALSE(otherCurrent);
  EXPECT_EQ(answered, queue);
  EXPECT_TRUE(nestedRan);

  // From another queue's work, the current queue is that queue.
  std::shared_ptr<rt::Queue> fromOther;
  other->sync([&] { queue->sync([&] { fromOther = rt::currentQueue(); }); });
  EXPECT_EQ(fromOther, queue);
}

TEST(QueueTest, CurrentQueueIsMainOnTheMainThreadAndNoneOnAForeignThread) {
  EXPECT_TRUE(rt::isMainThread());
  EXPECT_EQ(rt::currentQueue(), rt::mainQueue());
  EXPECT_TRUE(rt::mainQueue()->isCurrent());

  // All three start with the main thread's answers, so the checks pass only if the foreign thread
  // has replaced them.
  bool main = true, mainCurrent = true;
  std::shared_ptr<rt::Queue> current = rt::mainQueue();
  std::thread([&] {
    main = rt::isMainThread();
    mainCurrent = rt::mainQueue()->isCurrent();
    current = rt::currentQueue();
  }).join();
  EXPECT_FALSE(main);
  EXPECT_FALSE(mainCurrent);
  EXPECT_EQ(current, nullptr);
}

TEST(SerialQueueTest, ThrowingWorkIsSwallowedAndTheQueueGoesOn) {
  auto queue = rt::SerialQueue::create("thrower");
  bool after = false;
  // An exception leaving a thread's function would end the process through std::terminate, so the
  // queue has to catch it around each piece of work.
  queue->async([] { throw std::runtime_error("boom"); });
  queue->sync([&] { after = true; });
  EXPECT_TRUE(after);
}

TEST(SerialQueueTest, LettingGoFromItsOwnWorkDropsWhatIsStillQueued) {
  auto holder = std::make_shared<std::shared_ptr<rt::Queue>>(rt::SerialQueue::create("doomed"));
  // Watches the queue without owning it; a shared_ptr here would keep it alive past the reset.
  std::weak_ptr<rt::Queue> weak = *holder;
  rt::Semaphore go, dropped;
  std::atomic<bool> laterRan{false};

  (*holder)->async([holder, go]() mutable {
    go.wait();
    holder->reset();  // the last owner: the queue is destroyed on its own thread
  });
  (*holder)->async([&laterRan, marker = rt::whenReleased([dropped]() mutable { dropped.signal(); })] {
    laterRan = true;
  });
  holder.reset();
  go.signal();

  // The marker lives in the captures of the second piece, so this signal comes when that piece is
  // destroyed unrun. The owner count reaches zero before the queue's destructor starts, so weak
  // has expired by then.
  ASSERT_TRUE(dropped.wait(kBound));
  EXPECT_FALSE(laterRan);
  EXPECT_TRUE(weak.expired());
}

TEST(GlobalQueueTest, RunsWorkInParallelAndSyncInline) {
  auto global = rt::globalQueue();
  // Asking for Background gives the same queue as asking for no priority.
  EXPECT_EQ(global, rt::globalQueue(rt::QueuePriority::Background));

  // Each piece waits for the other: only parallel threads get both through.
  rt::Semaphore a, b, done;
  global->async([a, b, done]() mutable {
    a.signal();
    if (b.wait(kBound)) done.signal();
  });
  global->async([a, b, done]() mutable {
    b.signal();
    if (a.wait(kBound)) done.signal();
  });
  // Each piece signals done once, so both waits must succeed. On a single thread the first piece
  // would time out waiting for b and only the second would signal, leaving one wait unanswered.
  EXPECT_TRUE(done.wait(kBound));
  EXPECT_TRUE(done.wait(kBound));

  std::thread::id ranOn;
  bool current = false;
  // The global queue's sync runs on the caller's thread, and the queue counts as current only for
  // as long as that work runs.
  global->sync([&] {
    ranOn = std::this_thread::get_id();
    current = global->isCurrent();
  });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(current);
  EXPECT_FALSE(global->isCurrent());
}

TEST(MainQueueTest, SyncFromAWorkerWaitsForTheMainThreadToPump) {
  std::atomic<bool> ranOnMain{false}, workerDone{false};
  std::thread worker([&] {
    rt::mainQueue()->sync([&] { ranOnMain = rt::isMainThread() && rt::mainQueue()->isCurrent(); });
    workerDone = true;
  });
  // The pump must come before the join: the worker is blocked in sync() until this thread runs its
  // work, so joining first would hang.
  EXPECT_TRUE(waitOnMain([&] { return workerDone.load(); }));
  worker.join();
  EXPECT_TRUE(ranOnMain);
}

TEST(MainQueueTest, SyncOnTheMainThreadRunsInline) {
  bool ran = false;
  rt::mainQueue()->sync([&] { ran = true; });
  EXPECT_TRUE(ran);
  // Zero shows that the inline run left nothing behind in the main queue.
  EXPECT_EQ(rt::RunLoop::main().drain(), 0u);
}

TEST(RunLoopTest, DrainRunsWorkQueuedByWorkAndCountsIt) {
  std::vector<int> order;
  rt::mainQueue()->async([&] {
    order.push_back(1);
    rt::mainQueue()->async([&] { order.push_back(3); });
  });
  rt::mainQueue()->async([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());  // nothing runs until the loop is pumped
  // The piece that adds 3 is queued while 1 runs, so it lands behind 2. drain() goes on until the
  // queue is empty and counts it in the same call.
  EXPECT_EQ(rt::RunLoop::main().drain(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(rt::RunLoop::main().drain(), 0u);
}

TEST(RunLoopTest, RunUntilAnswersWhetherThePredicateHeld) {
  int turns = 0;
  rt::mainQueue()->async([&] { ++turns; });
  rt::mainQueue()->async([&] { ++turns; });
  EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return turns == 2; }, kBound));
  EXPECT_FALSE(rt::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(RunLoopTest, RunEndsOnStopFromAnotherThread) {
  bool ran = false;
  std::thread worker([&] {
    rt::mainQueue()->async([&] { ran = true; });
    // stop() itself runs on the main thread, as work queued behind the first piece, so run() has
    // done that piece before it ends. Both may be queued before run() begins.
    rt::mainQueue()->async([] { rt::RunLoop::main().stop(); });
  });
  rt::RunLoop::main().run();
  worker.join();
  EXPECT_TRUE(ran);
}

TEST(RunLoopTest, ResetDropsQueuedMainWork) {
  bool ran = false;
  rt::mainQueue()->async([&] { ran = true; });
  // Discards the queued work without running it, so the drain below finds nothing.
  rt::Singletons::resetAll();
  EXPECT_EQ(rt::RunLoop::main().drain(), 0u);
  EXPECT_FALSE(ran);
  // The same main queue keeps working afterwards.
  rt::mainQueue()->async([&] { ran = true; });
  EXPECT_EQ(rt::RunLoop::main().drain(), 1u);
  EXPECT_TRUE(ran);
}

}  // namespace
