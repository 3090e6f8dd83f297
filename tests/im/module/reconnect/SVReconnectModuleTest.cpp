#include "im/module/reconnect/SVReconnectModule.h"

#include <gtest/gtest.h>

#include <atomic>

#include "im/core/tcp/SVCoreStream.h"
#include "im/module/reconnect/ReconnectModuleDelegate.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/im/core/SocketTestSupport.h"

namespace {

using net::NetworkStatus;
using net::Reachability;

// Hears "accidental" and, when it takes part in the decision, "asked".
class ReconnectListener : public ReconnectModuleDelegate {
 public:
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status&) override { log.add("down"); }
  void svReconnectDidDetectAccidentalDisconnect(const std::shared_ptr<SVReconnectModule>&, uint32_t) override {
    log.add("accidental");
  }
  bool respondsToShouldAttemptAutoReconnect() const override { return decides; }
  bool svReconnectShouldAttemptAutoReconnect(const std::shared_ptr<SVReconnectModule>&, uint32_t) override {
    log.add("asked");
    return !veto;
  }
  bool decides = false;
  std::atomic<bool> veto = false;
  EventLog log;
};

// Timing on the manual clock; the stream's attempts are counted as the
// stream's "willConnect" events.
class SVReconnectModuleTest : public ImBackendFixture {
 protected:
  void SetUp() override {
    ImBackendFixture::SetUp();
    rt::Clock::shared().setManual(true);
    Reachability::setStatusOverride(NetworkStatus::ReachableViaWiFi);
    stream_->addDelegate(streamLog_, listenerQueue_);
    stream_->setAuthenticate(credentials());
    module_->addDelegate(listener_, listenerQueue_);
    ASSERT_TRUE(module_->activate(stream_));
    ASSERT_TRUE(stream_->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
    ASSERT_TRUE(streamLog_->log.waitFor("auth"));
  }
  void TearDown() override {
    module_->stop();
    stream_->disconnect();
    Reachability::setStatusOverride(std::nullopt);
  }

  size_t attempts() const { return streamLog_->log.count("willConnect"); }
  // Advances the clock once the module queue has taken what was asked of it,
  // then lets it take what fell due.
  void advance(double seconds) {
    static_cast<void>(module_->reconnectDelay());  // what was asked of the module is done
    rt::Clock::shared().advance(rt::seconds(seconds));
    static_cast<void>(module_->reconnectDelay());
  }
  // Advances by the attempt interval until the condition holds (bounded, real time).
  bool advanceUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      advance(SVReconnectModule::kDefaultReconnectTimerInterval);
      listenerQueue_->sync([] {});
    }
    return true;
  }
  bool waitForAttempts(size_t n) { return streamLog_->log.waitForTimes("willConnect", n); }
  bool waitForAuthentications(size_t n) { return streamLog_->log.waitForTimes("auth", n); }
  bool waitForAccidents(size_t n) { return listener_->log.waitForTimes("accidental", n); }
  // Cuts the stream from the server's side and waits until the module knows.
  void cut() {
    const size_t before = listener_->log.count("accidental");
    backend_->imServer().closeAll();
    ASSERT_TRUE(waitForAccidents(before + 1));
  }

  std::shared_ptr<SVCoreStream> stream_ = SVCoreStream::create();
  std::shared_ptr<SVReconnectModule> module_ = SVReconnectModule::create();
  std::shared_ptr<ReconnectListener> listener_ = std::make_shared<ReconnectListener>();
  std::shared_ptr<SocketRecorder> streamLog_ = std::make_shared<SocketRecorder>();
};

// The first attempt comes 2 seconds after the drop, then one every 20 seconds
// while attempts fail; once the stream is back, none follow.
TEST_F(SVReconnectModuleTest, ACutStreamIsReconnectedAfterTwoThenEveryTwentySeconds) {
  backend_->imServer().setFaults(imFaults([](auto& f) { f.refuseConnections = true; }));
  cut();
  EXPECT_EQ(attempts(), 1u);
  advance(1.9);
  EXPECT_EQ(attempts(), 1u);
  advance(0.1);
  ASSERT_TRUE(waitForAttempts(2));
  ASSERT_TRUE(waitForAccidents(2));
  advance(19.9);
  EXPECT_EQ(attempts(), 2u);
  advance(0.1);
  ASSERT_TRUE(waitForAttempts(3));
  ASSERT_TRUE(waitForAccidents(3));

  backend_->imServer().setFaults({});
  advance(20);
  ASSERT_TRUE(waitForAuthentications(2));
  advance(60);
  EXPECT_EQ(attempts(), 4u);
  EXPECT_EQ(stream_->state(), SVSocket::kStateReady);
}

// A connection cut while an attempt authenticates counts as a failed attempt:
// the next one follows on the timer.
TEST_F(SVReconnectModuleTest, ACutDuringTheAttemptLeadsToTheNextAttempt) {
  backend_->imServer().setFaults(imFaults([](auto& f) { f.cutAtCommand = wire::value(wire::CommandId::SessionCheck); }));
  cut();
  advance(2);
  ASSERT_TRUE(waitForAttempts(2));
  ASSERT_TRUE(waitForAccidents(2));
  backend_->imServer().setFaults({});
  advance(20);
  ASSERT_TRUE(waitForAuthentications(2));
}

// A disconnect somebody asked for (a logout) is not undone.
TEST_F(SVReconnectModuleTest, AToldDisconnectStopsTheAttempts) {
  stream_->disconnect();
  ASSERT_TRUE(streamLog_->log.waitFor("end:ok"));
  advance(2);
  advance(60);
  Reachability::setStatusOverride(NetworkStatus::NotReachable);
  advance(1);
  EXPECT_EQ(attempts(), 1u);
  EXPECT_EQ(listener_->log.count("accidental"), 0u);
}

// A change of reachability tries at once, without waiting for the timer; the
// flags themselves never hold an attempt back.
TEST_F(SVReconnectModuleTest, AReachabilityChangeTriesAtOnce) {
  cut();
  Reachability::setStatusOverride(NetworkStatus::NotReachable);
  ASSERT_TRUE(waitForAttempts(2));
  ASSERT_TRUE(waitForAuthentications(2));
}

// A listener that answers NO holds every attempt back while the timer keeps
// asking. The question is answered off the module queue, so the clock moves
// on a tick at a time until the answer has come back.
TEST_F(SVReconnectModuleTest, AListenerCanVetoEachAttempt) {
  listener_->decides = true;
  listener_->veto = true;
  cut();
  advance(2);
  ASSERT_TRUE(listener_->log.waitFor("asked"));
  ASSERT_TRUE(advanceUntil([&] { return listener_->log.count("asked") >= 3; }));
  EXPECT_EQ(attempts(), 1u);
  listener_->veto = false;
  ASSERT_TRUE(advanceUntil([&] { return streamLog_->log.count("auth") == 2; }));
}

// With automatic reconnection off, only a manual start retries.
TEST_F(SVReconnectModuleTest, ManualStartRetriesWithAutoReconnectOff) {
  module_->setAutoReconnect(false);
  EXPECT_FALSE(module_->autoReconnect());
  backend_->imServer().closeAll();
  ASSERT_TRUE(streamLog_->log.waitForPrefix("end:"));
  advance(30);
  EXPECT_EQ(attempts(), 1u);
  EXPECT_EQ(listener_->log.count("accidental"), 0u);
  module_->manualStart();
  advance(2);
  ASSERT_TRUE(waitForAuthentications(2));
}

}  // namespace
