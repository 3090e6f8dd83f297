#pragma once

// SVKECSGetHost: network address look-ups of the English module. The
// module asks it once per process for the device's public IPv4 address
// (getUserOutsideIP), which every module request carries as "clientip".
// Made per use; blocking; any thread. Failures are values (nothing).

#include <optional>
#include <string>
#include <string_view>

class SVKECSGetHost {
 public:
  // The page's marker before the address and the text that ends it.
  static constexpr std::string_view kMarker = "您的IP地址是：[";
  static constexpr double kTimeOutSeconds = 30;

  // Fetches the address page (GB 18030 text) and returns what stands between
  // the marker and the next "]", as it stands; nothing unless the status is
  // 200 and both are found.
  std::optional<std::string> getUserOutsideIP() const;
  // The address text of a page already fetched (UTF-8), as above.
  static std::optional<std::string> addressInPage(std::string_view page);
  // The first non-loopback interface with an IPv4 address, dotted; or nothing.
  // No caller: kept for the local address beside the public one.
  std::optional<std::string> getUserInsideIP() const;
};
