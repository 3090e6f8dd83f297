#pragma once

// The benchmarks' back end: both halves of the stand-in on loopback with
// their accounts joined and one pupil account ("pupil" / "secret"), served
// from a child process on cores of its own (ForkedChild.h), so the client's
// figures are the client's alone; the client's hosts, IM session manager and
// login service pointed at them, in a fresh application home; and the login
// through the real login controller. The stand-in stops and the home goes
// when it ends. Make it before the program's first thread; header-only; main
// thread.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bench/support/BenchSupport.h"
#include "bench/support/PupilClient.h"
#include "bench/support/ForkedChild.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/RequestHosts.h"
#include "request/login/SVLoginDataController.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/im/ImBackend.h"

namespace bench {

struct StandInBackend {
  static constexpr const char* kAccount = "pupil";
  static constexpr const char* kPassword = "secret";

  ForkedChild process;
  std::filesystem::path home;
  uint32_t userId = 0;
  // The controller of the last login, kept until the next one.
  std::shared_ptr<SVLoginDataController> login;

  explicit StandInBackend(const std::string& name) {
    home = freshHome(name);
    process = forkChild(serve);
    char host[64];
    char graph[256];
    char upload[256];
    char image[256];
    int apiPort = 0;
    int serverListPort = 0;
    int fileEntryPort = 0;
    int loginPort = 0;
    if (std::sscanf(process.line.c_str(), "%63s %d %255s %255s %255s %d %d %d %u", host, &apiPort, graph, upload, image,
                    &serverListPort, &fileEntryPort, &loginPort, &userId) != 9) {
      std::abort();
    }
    pointClientAt({host, static_cast<std::uint16_t>(apiPort), graph, upload, image,
                   static_cast<std::uint16_t>(serverListPort), static_cast<std::uint16_t>(fileEntryPort),
                   static_cast<std::uint16_t>(loginPort)});
  }
  StandInBackend(const StandInBackend&) = delete;
  StandInBackend& operator=(const StandInBackend&) = delete;

  // Sends the pupil's login and runs the main queue until the login failed,
  // or it finished and `reached` holds, at most `limit`: true for the latter.
  bool logIn(const std::function<bool()>& reached, std::chrono::milliseconds limit) {
    return logInAs(login, kAccount, kPassword, reached, limit);
  }

  ~StandInBackend() {
    SVKPManager::sharedInstance()->disconnect();
    rt::RunLoop::main().drain();
    process.stop();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }

 private:
  // In the child: both halves with the pupil, and the line of their addresses.
  static std::pair<std::string, std::function<void()>> serve() {
    backend::HttpBackend::Config config;
    config.keepAlive = true;  // as a service keeps them
    auto startedHttp = backend::HttpBackend::start(config);
    auto startedIm = backend::ImBackend::start();
    if (!startedHttp.ok() || !startedIm.ok()) return {};
    std::shared_ptr<backend::HttpBackend> http = std::move(startedHttp.value());
    std::shared_ptr<backend::ImBackend> im = std::move(startedIm.value());
    im->directory().shareAccounts(http->sharedData());
    backend::BackendUser account;
    account.userName = kAccount;
    account.password = kPassword;
    account.realName = "韩梅梅";
    const auto userId = http->data().addUser(account).userId;
    const auto& endpoints = http->endpoints();
    const auto& ports = im->config();
    std::string line = endpoints.host + " " + std::to_string(endpoints.apiPort) + " " + endpoints.graphBaseURL() +
                       " " + endpoints.uploadBaseURL() + " " + endpoints.imageBaseURL() + " " +
                       std::to_string(ports.serverListPort) + " " + std::to_string(ports.fileEntryPort) + " " +
                       std::to_string(ports.loginPort) + " " + std::to_string(userId);
    return {std::move(line), [http, im]() mutable {
              im.reset();
              http->stop();
            }};
  }
};

}  // namespace bench
