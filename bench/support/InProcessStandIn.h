#pragma once

// The back end of the benchmarks that install routes on the stand-in or read
// what it received: both halves of the stand-in on loopback in this process
// (StandInBackend.h serves them from a process of their own), their accounts
// joined, connections kept alive, and one pupil account ("pupil" /
// "secret"); the client's hosts, IM session manager and login service pointed
// at them, in a fresh application home; and the login through the real login
// controller. The stand-in stops and the home goes when it ends. Header-only;
// main thread.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/BenchSupport.h"
#include "bench/support/PupilClient.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/RequestHosts.h"
#include "request/login/SVLoginDataController.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/im/ImBackend.h"

namespace bench {

struct InProcessStandIn {
  static constexpr const char* kAccount = "pupil";
  static constexpr const char* kPassword = "secret";

  std::unique_ptr<backend::HttpBackend> http;
  std::unique_ptr<backend::ImBackend> im;
  std::filesystem::path home;
  uint32_t userId = 0;
  // The controller of the last login, kept until the next one.
  std::shared_ptr<SVLoginDataController> login;

  explicit InProcessStandIn(const std::string& name) {
    home = freshHome(name);
    backend::HttpBackend::Config config;
    config.keepAlive = true;  // as a service keeps them
    auto startedHttp = backend::HttpBackend::start(config);
    auto startedIm = backend::ImBackend::start();
    if (!startedHttp.ok() || !startedIm.ok()) std::abort();
    http = std::move(startedHttp.value());
    im = std::move(startedIm.value());
    im->directory().shareAccounts(http->sharedData());
    backend::BackendUser account;
    account.userName = kAccount;
    account.password = kPassword;
    account.realName = "韩梅梅";
    userId = static_cast<uint32_t>(http->data().addUser(account).userId);

    const auto& endpoints = http->endpoints();
    pointClientAt({endpoints.host, static_cast<std::uint16_t>(endpoints.apiPort), endpoints.graphBaseURL(),
                   endpoints.uploadBaseURL(), endpoints.imageBaseURL(), im->config().serverListPort,
                   im->config().fileEntryPort, im->config().loginPort});
  }
  InProcessStandIn(const InProcessStandIn&) = delete;
  InProcessStandIn& operator=(const InProcessStandIn&) = delete;

  // Sends the pupil's login and runs the main queue until the login failed,
  // or it finished and `reached` holds, at most `limit`: true for the latter.
  bool logIn(const std::function<bool()>& reached, std::chrono::milliseconds limit) {
    return logInAs(login, kAccount, kPassword, reached, limit);
  }

  ~InProcessStandIn() {
    SVKPManager::sharedInstance()->disconnect();
    rt::RunLoop::main().drain();
    im.reset();
    http->stop();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};

}  // namespace bench
