#pragma once

// SVTcpReconnect: the module that reconnects its channel after an accidental
// disconnect, driven by a timer on rt::Clock and by reachability changes, and
// lets its delegates veto each attempt. It attempts only on a channel that
// reports itself disconnected, which an SVTcpChannel never does.
//
// Shared, made by SVTcpModule::create<SVTcpReconnect>(); owned by SVTcpManager.
// State lives on the module queue; the flag bits are read and written
// directly. Delegate answers are awaited on a global queue. Nothing here fails.

#include <atomic>
#include <cstdint>
#include <memory>

#include "im/legacy/SVTcpModule.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/dispatch/WeakCallback.h"

namespace net {
class Reachability;
}
class SVTcpReconnect;

class TcpReconnectDelegate : public virtual SVTcpModuleDelegate {
 public:
  // False vetoes the attempt.
  virtual bool svTcpReconnectShouldAttemptAutoReconnect(const std::shared_ptr<SVTcpReconnect>& /*sender*/,
                                                        uint32_t /*flags*/) {
    return true;
  }
};

class SVTcpReconnect : public SVTcpModule {
 public:
  enum Flag : uint8_t { kShouldReconnect = 1, kMultipleReachabilityChanges = 2, kManuallyStarted = 4, kQueryingDelegates = 8 };
  static constexpr uint32_t kNoFlags = 0xFFFFFFFF;
  static constexpr const char* kWatchedHost = "www.example.com";

  ~SVTcpReconnect() override;

  bool autoReconnect();
  void setAutoReconnect(bool autoReconnect);
  double reconnectDelay() const { return reconnectDelay_; }
  void setReconnectDelay(double seconds) { reconnectDelay_ = seconds; }
  double reconnectTimerInterval() const { return reconnectTimerInterval_; }
  void setReconnectTimerInterval(double seconds) { reconnectTimerInterval_ = seconds; }
  bool shouldReconnect() const { return flags_ & kShouldReconnect; }
  void setShouldReconnect(bool on) { setFlag(kShouldReconnect, on); }
  bool multipleReachabilityChanges() const { return flags_ & kMultipleReachabilityChanges; }
  void setMultipleReachabilityChanges(bool on) { setFlag(kMultipleReachabilityChanges, on); }
  bool manuallyStarted() const { return flags_ & kManuallyStarted; }
  void setManuallyStarted(bool on) { setFlag(kManuallyStarted, on); }
  bool queryingDelegates() const { return flags_ & kQueryingDelegates; }
  void setQueryingDelegates(bool on) { setFlag(kQueryingDelegates, on); }
  int32_t reconnectTicket() const { return ticket_; }
  bool hasReconnectTimer();

  void manualStart();
  void stop();
  void maybeAttemptReconnect();
  void maybeAttemptReconnectWithTicket(int32_t ticket);
  void maybeAttemptReconnectWithReachabilityFlags(uint32_t flags);

  void svTcpChannelSocketDidConnect(const Channel& channel, const std::shared_ptr<net::TcpSocket>& sock) override;
  void svTcpChannelDidDisconnect(const Channel& channel, const rt::Status& error) override;
  void svTcpChannelWasToldToDisconnect(const Channel& channel) override;
  std::string className() const override { return "SVTcpReconnect"; }

 private:
  void setFlag(Flag flag, bool on);
  std::shared_ptr<SVTcpReconnect> reconnect();
  void setupReconnectTimer();
  void teardownReconnectTimer();
  void setupNetworkMonitoring();
  void teardownNetworkMonitoring();
  void finishDelegateQuery(uint32_t flags, bool vetoed);

  std::atomic<uint8_t> flags_{kShouldReconnect};
  uint8_t config_ = 1;  // bit 0: autoReconnect; module queue only, as below
  double reconnectDelay_ = 2.0;
  double reconnectTimerInterval_ = 10.0;
  std::shared_ptr<rt::Timer> reconnectTimer_;
  std::shared_ptr<net::Reachability> reachability_;
  std::atomic<int32_t> ticket_{0};
  uint32_t previousFlags_ = kNoFlags;
};
