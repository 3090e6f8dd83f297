#pragma once

// RunConfig: where the demo clients connect and who they log in as. By
// default the run starts the back-end stand-in in its own process and fills
// this from it; a JSON file (--config) points the clients at other hosts:
//
//   {"imEntryHost": "10.0.0.5", "loginPort": 5070, "serverListPort": 9000,
//    "fileEntryPort": 24567, "apiHost": "10.0.0.5", "apiPort": 8087,
//    "graphBaseURL": "https://10.0.0.5/", "uploadBaseURL": "http://10.0.0.5:8088",
//    "avatarBaseURL": "http://10.0.0.5:8086", "registrationBaseURL": "http://10.0.0.5",
//    "publicAccountHost": "10.0.0.5", "siteBaseURL": "http://10.0.0.5",
//    "sender":   {"account": "alice", "password": "secret"},
//    "receiver": {"account": "bob",   "password": "secret"}}
//
// Every key may be left out; what is missing keeps its default.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace run {

struct DemoAccount {
  std::string account;
  std::string password;
};

struct RunConfig {
  std::string imEntryHost = "127.0.0.1";
  std::uint16_t loginPort = 5070;
  std::uint16_t serverListPort = 9000;
  std::uint16_t fileEntryPort = 24567;
  std::string apiHost = "127.0.0.1";
  std::uint16_t apiPort = 8087;
  std::string graphBaseURL = "https://127.0.0.1/";
  std::string uploadBaseURL = "http://127.0.0.1:8088";
  std::string avatarBaseURL = "http://127.0.0.1:8086";
  std::string registrationBaseURL = "http://127.0.0.1";
  std::string publicAccountHost = "127.0.0.1";
  // The maker's web site (the feedback form and its captcha).
  std::string siteBaseURL = "http://127.0.0.1";
  DemoAccount sender;
  DemoAccount receiver;

  // What the two-client demo misses: the sender's or the receiver's account
  // or password; nothing when both are there.
  std::optional<std::string> missingAccounts() const;

  static rt::Result<RunConfig> fromJson(const rt::Json& json);
  static rt::Result<RunConfig> fromFile(const std::string& path);
  rt::Json toJson() const;
};

}  // namespace run
