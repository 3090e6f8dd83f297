#pragma once

// EnglishHosts: where the English module's requests go: its speech-service
// host (plain HTTP, port 9008 in the field: login, entry check, school list),
// its API host (HTTPS in the field: the numbered request table, token, user
// information), the public-address page and the maker's web site. Configuration, set once by the
// start-up code or a test; until set, all three follow the client's API host
// (RequestHosts), where the back-end stand-in serves them.
//
// Process-wide, thread-safe; a reset brings back the unset state.

#include <optional>
#include <string>

class EnglishHosts {
 public:
  struct Hosts {
    std::string speechBaseURL;   // no slash at the end
    std::string apiBaseURL;      // no slash at the end
    std::string addressPageURL;  // the whole page address
    std::string siteBaseURL;     // the maker's web site (feedback and its captcha)
  };

  static constexpr const char* kAddressPagePath = "/ips1388.asp";

  static Hosts current();
  static void configure(Hosts hosts);
};
