/*
 * Decides when a dropped stream is connected again and runs each attempt. A disconnect sets up a
 * repeating timer and reachability monitoring; both lead to
 * maybeAttemptReconnectWithReachabilityFlags, which checks the policy and the stream's state, has
 * a global worker question the listeners, and hands their answer to finishQuery on the module
 * queue, where the connect is issued. The bits in flags_ carry the policy between these steps and
 * are touched only on the module queue. Timer and monitor live until linkIsBack or stopOnQueue
 * removes them, so failed attempts in between keep the same rhythm.
 */
#include "im/module/reconnect/SVReconnectModule.h"

#include <atomic>

#include "im/core/tcp/SVSocket.h"
#include "im/module/reconnect/ReconnectModuleDelegate.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/log/Log.h"

std::shared_ptr<SVReconnectModule> SVReconnectModule::create(std::shared_ptr<rt::Queue> queue) {
  auto module = std::make_shared<SVReconnectModule>();
  module->initWithDispatchQueue(std::move(queue));
  return module;
}

void SVReconnectModule::initWithDispatchQueue(std::shared_ptr<rt::Queue> queue) {
  SVCoreModule::initWithDispatchQueue(std::move(queue));
  flags_ = kShouldReconnect;
  config_ = kAutoReconnect;
  reconnectDelay_ = kDefaultReconnectDelay;
  reconnectTimerInterval_ = kDefaultReconnectTimerInterval;
  previousReachabilityFlags_ = kNoPreviousFlags;
}

std::shared_ptr<SVReconnectModule> SVReconnectModule::selfReconnect() {
  return std::static_pointer_cast<SVReconnectModule>(self());
}

// Settings.

bool SVReconnectModule::autoReconnect() {
  bool value = false;
  // Capturing the local by reference works only because this call waits for the block to finish.
  onModuleQueueAndWait([&] { value = (config_ & kAutoReconnect) != 0; });
  return value;
}
void SVReconnectModule::setAutoReconnect(bool flag) {
  // Switching off does not remove a running timer; its fires are turned away by the policy check
  // in maybeAttemptReconnectWithReachabilityFlags, unless the module was started manually.
  onModuleQueue([m = selfReconnect(), flag] { m->config_ = flag ? (m->config_ | kAutoReconnect) : (m->config_ & ~kAutoReconnect); });
}
double SVReconnectModule::reconnectDelay() {
  double value = 0;
  onModuleQueueAndWait([&] { value = reconnectDelay_; });
  return value;
}
void SVReconnectModule::setReconnectDelay(double seconds) {
  // A timer already running keeps its schedule; the new value counts from the next
  // setupReconnectTimer that creates one. The same holds for the interval.
  onModuleQueue([m = selfReconnect(), seconds] { m->reconnectDelay_ = seconds; });
}
double SVReconnectModule::reconnectTimerInterval() {
  double value = 0;
  onModuleQueueAndWait([&] { value = reconnectTimerInterval_; });
  return value;
}
void SVReconnectModule::setReconnectTimerInterval(double seconds) {
  onModuleQueue([m = selfReconnect(), seconds] { m->reconnectTimerInterval_ = seconds; });
}

// Starting and stopping.

void SVReconnectModule::manualStart() {
  // The manual bit lets attempts through even with auto-reconnect off or after stop(). It stays
  // set until the link is back or the module is stopped, so a second call in between does nothing.
  // The first attempt still waits for the timer or a reachability change.
  onModuleQueue([m = selfReconnect()] {
    if (!m->svSocket_ || m->svSocket_->state() != SVSocket::kStateDisconnected || m->manuallyStarted()) return;
    m->setManuallyStarted(true);
    m->setupReconnectTimer();
    m->setupNetworkMonitoring();
  });
}

void SVReconnectModule::stop() {
  onModuleQueue([m = selfReconnect()] { m->stopOnQueue(); });
}

void SVReconnectModule::stopOnQueue() {
  // Clearing every bit withdraws both grounds for an attempt, the automatic and the manual one.
  // The new ticket number makes a short retry that is still pending expire.
  flags_ = 0;
  ++reconnectTicket_;
  teardownReconnectTimer();
  teardownNetworkMonitoring();
}

// Stream events.

