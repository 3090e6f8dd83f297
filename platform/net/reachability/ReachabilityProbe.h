#pragma once

// The real connectivity checks behind Reachability, as reachability flags:
// for a host, resolving its name and opening a TCP connection to its port
// (non-blocking, bounded by a time-out, closed at once); for the machine, an
// interface other than loopback that is up and has an address. Stateless,
// thread-safe; each call blocks its caller for at most the time-out (plus the
// name lookup), so callers keep it off the main queue where they can.

#include <chrono>
#include <cstdint>
#include <string>

namespace net {

class ReachabilityProbe {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeOut{1000};

  // Reachable (with IsLocalAddress for a loopback address) when a connection
  // to some address of the host is accepted; 0 otherwise.
  static std::uint32_t probeHost(const std::string& host, std::uint16_t port,
                                 std::chrono::milliseconds timeOut = kConnectTimeOut);
  // Reachable when an interface other than loopback is up with an address.
  static std::uint32_t probeInterfaces();
};

}  // namespace net
