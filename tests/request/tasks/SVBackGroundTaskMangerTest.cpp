#include "request/tasks/SVBackGroundTaskManger.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "tests/request/tasks/TaskTestSupport.h"

namespace task_test {
namespace {

// A post whose start() holds the worker, after the journal has the start,
// until the test lets it go: the test can end it before start() returns.
class HeldPostTask : public PostTask {
 public:
  static std::shared_ptr<HeldPostTask> make(const std::shared_ptr<Journal>& journal) {
    auto task = std::make_shared<HeldPostTask>();
    task->journal = journal;
    task->init();
    task->setUserid(kUserId);
    task->setParams(std::make_shared<Payload>("held"));
    task->cacheParams();
    return task;
  }
  void start() override {
    PostTask::start();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, kBound, [&] { return letGo_; });
    leaving_ = true;
    changed_.notify_all();
  }
  // Lets start() return and waits (bounded) until it is about to.
  bool letGo() {
    std::unique_lock<std::mutex> lock(mutex_);
    letGo_ = true;
    changed_.notify_all();
    return changed_.wait_for(lock, kBound, [&] { return leaving_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool letGo_ = false;
  bool leaving_ = false;
};

template <typename Tasks>
std::vector<std::string> uuidsOf(const Tasks& tasks) {
  std::vector<std::string> out;
  for (const auto& task : tasks) out.push_back(task->uuid());
  return out;
}

class SVBackGroundTaskMangerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    PayloadCache::shared().clear();
    signIn(kUserId);
    runner = SVBackGroundTaskManger::getInstance();
    ASSERT_NE(runner->dbController(), nullptr);
  }
  void TearDown() override { runner.reset(); }

  // Stops this runner and makes a new one over the same task table, as a
  // restart of the application does.
  void restartApplication() {
    runner.reset();
    SharedInstance<SVBackGroundTaskManger>::free();
    runner = SVBackGroundTaskManger::getInstance();
  }
  // The stored row, read through a connection of the test's own (the
  // runner's is used under its lock only).
  std::optional<rt::Json> row(const std::string& uuid) {
    auto rows = SVBgTaskDBController::create()->selectTask({{"uuid", uuid}});
    if (!rows || rows->empty()) return std::nullopt;
    return (*rows)[0];
  }
  static void advanceWakeDelay() { rt::Clock::shared().advance(SVBackGroundTaskManger::kWakeDelay); }

  std::shared_ptr<PostTask> make(std::string text, std::optional<int> endInStart = std::nullopt) {
    return PostTask::make(journal, std::move(text), endInStart);
  }
  SVBackGroundTaskManger::TaskClass postTaskClass() const { return PostTask::taskClass(journal); }

  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<SVBackGroundTaskManger> runner;
};

TEST_F(SVBackGroundTaskMangerTest, AddingStoresQueuesAndAnswersTheTaskResult) {
  runner->register_(postTaskClass(), kType, kUserId);
  auto task = make("first post");
  auto answer = runner->addTask(task);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(std::static_pointer_cast<Payload>(answer)->text, "sending " + task->uuid());
  EXPECT_EQ(task->addedWith, answer);
  EXPECT_TRUE(task->isRegisterKVO());
  EXPECT_EQ((*row(task->uuid()))["state"], SVBackGroundTask::kStateNew);
  ASSERT_TRUE(journal->waitForStarts(1));
  EXPECT_EQ(uuidsOf(runner->getRegisterTaskList(kType).value()), std::vector<std::string>{task->uuid()});

  // Refused: nothing, no uuid, a uuid known already.
  auto noUuid = std::make_shared<PostTask>();
  EXPECT_EQ(runner->addTask(nullptr), nullptr);
  EXPECT_EQ(runner->addTask(noUuid), nullptr);
  EXPECT_EQ(runner->addTask(task), nullptr);
  EXPECT_EQ(runner->getRegisterTaskList(kType)->size(), 1u);
  EXPECT_EQ(SVBgTaskDBController::create()->selectTask(rt::Json::object())->size(), 1u);
}

TEST_F(SVBackGroundTaskMangerTest, RunsOneTaskAtATimeInOrderOnOneWorkerThread) {
  runner->register_(postTaskClass(), kType, kUserId);
  std::vector<std::shared_ptr<PostTask>> tasks;
  for (const char* text : {"a", "b", "c"}) {
    tasks.push_back(make(text));
    runner->addTask(tasks.back());
  }
  ASSERT_TRUE(journal->waitForStarts(1));
  EXPECT_EQ(journal->starts(), std::vector<std::string>{tasks[0]->uuid()});

  // A task that ends away from the worker lets the next one start, at the
  // latest after the wake delay.
  for (std::size_t i = 1; i < tasks.size(); ++i) {
    tasks[i - 1]->setState(SVBackGroundTask::kStateFinished);
    advanceWakeDelay();
    ASSERT_TRUE(journal->waitForStarts(i + 1));
  }
  EXPECT_EQ(journal->starts(), uuidsOf(tasks));
  auto threads = journal->threads();
  for (const auto& thread : threads) EXPECT_EQ(thread, threads[0]);
  EXPECT_NE(threads[0], std::this_thread::get_id());
}

TEST_F(SVBackGroundTaskMangerTest, ATaskEndingOnTheWorkerLetsTheNextStartAtOnce) {
  std::vector<std::shared_ptr<PostTask>> tasks;
  for (int end : {SVBackGroundTask::kStateFinished, SVBackGroundTask::kStateFailed, SVBackGroundTask::kStateInvalid,
                  SVBackGroundTask::kStateFinished}) {
    tasks.push_back(make("post", end));
    runner->addTask(tasks.back());
  }
  ASSERT_TRUE(journal->waitForStarts(tasks.size())) << journal->starts().size();
  EXPECT_EQ(journal->starts(), uuidsOf(tasks));
}

TEST_F(SVBackGroundTaskMangerTest, RestartingTwiceRunsTheTaskOnce) {
  auto failing = make("fails", SVBackGroundTask::kStateFailed);
  auto blocker = make("keeps the worker busy");
  runner->addTask(failing);
  ASSERT_TRUE(journal->waitForStarts(1));
  runner->addTask(blocker);
  ASSERT_TRUE(journal->waitForStarts(2));

  // Two taps on resend while another task runs.
  EXPECT_TRUE(runner->restartTask(failing->uuid()));
  EXPECT_TRUE(runner->restartTask(failing->uuid()));
  EXPECT_EQ(failing->retryCount(), failing->retry());
  EXPECT_FALSE(runner->restartTask("unknown"));
  auto marker = make("marker", SVBackGroundTask::kStateFinished);
  runner->addTask(marker);

  blocker->setState(SVBackGroundTask::kStateFinished);
  advanceWakeDelay();
  ASSERT_TRUE(journal->waitForStarts(4));
  EXPECT_EQ(journal->starts(),
            (std::vector<std::string>{failing->uuid(), blocker->uuid(), failing->uuid(), marker->uuid()}));
}

TEST_F(SVBackGroundTaskMangerTest, TheTableFollowsTheStateATaskEndsIn) {
  runner->register_(postTaskClass(), kType, kUserId);
  struct Case {
    int endState;
    std::optional<int> storedState;  // nothing: no row
    bool payloadKept;
  };
  const std::vector<Case> cases = {
      {SVBackGroundTask::kStateFinished, SVBackGroundTask::kStateFinished, true},
      {SVBackGroundTask::kStateFailed, SVBackGroundTask::kStateNew, true},
      {SVBackGroundTask::kStateInvalid, std::nullopt, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    auto task = make("post");
    runner->addTask(task);
    ASSERT_TRUE(journal->waitForStarts(i + 1));
    task->setState(c.endState);
    advanceWakeDelay();

    auto stored = row(task->uuid());
    if (c.storedState) {
      ASSERT_TRUE(stored) << c.endState;
      EXPECT_EQ((*stored)["state"], *c.storedState) << c.endState;
    } else {
      EXPECT_FALSE(stored) << c.endState;
    }
    EXPECT_EQ(PayloadCache::shared().get(task->uuid()) != nullptr, c.payloadKept) << c.endState;
    // Whatever the end, the task is still listed until it is removed.
    auto listed = uuidsOf(runner->getRegisterTaskList(kType).value());
    EXPECT_NE(std::find(listed.begin(), listed.end(), task->uuid()), listed.end()) << c.endState;
  }
}

TEST_F(SVBackGroundTaskMangerTest, ListingQueuesUnfinishedTasksOnceAndDropsFinishedOnes) {
  runner->register_(postTaskClass(), kType, kUserId);
  auto finished = make("done", SVBackGroundTask::kStateFinished);
  auto running = make("running");
  auto waiting = make("waiting", SVBackGroundTask::kStateFinished);
  runner->addTask(finished);
  ASSERT_TRUE(journal->waitForStarts(1));
  runner->addTask(running);
  ASSERT_TRUE(journal->waitForStarts(2));
  runner->addTask(waiting);

  // Newest first; the finished task is listed this once and then forgotten;
  // the running and the waiting task are not queued again.
  EXPECT_EQ(uuidsOf(runner->getTask(kType)),
            (std::vector<std::string>{waiting->uuid(), running->uuid(), finished->uuid()}));
  EXPECT_FALSE(row(finished->uuid()));
  EXPECT_EQ(uuidsOf(runner->getTask(kType)), (std::vector<std::string>{waiting->uuid(), running->uuid()}));
  running->setState(SVBackGroundTask::kStateFailed);
  advanceWakeDelay();
  ASSERT_TRUE(journal->waitForStarts(3));
  auto marker = make("marker", SVBackGroundTask::kStateFinished);
  runner->addTask(marker);
  ASSERT_TRUE(journal->waitForStarts(4));
  EXPECT_EQ(journal->starts(),
            (std::vector<std::string>{finished->uuid(), running->uuid(), waiting->uuid(), marker->uuid()}));

  // A task that turned invalid stays listed, and listing queues it again.
  auto invalid = make("turns invalid", SVBackGroundTask::kStateInvalid);
  runner->addTask(invalid);
  ASSERT_TRUE(journal->waitForStarts(5));
  EXPECT_FALSE(row(invalid->uuid()));
  auto listed = uuidsOf(runner->getTask(kType));
  EXPECT_EQ(listed.front(), invalid->uuid());
  ASSERT_TRUE(journal->waitForStarts(6));
  EXPECT_EQ(journal->starts()[5], invalid->uuid());

  EXPECT_TRUE(runner->getTask(42).empty());
  runner->removeTask(invalid->uuid());
  EXPECT_EQ(uuidsOf(runner->getRegisterTaskList(kType).value()), std::vector<std::string>{running->uuid()});
  EXPECT_EQ(PayloadCache::shared().get(invalid->uuid()), nullptr);
}

TEST_F(SVBackGroundTaskMangerTest, ANewRunnerResumesTheStoredTasksOfItsTypeAndUser) {
  runner->register_(postTaskClass(), kType, kUserId);
  auto failed = make("failed before the restart", SVBackGroundTask::kStateFailed);
  auto interrupted = make("running at the restart");
  auto done = make("done before the restart", SVBackGroundTask::kStateFinished);
  auto lostPayload = make("payload lost");
  runner->addTask(failed);
  runner->addTask(done);
  runner->addTask(interrupted);
  ASSERT_TRUE(journal->waitForStarts(3));
  runner->addTask(lostPayload);
  PayloadCache::shared().remove(lostPayload->uuid());
  // Rows of another type and of another user, and an invalid row of this one.
  auto table = SVBgTaskDBController::create();
  auto otherType = make("other type")->toDictionary();
  otherType["tType"] = 9;
  auto otherUser = make("other user")->toDictionary();
  otherUser["userid"] = 8;
  auto invalidRow = make("invalid row")->toDictionary();
  invalidRow["state"] = SVBackGroundTask::kStateInvalid;
  for (const auto& record : {otherType, otherUser, invalidRow}) ASSERT_TRUE(table->insterTask(record));

  restartApplication();
  journal = std::make_shared<Journal>();
  runner->register_(postTaskClass(), kType, kUserId);
  // A second registration, even for another user, changes nothing.
  runner->register_(postTaskClass(), kType, 8);

  // The failed and the interrupted task run again, in the order they were stored.
  ASSERT_TRUE(journal->waitForStarts(1));
  EXPECT_EQ(journal->starts(), std::vector<std::string>{failed->uuid()});
  const auto restored = runner->getRegisterTaskList(kType).value_or(SVBackGroundTaskManger::TaskList{});
  for (const auto& task : restored) {
    if (task->uuid() == failed->uuid()) task->setState(SVBackGroundTask::kStateFinished);
  }
  advanceWakeDelay();
  ASSERT_TRUE(journal->waitForStarts(2));
  EXPECT_EQ(journal->starts(), (std::vector<std::string>{failed->uuid(), interrupted->uuid()}));

  // Restored with their payloads; the finished ones are listed once; the rest is gone.
  auto listed = runner->getTask(kType);
  EXPECT_EQ(listed.size(), 3u);
  for (const auto& task : listed) {
    EXPECT_NE(task->params(), nullptr);
    EXPECT_EQ(task->userid(), kUserId);
  }
  EXPECT_FALSE(row(done->uuid()));
  EXPECT_FALSE(row(lostPayload->uuid()));
  EXPECT_FALSE(row(invalidRow["uuid"].get<std::string>()));
  EXPECT_TRUE(row(otherType["uuid"].get<std::string>()));
  EXPECT_TRUE(row(otherUser["uuid"].get<std::string>()));
  // The two that finished were listed once; the one still running stays.
  EXPECT_EQ(uuidsOf(runner->getTask(kType)), std::vector<std::string>{interrupted->uuid()});
}

TEST_F(SVBackGroundTaskMangerTest, LogoutEmptiesTheRunnerButKeepsTheTable) {
  runner->register_(postTaskClass(), kType, kUserId);
  auto task = make("post");
  runner->addTask(task);
  ASSERT_TRUE(journal->waitForStarts(1));

  rt::NotificationCenter::defaultCenter().postNotificationName(SVBackGroundTaskManger::kLogoutNotification);
  EXPECT_FALSE(runner->getRegisterTaskList(kType));
  EXPECT_TRUE(runner->getTask(kType).empty());
  EXPECT_FALSE(runner->restartTask(task->uuid()));
  EXPECT_TRUE(row(task->uuid()));

  // The next user's page registers again and finds the stored task.
  runner->register_(postTaskClass(), kType, kUserId);
  EXPECT_EQ(uuidsOf(runner->getRegisterTaskList(kType).value()), std::vector<std::string>{task->uuid()});
}

// After a sign-out another user's tasks go to that user's own table; the
// first user's task, ending later, writes into nobody else's.
TEST_F(SVBackGroundTaskMangerTest, EachUsersTasksGoToThatUsersTable) {
  runner->register_(postTaskClass(), kType, kUserId);
  auto first = make("first user's post");
  runner->addTask(first);
  ASSERT_TRUE(journal->waitForStarts(1));
  ASSERT_TRUE(row(first->uuid()));

  rt::NotificationCenter::defaultCenter().postNotificationName(SVBackGroundTaskManger::kLogoutNotification);
  constexpr int kNextUser = kUserId + 1;
  signIn(kNextUser);
  runner->register_(postTaskClass(), kType, kNextUser);
  auto second = make("second user's post");
  second->setUserid(kNextUser);
  ASSERT_NE(runner->addTask(second), nullptr);
  ASSERT_TRUE(journal->waitForStarts(2));
  first->setState(SVBackGroundTask::kStateFinished);

  EXPECT_TRUE(row(second->uuid())) << "stored in the second user's table";
  EXPECT_FALSE(row(first->uuid()));
  signIn(kUserId);
  EXPECT_FALSE(row(second->uuid())) << "never in the first user's";
  EXPECT_EQ((*row(first->uuid()))["state"], SVBackGroundTask::kStateNew);
}

TEST_F(SVBackGroundTaskMangerTest, AFinishedTaskLetsTheNextStartAtOnceAFailedOneAfterTheWakeDelay) {
  runner->register_(postTaskClass(), kType, kUserId);
  std::vector<std::shared_ptr<PostTask>> tasks;
  for (const char* text : {"a", "b", "c"}) {
    tasks.push_back(make(text));
    runner->addTask(tasks.back());
  }
  ASSERT_TRUE(journal->waitForStarts(1));
  // Finished away from the worker (a reply on the main queue): the clock
  // stands still and the next post starts all the same.
  tasks[0]->setState(SVBackGroundTask::kStateFinished);
  ASSERT_TRUE(journal->waitForStarts(2));
  // A failure waits for the wake delay.
  tasks[1]->setState(SVBackGroundTask::kStateFailed);
  EXPECT_EQ(journal->starts().size(), 2u);
  advanceWakeDelay();
  ASSERT_TRUE(journal->waitForStarts(3));
  EXPECT_EQ(journal->starts(), uuidsOf(tasks));
}

TEST_F(SVBackGroundTaskMangerTest, AFailureArrivingBeforeStartReturnsStillWaitsForTheWakeDelay) {
  auto first = make("first");
  auto held = HeldPostTask::make(journal);
  auto next = make("next");
  for (const std::shared_ptr<PostTask>& task : {first, std::static_pointer_cast<PostTask>(held), next})
    runner->addTask(task);
  ASSERT_TRUE(journal->waitForStarts(1));
  first->setState(SVBackGroundTask::kStateFinished);
  ASSERT_TRUE(journal->waitForStarts(2));
  // The reply fails the post while the worker is still inside its start().
  held->setState(SVBackGroundTask::kStateFailed);
  ASSERT_TRUE(held->letGo());
  EXPECT_EQ(journal->starts().size(), 2u);
  advanceWakeDelay();
  ASSERT_TRUE(journal->waitForStarts(3));
  EXPECT_EQ(journal->starts(), (std::vector<std::string>{first->uuid(), held->uuid(), next->uuid()}));
}

TEST(SVBackGroundTaskMangerMemoryTest, WithoutASchemaDatabaseTasksRunInMemory) {
  rt::Clock::shared().setManual(true);
  PayloadCache::shared().clear();
  auto journal = std::make_shared<Journal>();
  CurrentUser::installProvider([] { return std::nullopt; });
  auto runner = SVBackGroundTaskManger::getInstance();
  EXPECT_EQ(runner->dbController(), nullptr);
  runner->register_(PostTask::taskClass(journal), kType, kUserId);
  auto task = PostTask::make(journal, "post", SVBackGroundTask::kStateFinished);
  ASSERT_NE(runner->addTask(task), nullptr);
  ASSERT_TRUE(journal->waitForStarts(1));
  EXPECT_EQ(uuidsOf(runner->getTask(kType)), std::vector<std::string>{task->uuid()});
  EXPECT_TRUE(runner->getTask(kType).empty());
}

}  // namespace
}  // namespace task_test
