#pragma once

// SVReconnectModule: brings the long-lived IM stream it is activated on back
// after a disconnect nobody asked for. It then tries 2 seconds later and every
// 20 seconds after that (reconnectDelay, reconnectTimerInterval) until the
// stream is connected again, and also whenever the reachability of the
// stream's host changes. Each attempt reads the current reachability flags
// (they tell only whether something changed: an unreachable network does not
// suppress an attempt; without reachability monitoring no attempt is made),
// asks the listeners that answer svReconnectShouldAttemptAutoReconnect, and
// reconnects the stream with a 10-second connect time-out. A stream that must
// pass the session check is back only once it has: a refused, garbled or cut
// check is a failed attempt like any other. A told disconnect or stop() stops
// the attempts; the next connect of the stream arms the module again. A
// failed attempt is another disconnect, and the timer tries again.
//
// Shared (create()); kept by the session manager. Module queue rules of
// SVCoreModule: stream events, timer fires and reachability changes all run
// on the module queue; listener questions run on each listener's queue while
// a global-queue worker waits for them, never the module queue. Nothing fails
// to the caller; listeners hear svReconnectDidDetectAccidentalDisconnect.

#include <cstdint>
#include <memory>
#include <string>

#include "im/module/SVCoreModule.h"

namespace net {
class Reachability;
}
namespace rt {
class Timer;
}

class SVReconnectModule : public SVCoreModule {
 public:
  static constexpr double kDefaultReconnectDelay = 2.0;
  static constexpr double kDefaultReconnectTimerInterval = 20.0;
  static constexpr double kReconnectConnectTimeout = 10.0;
  static constexpr double kMultipleChangesRetryDelay = 0.1;
  static constexpr uint32_t kNoPreviousFlags = 0xFFFFFFFFu;
  // Reachability target while the stream has no host name.
  static constexpr const char* kFallbackReachabilityHost = "www.example.com";

  // flags bits.
  static constexpr uint8_t kShouldReconnect = 1 << 0;
  static constexpr uint8_t kMultipleReachabilityChanges = 1 << 1;
  static constexpr uint8_t kManuallyStarted = 1 << 2;
  static constexpr uint8_t kQueryingDelegates = 1 << 3;
  // config bits.
  static constexpr uint8_t kAutoReconnect = 1 << 0;

  static std::shared_ptr<SVReconnectModule> create(std::shared_ptr<rt::Queue> queue = nullptr);
  void initWithDispatchQueue(std::shared_ptr<rt::Queue> queue) override;
  std::string moduleName() const override { return "SVReconnectModule"; }

  bool autoReconnect();
  void setAutoReconnect(bool flag);
  double reconnectDelay();
  void setReconnectDelay(double seconds);
  double reconnectTimerInterval();
  void setReconnectTimerInterval(double seconds);

  void manualStart();
  void stop();

  // Flag accessors: module queue only.
  bool shouldReconnect() const { return (flags_ & kShouldReconnect) != 0; }
  void setShouldReconnect(bool flag) { setFlag(kShouldReconnect, flag); }
  bool multipleReachabilityChanges() const { return (flags_ & kMultipleReachabilityChanges) != 0; }
  void setMultipleReachabilityChanges(bool flag) { setFlag(kMultipleReachabilityChanges, flag); }
  bool manuallyStarted() const { return (flags_ & kManuallyStarted) != 0; }
  void setManuallyStarted(bool flag) { setFlag(kManuallyStarted, flag); }
  bool queryingDelegates() const { return (flags_ & kQueryingDelegates) != 0; }
  void setQueryingDelegates(bool flag) { setFlag(kQueryingDelegates, flag); }

  // Stream events, on the module queue.
  void svSocketSocketDidConnect(const Socket& socket, const std::string& hostName) override;
  void svSocketDidAuthenticate(const Socket& socket, const Packet& packet) override;
  void svSocketWasToldToDisconnect(const Socket& socket) override;
  void svSocketDidDisconnect(const Socket& socket, const rt::Status& error) override;

  // Module queue.
  void setupReconnectTimer();
  void teardownReconnectTimer();
  void setupNetworkMonitoring();
  void teardownNetworkMonitoring();
  void maybeAttemptReconnect();
  void maybeAttemptReconnectWithTicket(int32_t ticket);
  // Any queue: moves to the module queue when called elsewhere.
  void maybeAttemptReconnectWithReachabilityFlags(uint32_t reachabilityFlags);

 private:
  void setFlag(uint8_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
  void stopOnQueue();
  // The stream is connected and, where it must, authenticated: the attempts end.
  void linkIsBack();
  // The current flags, when monitoring exists.
  bool currentFlags(uint32_t& flags);
  void finishQuery(uint32_t reachabilityFlags, bool allowed);
  std::shared_ptr<SVReconnectModule> selfReconnect();

  // Module queue only.
  uint8_t flags_ = kShouldReconnect;
  uint8_t config_ = kAutoReconnect;
  double reconnectDelay_ = kDefaultReconnectDelay;
  double reconnectTimerInterval_ = kDefaultReconnectTimerInterval;
  int32_t reconnectTicket_ = 0;
  std::shared_ptr<rt::Timer> reconnectTimer_;
  std::shared_ptr<net::Reachability> reachability_;
  uint32_t previousReachabilityFlags_ = kNoPreviousFlags;
};
