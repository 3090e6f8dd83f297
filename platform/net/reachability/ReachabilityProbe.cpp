/*
 * Asks the system directly and answers in flag words, where 0 covers a failed system call as well
 * as a plain no. The host check resolves the name into a list, tries its addresses in order and
 * stops at the first that accepts. The interface check reads the system's list without sending
 * anything. Both hand their list to a unique_ptr with the matching free function, so the early
 * returns release it too.
 */
#include "platform/net/reachability/ReachabilityProbe.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/net/reachability/Reachability.h"

namespace net {
namespace {

bool isLoopback(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
  }
  return false;
}

bool connects(const addrinfo& address, std::chrono::milliseconds timeOut) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd < 0) return false;
  bool connected = false;
  if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
    connected = true;
  } else if (errno == EINPROGRESS) {
    pollfd waiting{fd, POLLOUT, 0};
    if (::poll(&waiting, 1, static_cast<int>(timeOut.count())) == 1) {
      int error = 0;
      socklen_t length = sizeof error;
      // Writable means that the attempt has ended, not that it succeeded: a refused connect wakes
      // poll as well. SO_ERROR tells them apart, being 0 only for an accepted connection.
      connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
  }
  ::close(fd);
  return connected;
}

}  // namespace

std::uint32_t ReachabilityProbe::probeHost(const std::string& host, std::uint16_t port,
                                           std::chrono::milliseconds timeOut) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return 0;
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
  // The time-out applies to each address anew, so a name with several silent addresses blocks for
  // that many time-outs.
  for (const addrinfo* address = found; address; address = address->ai_next) {
    if (!connects(*address, timeOut)) continue;
    std::uint32_t flags = Reachability::kFlagReachable;
    if (isLoopback(address->ai_addr)) flags |= Reachability::kFlagIsLocalAddress;
    return flags;
  }
  return 0;
}

std::uint32_t ReachabilityProbe::probeInterfaces() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return 0;
  std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> interfaces(list, &::freeifaddrs);
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // ifa_addr is null for an interface without an address, so it is tested before sa_family is
    // read.
    if (!entry->ifa_addr || (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    if (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6) {
      return Reachability::kFlagReachable;
    }
  }
  return 0;
}

}  // namespace net
