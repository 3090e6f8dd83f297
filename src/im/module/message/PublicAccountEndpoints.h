#pragma once

// PublicAccountEndpoints: where public-account messages go: one host with
// the message endpoint (port 8087), the menu-event endpoint (port 8071) and
// the file host (port 8086) whose addresses the posted XML names. Built-in
// defaults; the start-up code or a test (pointing at the stand-in) replaces
// them with configure().
//
// Process-wide, thread-safe; a reset (rt::Singletons) brings back the
// defaults. Nothing fails.

#include <cstdint>
#include <string>

class PublicAccountEndpoints {
 public:
  struct Hosts {
    std::string host = "127.0.0.1";
    std::uint16_t messagePort = 8087;
    std::uint16_t menuPort = 8071;
    std::uint16_t filePort = 8086;
  };

  static Hosts current();
  static void configure(Hosts hosts);

  // "http://<host>:<port>" of the endpoint.
  static std::string baseURL(std::uint16_t port);
  // "http://<host>:8086/needdelfiles/2001/kelpa/" + fileName.
  static std::string fileAddress(const std::string& fileName);
};
