/*
 * Brings a dropped channel back by funnelling two triggers, a repeating timer and network changes,
 * into one gate that checks the flags and the channel. A passed gate asks the delegates away from
 * the module queue, then returns to it to connect or to record a veto. A disconnect arms both
 * triggers; a connection or stop() removes them. The ticket counter outdates a delayed attempt
 * that was scheduled before such an event.
 */
#include "im/legacy/SVTcpReconnect.h"

#include <chrono>

#include "im/legacy/SVTcpChannel.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"

namespace {
rt::Clock::Duration seconds(double value) {
  return std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::duration<double>(value));
}
}  // namespace

SVTcpReconnect::~SVTcpReconnect() {
  if (reconnectTimer_) reconnectTimer_->invalidate();
  if (reachability_) reachability_->stopNotifier();
}

std::shared_ptr<SVTcpReconnect> SVTcpReconnect::reconnect() {
  return std::static_pointer_cast<SVTcpReconnect>(module());
}

// Each update is one atomic operation, so threads changing different bits do not lose each other's
// change. Clearing flag 4 in 0x07 masks with 0xFB and leaves 0x03.
void SVTcpReconnect::setFlag(Flag flag, bool on) {
  if (on) {
    flags_ |= flag;
  } else {
    flags_ &= static_cast<uint8_t>(~flag);
  }
}

bool SVTcpReconnect::autoReconnect() {
  bool value = false;
  moduleQueue_->sync([&] { value = config_ & 1; });
  return value;
}

void SVTcpReconnect::setAutoReconnect(bool autoReconnect) {
  // Turning this off leaves a running timer in place; its firings are then refused by the gate
  // unless the module was started manually.
  onModuleQueue([self = reconnect(), autoReconnect] { self->config_ = autoReconnect ? 1 : 0; });
}

bool SVTcpReconnect::hasReconnectTimer() {
  bool value = false;
  moduleQueue_->sync([&] { value = reconnectTimer_ != nullptr; });
  return value;
}

void SVTcpReconnect::manualStart() {
  onModuleQueue([self = reconnect()] {
    auto channel = self->channel_.lock();
    if (!channel || !channel->isDisconnected() || self->manuallyStarted()) return;
    // This flag lets the gate pass with auto-reconnect off, and makes a second manualStart() do
    // nothing until a connection or stop() clears it.
    self->setManuallyStarted(true);
    self->setupReconnectTimer();
    self->setupNetworkMonitoring();
  });
}

void SVTcpReconnect::stop() {
  onModuleQueue([self = reconnect()] {
    // Clearing all the bits also drops shouldReconnect, so the disconnect that follows does not
    // arm the triggers again. A later connection turns it back on.
    self->flags_ = 0;
    ++self->ticket_;
    self->teardownReconnectTimer();
    self->teardownNetworkMonitoring();
  });
}

void SVTcpReconnect::svTcpChannelSocketDidConnect(const Channel&, const std::shared_ptr<net::TcpSocket>&) {
  setMultipleReachabilityChanges(false);
  setManuallyStarted(false);
  ++ticket_;
  teardownReconnectTimer();
  teardownNetworkMonitoring();
  setShouldReconnect(true);
}

void SVTcpReconnect::svTcpChannelDidDisconnect(const Channel&, const rt::Status&) {
  if ((config_ & 1) && shouldReconnect()) {
    setupReconnectTimer();
    setupNetworkMonitoring();
  }
  if (multipleReachabilityChanges()) {
    // Covers a network change noted while an attempt was not possible. If the ticket goes from 4
    // to 5 here and a connection then makes it 6, the delayed call still holds 5 and does nothing.
    const int32_t ticket = ++ticket_;
    rt::afterDelay(seconds(0.1), moduleQueue_, [weak = std::weak_ptr(reconnect()), ticket] {
      if (auto self = weak.lock()) self->maybeAttemptReconnectWithTicket(ticket);
    });
  }
}

void SVTcpReconnect::svTcpChannelWasToldToDisconnect(const Channel&) { stop(); }

