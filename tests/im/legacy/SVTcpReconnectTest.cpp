#include "im/legacy/SVTcpReconnect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "im/legacy/SVTcpChannel.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "tests/im/legacy/LegacyTestSupport.h"

namespace {

using namespace std::chrono_literals;

// A channel that says it is disconnected, which an SVTcpChannel never does,
// so that the reconnect module's attempts can be seen.
class DisconnectedChannel : public SVTcpChannel {
 public:
  bool isDisconnected() override { return true; }
};

// Hears "ask" for every attempt it is asked about and vetoes while `veto` is set.
class LegacyReconnectListener : public SVTcpReconnectDelegate {
 public:
  bool svTcpReconnectShouldAttemptAutoReconnect(const std::shared_ptr<SVTcpReconnect>&, uint32_t) override {
    log.add("ask");
    return !veto;
  }
  std::atomic<bool> veto{false};
  EventLog log;
};

class SVTcpReconnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    // No real probe of the watched host.
    net::Reachability::setStatusOverride(net::NetworkStatus::ReachableViaWiFi);
  }
  void TearDown() override { net::Reachability::setStatusOverride(std::nullopt); }

  template <typename T>
  std::shared_ptr<T> channel() {
    auto channel = makeTcpChannel<T>();
    channel->setHostName("127.0.0.1");
    channel->setHostPort(server_.port());
    // The module first: once the recorder hears of an event, the module's
    // call for it is already queued.
    EXPECT_TRUE(reconnect_->activate(channel));
    channel->addDelegate(recorder_, listenerQueue_);
    return channel;
  }
  // Runs what is queued on the module queue, then on the listener queue.
  void settle() {
    reconnect_->moduleQueue()->sync([] {});
    listenerQueue_->sync([] {});
  }
  void advance(rt::Clock::Duration by) {
    rt::Clock::shared().advance(by);
    settle();
  }
  // The channel's own reports, as the module hears them on its queue.
  void reportDisconnect(const std::shared_ptr<SVTcpChannel>& channel) {
    reconnect_->moduleQueue()->sync([&] { reconnect_->svTcpChannelDidDisconnect(channel, rt::Status::OK()); });
  }
  // Waits until the delegate query started on the module queue has come back there.
  void waitForQuery() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      bool querying = true;
      reconnect_->moduleQueue()->sync([&] { querying = reconnect_->queryingDelegates(); });
      if (!querying) return;
      std::this_thread::yield();
    }
    FAIL() << "the delegate query did not end";
  }

  RawServer server_;
  std::shared_ptr<SVTcpReconnect> reconnect_ = SVTcpModule::create<SVTcpReconnect>();
  std::shared_ptr<LegacyReconnectListener> listener_ = std::make_shared<LegacyReconnectListener>();
  std::shared_ptr<ChannelRecorder> recorder_ = std::make_shared<ChannelRecorder>();
  std::shared_ptr<rt::Queue> listenerQueue_ = rt::SerialQueue::create("test.reconnectListener");
};

// A connection lost by accident is retried 2 s later and then every 10 s; the
// delegates may veto an attempt, and a successful connect ends the retries.
TEST_F(SVTcpReconnectTest, AccidentalDisconnectIsRetriedOnTheTimerUntilConnected) {
  reconnect_->addDelegate(listener_, listenerQueue_);
  auto channel = this->channel<DisconnectedChannel>();
  ASSERT_TRUE(channel->connectWithTimeout(10));
  ASSERT_TRUE(recorder_->log.waitFor("connect"));
  settle();
  EXPECT_FALSE(reconnect_->hasReconnectTimer());

  ASSERT_EQ(server_.acceptedCount(1), 1u);  // so that there is something to close
  server_.closeAll();
  ASSERT_TRUE(recorder_->log.waitForPrefix("disconnect:"));
  settle();
  EXPECT_TRUE(reconnect_->hasReconnectTimer());

  listener_->veto = true;
  advance(1900ms);
  EXPECT_EQ(listener_->log.count("ask"), 0u);
  advance(100ms);
  ASSERT_TRUE(listener_->log.waitFor("ask"));
  waitForQuery();
  EXPECT_EQ(server_.acceptedCount(1), 1u);  // vetoed

  listener_->veto = false;
  advance(9900ms);
  EXPECT_EQ(listener_->log.count("ask"), 1u);
  advance(100ms);
  ASSERT_TRUE(listener_->log.waitForTimes("ask", 2));
  ASSERT_TRUE(recorder_->log.waitForTimes("connect", 2));
  EXPECT_EQ(server_.acceptedCount(2), 2u);
  settle();
  EXPECT_FALSE(reconnect_->hasReconnectTimer());
  EXPECT_TRUE(reconnect_->shouldReconnect());
  advance(30s);
  EXPECT_EQ(listener_->log.count("ask"), 2u);
}

