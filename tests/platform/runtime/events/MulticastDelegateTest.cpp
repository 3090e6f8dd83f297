/*
 * Exercises a list of listeners that are each registered with a queue of their own. A one-way call
 * is queued for the listeners and returns before those on the main queue have run, so the tests
 * drain the main run loop, or sync on the serial queue, before they read results. A chained call
 * instead hands one mutable value from listener to listener and gives back a bool at once. The
 * Recorder notes both what it heard and whether it heard it on its queue.
 */
#include "platform/runtime/events/MulticastDelegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"

namespace {

// A listener interface as the modules declare them: operations with default bodies.
class ModuleListener {
 public:
  virtual ~ModuleListener() = default;
  virtual void moduleDidConnect(const std::string&) {}
  virtual bool willSendPacket(std::string& packet) { return !packet.empty(); }
};

// Stands in for a real module: it keeps the hosts it is told of under a mutex, since one thread
// delivers while the test thread reads. The tag sets its part in a chain: "drop" refuses the
// packet, other text is appended to it.
class Recorder : public ModuleListener {
 public:
  explicit Recorder(std::shared_ptr<rt::Queue> queue, std::string tag = "") : queue_(std::move(queue)), tag_(tag) {}
  void moduleDidConnect(const std::string& host) override {
    std::lock_guard lock(mutex_);
    hosts_.push_back(host);
    // Once false this stays false, so a single call on the wrong queue is still seen after later
    // correct ones.
    onItsQueue_ = onItsQueue_ && queue_->isCurrent();
  }
  bool willSendPacket(std::string& packet) override {
    onItsQueue_ = onItsQueue_ && queue_->isCurrent();
    // Returns before the packet is touched, which is why a dropped packet keeps its old text.
    if (tag_ == "drop") return false;
    packet += tag_;
    return true;
  }
  std::vector<std::string> hosts() {
    std::lock_guard lock(mutex_);
    return hosts_;
  }
  bool onItsQueue() const { return onItsQueue_; }

 private:
  std::shared_ptr<rt::Queue> queue_;
  std::string tag_;
  std::mutex mutex_;
  std::vector<std::string> hosts_;
  std::atomic<bool> onItsQueue_{true};
};

// A listener that keeps the default bodies.
class Quiet : public ModuleListener {};

TEST(MulticastDelegateTest, InvokeFansOutToEachListenerOnItsQueue) {
  auto serial = rt::SerialQueue::create("SVMessageModule");
  auto onMain = std::make_shared<Recorder>(rt::mainQueue());
  auto onSerial = std::make_shared<Recorder>(serial);
  auto quiet = std::make_shared<Quiet>();
  rt::MulticastDelegate<ModuleListener> listeners;
  listeners.add(onMain, rt::mainQueue());
  listeners.add(onSerial, serial);
  listeners.add(quiet, serial);
  EXPECT_EQ(listeners.count(), 3u);

  listeners.invoke([](ModuleListener& l) { l.moduleDidConnect("im.example:5070"); });
  // An empty block run synchronously on the serial queue finishes only after the blocks queued
  // before it, so the hosts can be read without a race.
  serial->sync([] {});
  EXPECT_EQ(onSerial->hosts(), std::vector<std::string>{"im.example:5070"});
  EXPECT_TRUE(onMain->hosts().empty());  // not until the main queue runs
  rt::RunLoop::main().drain();
  EXPECT_EQ(onMain->hosts(), std::vector<std::string>{"im.example:5070"});
  EXPECT_TRUE(onMain->onItsQueue());
  EXPECT_TRUE(onSerial->onItsQueue());
}

TEST(MulticastDelegateTest, DeadAndRemovedListenersAreSkipped) {
  auto kept = std::make_shared<Recorder>(rt::mainQueue());
  auto removed = std::make_shared<Recorder>(rt::mainQueue());
  auto dying = std::make_shared<Recorder>(rt::mainQueue());
  std::weak_ptr<Recorder> dyingWatch = dying;
  rt::MulticastDelegate<ModuleListener> listeners;
  listeners.add(kept, rt::mainQueue());
  listeners.add(removed, rt::mainQueue());
  listeners.add(dying, rt::mainQueue());

  listeners.invoke([](ModuleListener& l) { l.moduleDidConnect("a"); });  // queued for all three
  // Removal and release both happen after the calls were queued but before the main queue runs, so
  // liveness and membership have to be checked at delivery, not only when queueing.
  listeners.remove(removed.get());
  dying.reset();
  EXPECT_TRUE(dyingWatch.expired());  // the list held it weakly
  EXPECT_EQ(listeners.count(), 1u);
  rt::RunLoop::main().drain();
  EXPECT_EQ(kept->hosts(), std::vector<std::string>{"a"});
  EXPECT_TRUE(removed->hosts().empty());

  listeners.removeAll();
  listeners.invoke([](ModuleListener& l) { l.moduleDidConnect("b"); });
  // A drain result of 0 shows that invoking an emptied list left nothing on the main queue.
  EXPECT_EQ(rt::RunLoop::main().drain(), 0u);
}

TEST(MulticastDelegateTest, ChainPassesTheValueThroughEachListenerInOrderOnItsQueue) {
  auto serial = rt::SerialQueue::create("svStream.willSendPacket");
  auto first = std::make_shared<Recorder>(serial, "+session");
  auto second = std::make_shared<Recorder>(rt::mainQueue(), "+stamp");
  rt::MulticastDelegate<ModuleListener> listeners;
  listeners.add(first, serial);
  listeners.add(second, rt::mainQueue());
  auto step = [](ModuleListener& l, std::string& packet) { return l.willSendPacket(packet); };

  std::string packet = "5000";
  // The first listener turns "5000" into "5000+session" on the serial queue, then the second adds
  // "+stamp" on main. The order of the suffixes proves the order of the calls.
  EXPECT_TRUE(listeners.chain(packet, step));
  EXPECT_EQ(packet, "5000+session+stamp");
  EXPECT_TRUE(first->onItsQueue());
  EXPECT_TRUE(second->onItsQueue());  // the caller is on main: run inline

  // A listener that drops the packet ends the chain.
  auto dropper = std::make_shared<Recorder>(serial, "drop");
  // Had the chain gone on past the dropper, this tag would show up in the packet.
  auto after = std::make_shared<Recorder>(serial, "+never");
  rt::MulticastDelegate<ModuleListener> dropping;
  dropping.add(dropper, serial);
  dropping.add(after, serial);
  std::string dropped = "5000";
  EXPECT_FALSE(dropping.chain(dropped, step));
  EXPECT_EQ(dropped, "5000");

  // Without listeners the value passes unchanged.
  rt::MulticastDelegate<ModuleListener> none;
  std::string untouched = "1";
  EXPECT_TRUE(none.chain(untouched, step));
  EXPECT_EQ(untouched, "1");
}

}  // namespace
