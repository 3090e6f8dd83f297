#pragma once

// HostAliases: names the platform's resolver answers with another host, so
// that an address on a public name (a picture host, say) reaches a server on
// this machine. Requests keep their name (in the Host header and the URL the
// caller sees) and their port; only the connection goes to the alias.
// Empty unless a test or the run command's demo sets it; reset with the
// singletons. Thread-safe.

#include <string>
#include <vector>

namespace net {

class HostAliases {
 public:
  // Connections to `host` (any port) go to `target` on the same port.
  static void alias(const std::string& host, const std::string& target);
  static void removeAll();
  // libcurl's connect-to lines ("host::target:"), one per alias.
  static std::vector<std::string> connectToLines();
};

}  // namespace net
