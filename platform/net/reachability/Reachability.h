#pragma once

// Whether a host (or, for reachabilityForInternetConnection(), any network)
// can be reached, as the status NotReachable / ReachableViaWiFi /
// ReachableViaWWAN and as reachability flags. The answer follows real
// connectivity (ReachabilityProbe: the host's name resolves and its port
// accepts a TCP connection), cached for kCacheTime on rt::Clock. This machine
// has no mobile network, so a real answer is never WWAN.
//
// Tests set an answer that wins over the real one, for one host name or for
// every reachability (setStatusOverride); an override that changes makes every
// running notifier answer again at once.
//
// startNotifier() watches: a poll every kPollInterval on rt::Clock, run on
// the global queue; when the answer changes it posts
// kReachabilityChangedNotification (object: this Reachability) on the main
// queue and calls the changed block on its queue.
//
// Shared (std::shared_ptr, from the factories); thread-safe. A status query
// may block its caller for one probe when the cache is stale.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Queue.h"

namespace rt {
class Timer;
}

namespace net {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability : public rt::Object {
 public:
  static constexpr std::uint32_t kFlagReachable = 1u << 1;
  static constexpr std::uint32_t kFlagConnectionRequired = 1u << 2;
  static constexpr std::uint32_t kFlagIsLocalAddress = 1u << 16;
  static constexpr std::uint32_t kFlagIsWWAN = 1u << 18;

  static constexpr std::chrono::seconds kCacheTime{5};
  static constexpr std::chrono::seconds kPollInterval{2};

  using ChangedBlock = std::function<void(Reachability&, std::uint32_t flags)>;

  static std::shared_ptr<Reachability> reachabilityWithHostName(std::string hostName, std::uint16_t port = 80);
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();
  ~Reachability() override;

  NetworkStatus currentReachabilityStatus();
  std::uint32_t reachabilityFlags();
  bool isReachable() { return currentReachabilityStatus() != NetworkStatus::NotReachable; }
  bool connectionRequired() { return (reachabilityFlags() & kFlagConnectionRequired) != 0; }
  static NetworkStatus statusForFlags(std::uint32_t flags);

  bool startNotifier();
  void stopNotifier();
  // Answers afresh now, on the calling thread, and reports a change when the
  // notifier runs (the poll does this on the global queue).
  void recheck();
  // Called on `queue` (the main queue when null) after each change seen by the notifier.
  void setChangedBlock(ChangedBlock block, std::shared_ptr<rt::Queue> queue = nullptr);

  const std::string& hostName() const { return hostName_; }
  std::uint16_t port() const { return port_; }

  // Tests: the answer for one host name, or (first form) for every
  // reachability without a host override of its own; nullopt removes it.
  static void setStatusOverride(std::optional<NetworkStatus> status);
  static void setStatusOverride(const std::string& hostName, std::optional<NetworkStatus> status);

  std::string className() const override { return "Reachability"; }

  class Key {
    friend class Reachability;
    Key() = default;
  };
  Reachability(Key, std::string hostName, std::uint16_t port);

 private:
  // The override, else the cached real answer (probing when stale or when `fresh`).
  std::uint32_t flags(bool fresh);
  std::uint32_t probe() const;

  const std::string hostName_;  // empty: any network
  const std::uint16_t port_;

  std::mutex mutex_;  // guards everything below
  std::optional<std::uint32_t> cachedFlags_;
  rt::Clock::TimePoint probedAt_{};
  std::optional<std::uint32_t> notifiedFlags_;
  std::shared_ptr<rt::Timer> pollTimer_;
  ChangedBlock changedBlock_;
  std::shared_ptr<rt::Queue> changedQueue_;
};

}  // namespace net