void SVReconnectModule::svSocketSocketDidConnect(const Socket& socket, const std::string& /*hostName*/) {
  moduleQueue()->assertCurrent("SVReconnectModule::svSocketSocketDidConnect");
  // Set before the session check is considered, so that a stream cut during the check is still
  // retried, even if stop() had cleared the bit earlier.
  setShouldReconnect(true);
  // A stream that still has its session check to pass is not back yet: a
  // refused or garbled check ends it like a cut, and the attempts go on at
  // their pace instead of starting over 2 seconds after each.
  if (socket && socket->isNeedAuthenticate()) return;
  linkIsBack();
}

void SVReconnectModule::svSocketDidAuthenticate(const Socket& /*socket*/, const Packet& /*packet*/) {
  moduleQueue()->assertCurrent("SVReconnectModule::svSocketDidAuthenticate");
  setShouldReconnect(true);
  linkIsBack();
}

// Removing the timer matters for the next drop: setupReconnectTimer keeps an existing one, so a
// leftover would continue its long interval instead of starting with the short delay.
void SVReconnectModule::linkIsBack() {
  setMultipleReachabilityChanges(false);
  setManuallyStarted(false);
  ++reconnectTicket_;
  teardownReconnectTimer();
  teardownNetworkMonitoring();
}

// Runs without queueing, so a disconnect event that follows finds kShouldReconnect clear and sets
// up nothing.
void SVReconnectModule::svSocketWasToldToDisconnect(const Socket& /*socket*/) { stopOnQueue(); }

void SVReconnectModule::svSocketDidDisconnect(const Socket& /*socket*/, const rt::Status& error) {
  moduleQueue()->assertCurrent("SVReconnectModule::svSocketDidDisconnect");
  rt::Log::info("SVReconnectModule: stream ended: {}", error.ok() ? std::string("(null)") : error.toString());
  if ((config_ & kAutoReconnect) != 0 && shouldReconnect()) {
    // After a failed attempt both calls find their object in place and return, which preserves the
    // timer's pace. Monitoring has to be set up before currentFlags, which has nothing to read
    // without it.
    setupReconnectTimer();
    setupNetworkMonitoring();
    uint32_t flags = 0;
    if (!currentFlags(flags)) flags = 0;
    auto m = selfReconnect();
    notifyListeners<ReconnectModuleDelegate>(
        [m, flags](ReconnectModuleDelegate& d) { d.svReconnectDidDetectAccidentalDisconnect(m, flags); });
  }
  // Reachability changed while no attempt was permitted, so one extra try follows after 0.1
  // seconds instead of waiting for the timer. If this disconnect takes ticket 5 and the link comes
  // back, the counter moves to 6 and the late fire does nothing.
  if (multipleReachabilityChanges()) {
    const int32_t ticket = ++reconnectTicket_;
    std::weak_ptr<SVReconnectModule> weak = selfReconnect();
    rt::Timer::create(rt::seconds(kMultipleChangesRetryDelay), false, moduleQueue(), [weak, ticket] {
      if (auto m = weak.lock()) m->maybeAttemptReconnectWithTicket(ticket);
    });
  }
}

// Timer and monitoring.

void SVReconnectModule::setupReconnectTimer() {
  // Either value may stand in for the other when it is not positive. Delay 2 and interval 20 fire
  // at 2, 22 and 42 seconds; delay 0 and interval 20 at 20 and 40; delay 2 and interval 0 at 2, 4
  // and 6. With neither positive there is no timer, and reachability changes must trigger the
  // attempts.
  if (reconnectTimer_ || (reconnectDelay_ <= 0 && reconnectTimerInterval_ <= 0)) return;
  const double interval = reconnectTimerInterval_ > 0 ? reconnectTimerInterval_ : reconnectDelay_;
  const double first = reconnectDelay_ > 0 ? reconnectDelay_ : reconnectTimerInterval_;
  // The module owns the timer, so a strong capture in its block would keep both alive for good.
  std::weak_ptr<SVReconnectModule> weak = selfReconnect();
  reconnectTimer_ = rt::Timer::create(rt::seconds(interval), true, moduleQueue(), [weak] {
    if (auto m = weak.lock()) m->maybeAttemptReconnect();
  });
  reconnectTimer_->setFireDate(rt::Clock::shared().now() + rt::seconds(first));
}

void SVReconnectModule::teardownReconnectTimer() {
  if (!reconnectTimer_) return;
  reconnectTimer_->invalidate();
  reconnectTimer_.reset();
}