// A reachability change while the retries run triggers an attempt at once.
TEST_F(SVTcpReconnectTest, ReachabilityChangeAttemptsAtOnce) {
  reconnect_->addDelegate(listener_, listenerQueue_);
  auto channel = this->channel<DisconnectedChannel>();
  reportDisconnect(channel);
  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  ASSERT_TRUE(listener_->log.waitFor("ask"));
  ASSERT_TRUE(recorder_->log.waitFor("connect"));  // the flags are not consulted
}

// A connection told to close stops the module: no timer, no attempt.
TEST_F(SVTcpReconnectTest, ToldToDisconnectStopsRetrying) {
  reconnect_->addDelegate(listener_, listenerQueue_);
  auto channel = this->channel<DisconnectedChannel>();
  ASSERT_TRUE(channel->connectWithTimeout(10));
  ASSERT_TRUE(recorder_->log.waitFor("connect"));
  channel->toldToDisconnedt();
  ASSERT_TRUE(recorder_->log.waitForPrefix("disconnect:"));
  settle();
  EXPECT_FALSE(reconnect_->shouldReconnect());
  EXPECT_FALSE(reconnect_->hasReconnectTimer());
  advance(30s);
  EXPECT_EQ(listener_->log.count("ask"), 0u);
  EXPECT_EQ(server_.acceptedCount(1), 1u);
}

// After a disconnect amid reachability changes an attempt follows 100 ms
// later, unless a connect or a stop has moved the ticket on meanwhile.
TEST_F(SVTcpReconnectTest, DelayedAttemptRunsOnlyWithTheCurrentTicket) {
  struct Case {
    const char* between;
    size_t asks;
  };
  // Vetoed with changes noted, the attempt is made once more.
  for (const Case& c : {Case{"nothing", 2}, Case{"connect", 0}, Case{"stop", 0}}) {
    SCOPED_TRACE(c.between);
    reconnect_ = SVTcpModule::create<SVTcpReconnect>();
    listener_ = std::make_shared<LegacyReconnectListener>();
    listener_->veto = true;
    reconnect_->addDelegate(listener_, listenerQueue_);
    auto channel = this->channel<DisconnectedChannel>();
    reconnect_->setReconnectDelay(5);
    reconnect_->setMultipleReachabilityChanges(true);
    reportDisconnect(channel);
    const int32_t ticket = reconnect_->reconnectTicket();
    if (std::string(c.between) == "connect") {
      reconnect_->moduleQueue()->sync([&] { reconnect_->svTcpChannelSocketDidConnect(channel, nullptr); });
    } else if (std::string(c.between) == "stop") {
      reconnect_->stop();
    }
    settle();
    EXPECT_EQ(reconnect_->reconnectTicket(), c.asks ? ticket : ticket + 1);
    advance(100ms);
    if (c.asks) {
      ASSERT_TRUE(listener_->log.waitForTimes("ask", c.asks));
      waitForQuery();
    }
    EXPECT_EQ(listener_->log.count("ask"), c.asks);
    reconnect_->stop();
    settle();
  }
}

// The channels of this stack never report themselves disconnected: the timer
// and manualStart() then never attempt, and changes are only noted.
TEST_F(SVTcpReconnectTest, RealChannelIsNeverReconnected) {
  reconnect_->addDelegate(listener_, listenerQueue_);
  auto channel = this->channel<SVTcpChannel>();
  reconnect_->manualStart();
  settle();
  EXPECT_FALSE(reconnect_->manuallyStarted());
  EXPECT_FALSE(reconnect_->hasReconnectTimer());

  reportDisconnect(channel);
  EXPECT_TRUE(reconnect_->hasReconnectTimer());
  EXPECT_FALSE(reconnect_->multipleReachabilityChanges());
  advance(2s);
  EXPECT_TRUE(reconnect_->multipleReachabilityChanges());
  advance(10s);
  EXPECT_EQ(listener_->log.count("ask"), 0u);
  EXPECT_EQ(server_.acceptedCount(), 0u);
}

// manualStart() on a disconnected channel starts the retries by itself.
TEST_F(SVTcpReconnectTest, ManualStartRetriesADisconnectedChannel) {
  reconnect_->addDelegate(listener_, listenerQueue_);
  reconnect_->setAutoReconnect(false);
  auto channel = this->channel<DisconnectedChannel>();
  reconnect_->manualStart();
  settle();
  EXPECT_TRUE(reconnect_->manuallyStarted());
  EXPECT_TRUE(reconnect_->hasReconnectTimer());
  advance(2s);
  ASSERT_TRUE(listener_->log.waitFor("ask"));
  ASSERT_TRUE(recorder_->log.waitFor("connect"));
  settle();
  EXPECT_FALSE(reconnect_->manuallyStarted());
  EXPECT_FALSE(reconnect_->hasReconnectTimer());
}

}  // namespace
