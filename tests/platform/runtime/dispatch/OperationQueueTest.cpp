/*
 * Checks how an operation queue admits, orders, cancels and finishes operations, and how a single
 * operation behaves when started by hand. To hold an operation in the running state, a test uses
 * an asynchronous one: returning from its body does not finish it, finish() does, so the test
 * picks the moment. Switchboard makes these and records starts and completions under one lock; a
 * test calls waitStarted() before finish(), so that the operation is known to be running. Tests
 * with plain blocks keep work waiting by suspending a queue or by dependencies.
 */
#include "platform/runtime/dispatch/OperationQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/support/Bounds.h"

namespace {

using testing_support::kBound;
using testing_support::kBrief;

// Asynchronous operations that start, then wait for the test to finish them,
// as an operation waiting for a network reply does. Records what ran when.
class Switchboard {
 public:
  // The body stores the operation's address in the same locked step that records the start, so an
  // operation counted by waitStarted() can be found by finish(). An operation counts as running
  // until its completion block runs; a peak of 2 therefore also requires that block to run before
  // the freed place is taken. Both lambdas hold this and live_ holds raw pointers, so the board
  // must outlive the work and the operations must stay alive until finished.
  std::shared_ptr<rt::Operation> make(int id) {
    auto operation = rt::Operation::createAsynchronous([this, id](rt::Operation& op) {
      std::lock_guard lock(mutex_);
      int running = ++running_;
      peak_ = std::max(peak_, running);
      started_.push_back(id);
      live_[id] = &op;
      changed_.notify_all();
    });
    operation->setCompletionBlock([this, id] {
      std::lock_guard lock(mutex_);
      --running_;
      completed_.push_back(id);
      changed_.notify_all();
    });
    return operation;
  }
  // Counts starts since the board was made, not operations now running, so the target goes up by
  // one for each place freed. Answers false once kBound has passed.
  bool waitStarted(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kBound, [&] { return started_.size() >= count; });
  }
  void finish(int id) {
    rt::Operation* op;
    {
      std::lock_guard lock(mutex_);
      // at() throws std::out_of_range for an id that has not started, so the test waits for the
      // start first.
      op = live_.at(id);
    }
    // Called with the lock released: the completion block takes the same non-recursive mutex and
    // would deadlock if it ran on this thread.
    op->finish();
  }
  std::vector<int> started() {
    std::lock_guard lock(mutex_);
    return started_;
  }
  std::vector<int> completed() {
    std::lock_guard lock(mutex_);
    return completed_;
  }
  int peak() {
    std::lock_guard lock(mutex_);
    return peak_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0, peak_ = 0;
  std::vector<int> started_, completed_;
  std::map<int, rt::Operation*> live_;
};

TEST(OperationQueueTest, NeverRunsMoreThanTheMaximumAndStartsInOrder) {
  // Declared before the queue, so it is destroyed after it and the operations' callbacks do not
  // reach a dead board.
  Switchboard board;
  rt::OperationQueue queue("SVCoreModule");
  queue.setMaxConcurrentOperationCount(2);
  std::vector<std::shared_ptr<rt::Operation>> ops;
  for (int id = 0; id < 6; ++id) {
    ops.push_back(board.make(id));
    queue.addOperation(ops.back());
  }

  ASSERT_TRUE(board.waitStarted(2));
  EXPECT_EQ(queue.operationCount(), 6u);
  EXPECT_TRUE(ops[0]->isExecuting());
  EXPECT_FALSE(ops[2]->isExecuting());

  // Replies arrive out of order; each one frees a place for the next waiting operation.
  board.finish(1);
  ASSERT_TRUE(board.waitStarted(3));
  board.finish(2);
  ASSERT_TRUE(board.waitStarted(4));
  board.finish(0);
  ASSERT_TRUE(board.waitStarted(5));
  board.finish(4);
  ASSERT_TRUE(board.waitStarted(6));
  // Nothing is left to start by now: 3 and 5 hold the two places. Once 5 ends only 3 is running,
  // which is why the brief wait must fail.
  board.finish(5);
  EXPECT_FALSE(queue.waitUntilAllOperationsAreFinished(kBrief));
  board.finish(3);
  ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));

  // The first two start together, so either may get going first; after them,
  // each start waits for a free place and follows the order of adding.
  auto started = board.started();
  std::sort(started.begin(), started.begin() + 2);
  EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Completions follow the order of the finish() calls, not of the starts. Reading them straight
  // after the wait relies on completion blocks having run before the queue reports itself empty.
  EXPECT_EQ(board.completed(), (std::vector<int>{1, 2, 0, 4, 5, 3}));
  EXPECT_EQ(board.peak(), 2);
  EXPECT_EQ(queue.operationCount(), 0u);
  for (auto& op : ops) EXPECT_TRUE(op->isFinished());
}

