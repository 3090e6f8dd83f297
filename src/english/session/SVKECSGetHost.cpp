/*
 * Finds the device's public address by reading it out of a web page, and its local one by walking
 * the network interfaces. Both return nothing when a step fails, and neither keeps state between
 * calls.
 */
#include "english/session/SVKECSGetHost.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <unicode/ucnv.h>

#include <memory>
#include <vector>

#include "english/session/EnglishHosts.h"
#include "request/get/BlockingHttpGet.h"

namespace {

// GB 18030 bytes as UTF-8; nothing when they cannot be converted.
std::optional<std::string> fromGb18030(const std::string& bytes) {
  if (bytes.empty()) return std::string();
  UErrorCode status = U_ZERO_ERROR;
  // A two-byte character can become three bytes in UTF-8, so the output gets twice the input plus
  // 16: 100 bytes get room for 216. Running out of room is a failure status and returns nothing.
  std::vector<char> out(bytes.size() * 2 + 16);
  const int32_t length = ucnv_convert("UTF-8", "GB18030", out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                      static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  return std::string(out.data(), static_cast<std::size_t>(length));
}

}  // namespace

// Takes what lies between the marker and the first ']' after it: "abc]def" behind the marker gives
// "abc". The text isn't checked to be an address, and it is empty when ']' follows at once.
std::optional<std::string> SVKECSGetHost::addressInPage(std::string_view page) {
  const auto marker = page.find(kMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  const auto start = marker + kMarker.size();
  const auto end = page.find(']', start);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(page.substr(start, end - start));
}

// Blocks the calling thread until the reply or the timeout.
std::optional<std::string> SVKECSGetHost::getUserOutsideIP() const {
  const BlockingHttpReply reply = BlockingHttpGet::get(EnglishHosts::current().addressPageURL, kTimeOutSeconds);
  if (!reply.arrived || reply.status != 200) return std::nullopt;
  auto page = fromGb18030(reply.body);
  if (!page) return std::nullopt;
  return addressInPage(*page);
}

std::optional<std::string> SVKECSGetHost::getUserInsideIP() const {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::nullopt;
  // Frees the list on every return below, including the one inside the loop.
  std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owned(list, &freeifaddrs);
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // An interface may have no address at all, so the null test must come before the family is
    // read. The first IPv4 entry that isn't loopback wins, in the system's order.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) return std::string(text);
  }
  return std::nullopt;
}
