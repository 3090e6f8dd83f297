/*
 * Runs Reachability against an HTTP backend on this machine and checks where its answer comes
 * from: a real connection, a cached earlier answer or an override. The fixture puts the shared
 * clock in manual mode, so cached answers age and polls fall due only when a test advances it.
 * Change reports arrive through the main run loop, so a test has to pump or drain that loop before
 * it looks at what was recorded.
 */
#include "platform/net/reachability/Reachability.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "tools/backend/http/HttpBackend.h"

namespace {

using net::NetworkStatus;
using net::Reachability;
// Limit handed to every pumpUntil wait. The tests assert the result, so a report that does not
// come fails the test instead of hanging it.
constexpr std::chrono::milliseconds kReachabilityBound{10000};

class ReachabilityTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so the tests can use server and port
  // without checking them.
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    auto started = backend::HttpBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    server = std::move(started.value());
    port = static_cast<std::uint16_t>(server->endpoints().apiPort);
    rt::NotificationCenter::defaultCenter().addObserver(
        this, net::kReachabilityChangedNotification, nullptr,
        [this](const rt::Notification& n) { notified.push_back(n.object.get()); });
  }
  // The observer's lambda captures this, so it must be gone before the fixture is destroyed.
  void TearDown() override { rt::NotificationCenter::defaultCenter().removeObserver(this); }

  static bool pumpUntil(const std::function<bool()>& done) { return rt::RunLoop::main().runUntil(done, kReachabilityBound); }

  std::unique_ptr<backend::HttpBackend> server;
  std::uint16_t port = 0;
  // Senders in order of arrival, kept only to compare addresses; they are not owned and never
  // dereferenced here.
  std::vector<const rt::Object*> notified;
};

TEST_F(ReachabilityTest, AnswerFollowsWhetherTheHostAcceptsConnections) {
  auto reachability = Reachability::reachabilityWithHostName("127.0.0.1", port);
  EXPECT_EQ(reachability->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(reachability->reachabilityFlags(), Reachability::kFlagReachable | Reachability::kFlagIsLocalAddress);

  server->stop();
  // The server is already stopped, but the clock has not moved since the first answer, so that one
  // is given again.
  EXPECT_EQ(reachability->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi) << "the answer is cached";
  // Advancing by exactly kCacheTime is enough: an answer of that age is no longer used.
  rt::Clock::shared().advance(Reachability::kCacheTime);
  EXPECT_EQ(reachability->currentReachabilityStatus(), NetworkStatus::NotReachable);
}

TEST_F(ReachabilityTest, OverridesWinOverTheRealAnswer) {
  auto host = Reachability::reachabilityWithHostName("127.0.0.1", port);
  // Reaches the same server under another name, which shows that a host override goes by the name
  // given and not by the machine behind it.
  auto other = Reachability::reachabilityWithHostName("localhost", port);
  struct Step {
    std::optional<NetworkStatus> everyHost;
    std::optional<NetworkStatus> thisHost;
    NetworkStatus hostAnswer;
    NetworkStatus otherAnswer;
  };
  const Step steps[] = {
      {std::nullopt, NetworkStatus::NotReachable, NetworkStatus::NotReachable, NetworkStatus::ReachableViaWiFi},
      {NetworkStatus::ReachableViaWWAN, NetworkStatus::NotReachable, NetworkStatus::NotReachable,
       NetworkStatus::ReachableViaWWAN},
      {NetworkStatus::NotReachable, std::nullopt, NetworkStatus::NotReachable, NetworkStatus::NotReachable},
      {std::nullopt, std::nullopt, NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWiFi},
  };
  for (const auto& step : steps) {
    Reachability::setStatusOverride(step.everyHost);
    Reachability::setStatusOverride("127.0.0.1", step.thisHost);
    EXPECT_EQ(host->currentReachabilityStatus(), step.hostAnswer);
    EXPECT_EQ(other->currentReachabilityStatus(), step.otherAnswer);
  }
  Reachability::setStatusOverride(NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(host->reachabilityFlags() & Reachability::kFlagIsWWAN, Reachability::kFlagIsWWAN);
  // This object is made without a host name, yet it follows the override for all hosts.
  EXPECT_EQ(Reachability::reachabilityForInternetConnection()->currentReachabilityStatus(),
            NetworkStatus::ReachableViaWWAN);
}

TEST_F(ReachabilityTest, NotifierReportsEachChangeOfTheOverride) {
  auto reachability = Reachability::reachabilityWithHostName("127.0.0.1", port);
  std::vector<std::uint32_t> changes;
  reachability->setChangedBlock([&](Reachability&, std::uint32_t flags) {
    EXPECT_TRUE(rt::isMainThread());
    changes.push_back(flags);
  });
  ASSERT_TRUE(reachability->startNotifier());

  Reachability::setStatusOverride("127.0.0.1", NetworkStatus::NotReachable);
  ASSERT_TRUE(pumpUntil([&] { return changes.size() == 1; }));
  Reachability::setStatusOverride("127.0.0.1", NetworkStatus::NotReachable);  // no change
  Reachability::setStatusOverride("127.0.0.1", std::nullopt);
  ASSERT_TRUE(pumpUntil([&] { return changes.size() == 2; }));
  // Gives a surplus report, such as one for the repeated override, the chance to arrive before the
  // lists are compared.
  rt::RunLoop::main().drain();

  // Flags of 0 stand for NotReachable; the second entry is the real answer again, since the server
  // is still running.
  EXPECT_EQ(changes, (std::vector<std::uint32_t>{0, Reachability::kFlagReachable | Reachability::kFlagIsLocalAddress}));
  EXPECT_EQ(notified, (std::vector<const rt::Object*>{reachability.get(), reachability.get()}));
}

TEST_F(ReachabilityTest, NotifierPollsOnTheClockAndSeesTheHostGo) {
  auto reachability = Reachability::reachabilityWithHostName("127.0.0.1", port);
  ASSERT_TRUE(reachability->startNotifier());
  server->stop();
  rt::Clock::shared().advance(Reachability::kPollInterval);
  ASSERT_TRUE(pumpUntil([&] { return notified.size() == 1; }));
  EXPECT_EQ(reachability->currentReachabilityStatus(), NetworkStatus::NotReachable);

  reachability->stopNotifier();
  // Changes the answer once the notifier is stopped: a direct question must see the override, but
  // no second notification may follow.
  Reachability::setStatusOverride(NetworkStatus::ReachableViaWiFi);
  rt::Clock::shared().advance(Reachability::kPollInterval);
  EXPECT_EQ(reachability->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);
  Reachability::setStatusOverride(std::nullopt);
  rt::RunLoop::main().drain();
  EXPECT_EQ(notified.size(), 1u) << "a stopped notifier still reported";
}

}  // namespace