void SVTcpReconnect::setupReconnectTimer() {
  // An existing timer is kept, so repeated disconnects do not restart the wait. With the defaults
  // the first firing comes after 2 s and the repeats are 10 s apart; with a delay of 0 the first
  // also waits 10 s.
  if (reconnectTimer_ || (reconnectDelay_ <= 0 && reconnectTimerInterval_ <= 0)) return;
  const double first = reconnectDelay_ > 0 ? reconnectDelay_ : reconnectTimerInterval_;
  // The platform timer has one interval; the first firing is moved to `first`.
  reconnectTimer_ = rt::Timer::create(seconds(reconnectTimerInterval_), true, moduleQueue_,
                                      rt::weakCallback(reconnect(), &SVTcpReconnect::maybeAttemptReconnect));
  reconnectTimer_->setFireDate(rt::Clock::shared().now() + seconds(first));
}

void SVTcpReconnect::teardownReconnectTimer() {
  if (reconnectTimer_) reconnectTimer_->invalidate();
  reconnectTimer_.reset();
}

void SVTcpReconnect::setupNetworkMonitoring() {
  if (reachability_) return;
  reachability_ = net::Reachability::reachabilityWithHostName(kWatchedHost);
  reachability_->setChangedBlock(
      [weak = std::weak_ptr(reconnect())](net::Reachability&, uint32_t flags) {
        // The module owns the reachability object and that object holds this block, so a strong
        // pointer here would keep both alive.
        if (auto self = weak.lock()) self->maybeAttemptReconnectWithReachabilityFlags(flags);
      },
      moduleQueue_);
  reachability_->startNotifier();
}

void SVTcpReconnect::teardownNetworkMonitoring() {
  if (!reachability_) return;
  reachability_->stopNotifier();
  reachability_->setChangedBlock(nullptr, nullptr);
  reachability_.reset();
}

void SVTcpReconnect::maybeAttemptReconnect() {
  // A timer firing brings no flags of its own, so it takes the current ones, or 0 when nothing is
  // being monitored.
  maybeAttemptReconnectWithReachabilityFlags(reachability_ ? reachability_->reachabilityFlags() : 0);
}

void SVTcpReconnect::maybeAttemptReconnectWithTicket(int32_t ticket) {
  if (ticket == ticket_) maybeAttemptReconnect();
}

void SVTcpReconnect::maybeAttemptReconnectWithReachabilityFlags(uint32_t flags) {
  if (!moduleQueue_->isCurrent()) {
    moduleQueue_->async([self = reconnect(), flags] { self->maybeAttemptReconnectWithReachabilityFlags(flags); });
    return;
  }
  if (!manuallyStarted() && !((config_ & 1) && shouldReconnect())) return;
  auto channel = channel_.lock();
  if (!channel || !channel->isDisconnected() || queryingDelegates()) {
    // An attempt cannot start now, but flags that differ from those of the last attempt are
    // remembered, so that a disconnect or a veto can trigger another try.
    if (flags != previousFlags_) setMultipleReachabilityChanges(true);
    return;
  }
  // Set before leaving the queue, so a trigger arriving during the query takes the branch above
  // instead of starting a second query.
  setQueryingDelegates(true);
  // Waiting for the answers on the module queue would block it, and a delegate calling
  // autoReconnect() would then wait on the very queue that waits for it.
  rt::globalQueue()->async([self = reconnect(), flags] {
    bool vetoed = false;
    self->delegates_.chain<bool>(vetoed, [&self, flags](SVTcpModuleDelegate& d, bool& veto) {
      if (auto* listener = dynamic_cast<TcpReconnectDelegate*>(&d)) {
        // The call stands left of the ||, so an earlier veto does not skip asking this listener,
        // and a single refusal is enough.
        veto = !listener->svTcpReconnectShouldAttemptAutoReconnect(self, flags) || veto;
      }
      return true;
    });
    self->moduleQueue_->async([self, flags, vetoed] { self->finishDelegateQuery(flags, vetoed); });
  });
}

void SVTcpReconnect::finishDelegateQuery(uint32_t flags, bool vetoed) {
  setQueryingDelegates(false);
  if (!vetoed) {
    setMultipleReachabilityChanges(false);
    previousFlags_ = flags;
    // The result is dropped; a timer that is still armed leads to the next attempt.
    if (auto channel = channel_.lock()) static_cast<void>(channel->connectWithTimeout(-1));
    return;
  }
  previousFlags_ = kNoFlags;
  if (multipleReachabilityChanges()) {
    // Cleared before asking again, so another veto ends the cycle unless a new change arrived in
    // the meantime.
    setMultipleReachabilityChanges(false);
    maybeAttemptReconnect();
  }
}
