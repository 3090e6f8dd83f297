#pragma once

// RequestHosts: where the client's HTTP requests go. The back end's host names
// are configuration: the API host (plain HTTP, port 8087), the graph API host
// (HTTPS, base URL ending in "/"), the file server's avatar upload (port 8088)
// and avatar images (port 8086), the account-registration service, and the
// public web host whose reachability tells Wi-Fi from no network. The start-up
// code (or a test, pointing at the back-end stand-in) sets them once with
// configure(); every request reads them when it is built.
//
// isOwnAddress tells whether a URL points at one of these hosts, the web host
// included (the port is not compared): only such addresses may carry the
// signed-in user's token (RequestSession applies it to every request).
//
// Process-wide, thread-safe; a reset (rt::Singletons) brings back the
// defaults. Nothing fails.

#include <cstdint>
#include <string>
#include <string_view>

class RequestHosts {
 public:
  struct Hosts {
    std::string apiHost = "127.0.0.1";
    std::uint16_t apiPort = 8087;
    std::string graphBaseURL = "https://127.0.0.1/";
    std::string uploadBaseURL = "http://127.0.0.1:8088";
    std::string avatarBaseURL = "http://127.0.0.1:8086";
    std::string registrationBaseURL = "http://127.0.0.1";
    std::string webHost = "127.0.0.1";
    std::uint16_t webPort = 80;

    // "http://<apiHost>:<apiPort>", no slash at the end.
    std::string apiBaseURL() const;
  };

  static Hosts current();
  static void configure(Hosts hosts);
  static bool isOwnAddress(std::string_view url);
};