TEST(OperationQueueTest, CancelledWaitingOperationsFinishWithoutRunning) {
  Switchboard board;
  rt::OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  auto running = board.make(0);
  queue.addOperation(running);
  ASSERT_TRUE(board.waitStarted(1));

  std::atomic<bool> bodyRan{false};
  std::atomic<int> completions{0};
  auto waiting = rt::Operation::create([&] { bodyRan = true; });
  waiting->setCompletionBlock([&] { ++completions; });
  queue.addOperation(waiting);

  queue.cancelAllOperations();
  EXPECT_TRUE(running->isCancelled());
  EXPECT_TRUE(running->isExecuting());  // cancelling only asks; the operation ends itself
  // The only place is still held by the running operation, so a cancelled operation can finish
  // without ever getting a place.
  ASSERT_TRUE(waiting->waitUntilFinished(kBound));
  EXPECT_FALSE(bodyRan);
  // Its completion block still runs, exactly once, and before waitUntilFinished() lets the caller
  // go on.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(waiting->isCancelled());

  board.finish(0);
  EXPECT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
}

TEST(OperationQueueTest, OperationWaitsForItsDependencies) {
  rt::OperationQueue queue;
  rt::OperationQueue other;
  other.setSuspended(true);
  std::mutex mutex;
  std::string order;
  auto note = [&](const char* what) {
    std::lock_guard lock(mutex);
    order += what;
  };
  auto first = rt::Operation::create([&] { note("first;"); });
  auto second = rt::Operation::create([&] { note("second;"); });
  auto third = rt::Operation::create([&] { note("third;"); });
  third->addDependency(second);
  second->addDependency(first);
  EXPECT_FALSE(third->isReady());

  // Added in the reverse of the required order, with the first operation in another queue, so only
  // the dependencies can produce the expected sequence.
  queue.addOperation(third);
  queue.addOperation(second);
  other.addOperation(first);  // in a suspended queue: nothing can start
  EXPECT_FALSE(queue.waitUntilAllOperationsAreFinished(kBrief));
  EXPECT_EQ(order, "");

  other.setSuspended(false);
  // Waiting on this queue is enough: second cannot finish before first has, although first belongs
  // to the other queue.
  ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
  EXPECT_EQ(order, "first;second;third;");
}

TEST(OperationQueueTest, SuspendedQueueStartsNothingUntilResumed) {
  rt::OperationQueue queue;
  queue.setSuspended(true);
  std::atomic<int> ran{0};
  for (int i = 0; i < 3; ++i) queue.addOperationWithBlock([&] { ++ran; });
  EXPECT_FALSE(queue.waitUntilAllOperationsAreFinished(kBrief));
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(queue.operations().size(), 3u);
  queue.setSuspended(false);
  ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
  EXPECT_EQ(ran, 3);
}

TEST(OperationQueueTest, BlockOperationsRunOffTheMainThread) {
  rt::OperationQueue queue;
  // Starts true so that a block that never ran would fail the check as well.
  std::atomic<bool> onMain{true};
  queue.addOperationWithBlock([&] { onMain = rt::isMainThread(); });
  ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
  EXPECT_FALSE(onMain);
}

TEST(OperationQueueTest, AnOperationJoinsOneQueueOnce) {
  rt::OperationQueue queue, other;
  // Suspension keeps the operation unfinished, so the repeated adds are refused because it already
  // has a queue, not because it is done.
  queue.setSuspended(true);
  auto op = rt::Operation::create([] {});
  queue.addOperation(op);
  queue.addOperation(op);
  other.addOperation(op);
  EXPECT_EQ(queue.operationCount(), 1u);
  EXPECT_EQ(other.operationCount(), 0u);
  queue.setSuspended(false);
  ASSERT_TRUE(op->waitUntilFinished(kBound));
  queue.addOperation(op);  // finished: refused
  EXPECT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
}

TEST(OperationTest, StartRunsOnTheCallerAndRespectsCancelAndDependencies) {
  int ran = 0;
  // No queue is involved: start() runs the body before it returns, so a plain int can count the
  // runs.
  auto plain = rt::Operation::create([&] { ++ran; });
  plain->start();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(plain->isFinished());
  plain->start();  // twice: ignored
  EXPECT_EQ(ran, 1);

  auto cancelled = rt::Operation::create([&] { ++ran; });
  cancelled->cancel();
  cancelled->start();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(cancelled->isFinished());

  auto blocked = rt::Operation::create([&] { ++ran; });
  auto before = rt::Operation::create([] {});
  blocked->addDependency(before);
  // The ignored start does not use the operation up; once its dependency has finished, the same
  // call runs it and ran goes from 1 to 2.
  blocked->start();  // not ready: ignored
  EXPECT_FALSE(blocked->isFinished());
  before->start();
  blocked->start();
  EXPECT_EQ(ran, 2);

  // The empty body returns at once, yet the operation goes on executing until finish(); a second
  // finish() changes nothing.
  auto async = rt::Operation::createAsynchronous([](rt::Operation&) {});
  async->start();
  EXPECT_TRUE(async->isExecuting());
  async->finish();
  async->finish();
  EXPECT_TRUE(async->isFinished());
}

}  // namespace