void SVReconnectModule::setupNetworkMonitoring() {
  if (reachability_) return;
  std::string host = svSocket_ ? svSocket_->hostName() : std::string();
  // The stream's port is used only together with its own host name; the fallback host goes with
  // port 80.
  const uint16_t port = svSocket_ && !host.empty() ? svSocket_->hostPort() : 80;
  if (host.empty()) host = kFallbackReachabilityHost;
  reachability_ = net::Reachability::reachabilityWithHostName(host, port);
  std::weak_ptr<SVReconnectModule> weak = selfReconnect();
  reachability_->setChangedBlock(
      [weak](net::Reachability&, uint32_t flags) {
        if (auto m = weak.lock()) m->maybeAttemptReconnectWithReachabilityFlags(flags);
      },
      moduleQueue());
  reachability_->startNotifier();
}

void SVReconnectModule::teardownNetworkMonitoring() {
  if (!reachability_) return;
  reachability_->stopNotifier();
  reachability_->setChangedBlock(nullptr);
  reachability_.reset();
}

bool SVReconnectModule::currentFlags(uint32_t& flags) {
  // Leaves flags untouched on false, so callers must initialise them. maybeAttemptReconnect drops
  // the attempt in that case.
  if (!reachability_) return false;
  flags = reachability_->reachabilityFlags();
  return true;
}

// Attempts.

void SVReconnectModule::maybeAttemptReconnect() {
  uint32_t flags = 0;
  if (currentFlags(flags)) maybeAttemptReconnectWithReachabilityFlags(flags);
}

void SVReconnectModule::maybeAttemptReconnectWithTicket(int32_t ticket) {
  if (ticket == reconnectTicket_) maybeAttemptReconnect();
}

void SVReconnectModule::maybeAttemptReconnectWithReachabilityFlags(uint32_t reachabilityFlags) {
  if (!moduleQueue()->isCurrent()) {
    moduleQueue()->async([m = selfReconnect(), reachabilityFlags] {
      m->maybeAttemptReconnectWithReachabilityFlags(reachabilityFlags);
    });
    return;
  }
  // When attempts are not permitted, a change is only noted for the next disconnect. It is
  // measured against the flags of the last attempt the listeners allowed.
  if (!manuallyStarted() && !((config_ & kAutoReconnect) != 0 && shouldReconnect())) {
    if (reachabilityFlags != previousReachabilityFlags_) setMultipleReachabilityChanges(true);
    return;
  }
  // The timer keeps firing while a connect is in progress; those fires end here.
  if (!svSocket_ || svSocket_->state() != SVSocket::kStateDisconnected) return;
  if (queryingDelegates()) return;
  // Held until finishQuery, so timer fires and reachability changes arriving meanwhile do not
  // question the listeners twice.
  setQueryingDelegates(true);
  // The listeners answer on their own queues; a global worker waits for them
  // so that the module queue never does.
  rt::globalQueue()->async([m = selfReconnect(), reachabilityFlags] {
    // One veto decides: the value only goes from true to false. Listeners of another protocol, or
    // that do not respond to the question, leave it alone.
    bool allowed = true;
    int dummy = 0;
    m->listeners().chain<int>(dummy, [&](SVCoreModuleDelegate& listener, int&) {
      auto* d = dynamic_cast<ReconnectModuleDelegate*>(&listener);
      if (d && d->respondsToShouldAttemptAutoReconnect() && !d->svReconnectShouldAttemptAutoReconnect(m, reachabilityFlags))
        allowed = false;
      return true;
    });
    m->moduleQueue()->async([m, reachabilityFlags, allowed] { m->finishQuery(reachabilityFlags, allowed); });
  });
}

void SVReconnectModule::finishQuery(uint32_t reachabilityFlags, bool allowed) {
  // Must come first, since the maybeAttemptReconnect below would otherwise be turned away as a
  // query in progress.
  setQueryingDelegates(false);
  if (allowed) {
    setMultipleReachabilityChanges(false);
    previousReachabilityFlags_ = reachabilityFlags;
    if (svSocket_) {
      rt::Status ignored;
      // The immediate status is not needed here, because the repeating timer brings the next try.
      static_cast<void>(svSocket_->connectWithTimeout(kReconnectConnectTimeout, &ignored));
    }
    return;
  }
  // After a veto the flags are forgotten, so that the next report counts as a change. Clearing the
  // bit before asking again keeps repeated vetoes from looping.
  previousReachabilityFlags_ = kNoPreviousFlags;
  if (multipleReachabilityChanges()) {
    setMultipleReachabilityChanges(false);
    maybeAttemptReconnect();
  }
}
