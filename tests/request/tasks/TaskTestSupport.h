#pragma once

// A background task class for the runner tests, in the shape of the friend
// zone's post task: type 0, state 1 when made, three retries, its payload in
// a cache of its own under the uuid (which outlives a runner, as a file cache
// outlives a restart). Every start is written to the journal of the test that
// made the task, so a runner of an earlier test that is still finishing a pass
// cannot write into a later test's journal.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "request/tasks/SVBackGroundTask.h"
#include "request/tasks/SVBackGroundTaskManger.h"

namespace task_test {

inline constexpr int kType = 0;
inline constexpr int kUserId = 7;
inline constexpr std::chrono::seconds kBound{10};

class Payload : public rt::Object {
 public:
  explicit Payload(std::string text) : text(std::move(text)) {}
  std::string className() const override { return "Payload"; }
  std::string text;
};

// The starts the worker made, in order, with their threads.
class Journal {
 public:
  void recordStart(const std::string& uuid) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      starts_.push_back(uuid);
      threads_.push_back(std::this_thread::get_id());
    }
    changed_.notify_all();
  }
  // Waits (bounded) until at least `count` starts were made.
  bool waitForStarts(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kBound, [&] { return starts_.size() >= count; });
  }
  std::vector<std::string> starts() {
    std::lock_guard<std::mutex> guard(mutex_);
    return starts_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard<std::mutex> guard(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> starts_;
  std::vector<std::thread::id> threads_;
};

// The payload cache of the test task class, by uuid.
class PayloadCache {
 public:
  static PayloadCache& shared() {
    static PayloadCache cache;
    return cache;
  }
  void put(const std::string& uuid, std::shared_ptr<rt::Object> payload) {
    std::lock_guard<std::mutex> guard(mutex_);
    payloads_[uuid] = std::move(payload);
  }
  void remove(const std::string& uuid) {
    std::lock_guard<std::mutex> guard(mutex_);
    payloads_.erase(uuid);
  }
  std::shared_ptr<rt::Object> get(const std::string& uuid) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = payloads_.find(uuid);
    return found == payloads_.end() ? nullptr : found->second;
  }
  void clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    payloads_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<rt::Object>> payloads_;
};

class PostTask : public SVBackGroundTask {
 public:
  // A new task with a payload; `endInStart` is the state start() ends in on
  // the worker (nothing leaves it running until the test ends it).
  static std::shared_ptr<PostTask> make(const std::shared_ptr<Journal>& journal, std::string text,
                                        std::optional<int> endInStart = std::nullopt) {
    auto task = bare(journal);
    task->setUserid(kUserId);
    task->setParams(std::make_shared<Payload>(std::move(text)));
    task->endInStart = endInStart;
    task->cacheParams();
    return task;
  }
  // A fresh instance, as the runner makes one to restore a row.
  static std::shared_ptr<PostTask> bare(const std::shared_ptr<Journal>& journal) {
    auto task = std::make_shared<PostTask>();
    task->journal = journal;
    task->init();
    return task;
  }
  // The registered class: fresh instances writing into the journal.
  static SVBackGroundTaskManger::TaskClass taskClass(const std::shared_ptr<Journal>& journal) {
    return [journal] { return bare(journal); };
  }

  std::string className() const override { return "PostTask"; }
  void init() override {
    SVBackGroundTask::init();
    setTType(kType);
    setSubType(503);
    setRetry(3);
    setState(kStateNew);
  }
  void cacheParams() override { PayloadCache::shared().put(uuid(), params()); }
  void removeCacheParams() override { PayloadCache::shared().remove(uuid()); }
  std::shared_ptr<SVBackGroundTask> initTaskFormCacheWithTask(const std::shared_ptr<SVBackGroundTask>& task) override {
    initWithDictionary(task->toDictionary());
    setParams(PayloadCache::shared().get(uuid()));
    return std::static_pointer_cast<SVBackGroundTask>(shared_from_this());
  }
  // Ends first, then writes the journal, so that a test woken by the journal
  // sees what the runner did with the end.
  void start() override {
    SVBackGroundTask::start();
    if (endInStart) setState(*endInStart);
    if (journal) journal->recordStart(uuid());
  }
  std::shared_ptr<rt::Object> getResult(const std::shared_ptr<rt::Object>&) override {
    return std::make_shared<Payload>("sending " + uuid());
  }
  void onAddTask(const std::shared_ptr<rt::Object>& result) override { addedWith = result; }

  std::optional<int> endInStart;
  std::shared_ptr<rt::Object> addedWith;
  std::shared_ptr<Journal> journal;
};

// Signs the user in as the login does: the session answers the id and the
// user's folder Documents/<id>.db exists.
inline void signIn(int userId) {
  CurrentUser::installProvider([userId] { return std::to_string(userId); });
  (void)rt::Files::createDirectories(rt::Home::shared().documents() / (std::to_string(userId) + ".db"));
}

}  // namespace task_test
