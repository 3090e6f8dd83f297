#pragma once

// What the benchmarks' back ends share on the client's side: the client's
// hosts, IM session manager and login service pointed at a stand-in, and the
// pupil's login through the real login controller. Header-only; main thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/BenchSupport.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/RequestHosts.h"
#include "request/login/SVLoginDataController.h"
#include "tools/backend/http/BackendData.h"

namespace bench {

// Where a stand-in serves.
struct StandInAddresses {
  std::string host;
  std::uint16_t apiPort = 0;
  std::string graphBaseURL;  // without its closing "/"
  std::string uploadBaseURL;
  std::string imageBaseURL;
  std::uint16_t serverListPort = 0;
  std::uint16_t fileEntryPort = 0;
  std::uint16_t loginPort = 0;
};

inline void pointClientAt(const StandInAddresses& at) {
  RequestHosts::Hosts hosts;
  hosts.apiHost = at.host;
  hosts.apiPort = at.apiPort;
  hosts.graphBaseURL = at.graphBaseURL + "/";
  hosts.uploadBaseURL = at.uploadBaseURL;
  hosts.avatarBaseURL = at.imageBaseURL;
  RequestHosts::configure(hosts);
  auto manager = SVKPManager::sharedInstance();
  manager->initializeWithAppkey(backend::BackendData::kDefaultClientId, "client-key", 2);
  manager->setServerListHost(at.host, at.serverListPort);
  manager->setFileServiceEntryPort(at.fileEntryPort);
  SVLoginDataController::setLoginHost(at.host, at.loginPort);
}

// Sends a login through a new controller (kept in `login` until the next
// one) and runs the main queue until the login failed, or it finished and
// `reached` holds, at most `limit`: true for the latter.
inline bool logInAs(std::shared_ptr<SVLoginDataController>& login, const char* account, const char* password,
                    const std::function<bool()>& reached, std::chrono::milliseconds limit) {
  auto outcome = std::make_shared<RequestCounter>();
  login = SVLoginDataController::create();
  login->setDelegate(outcome);
  login->doRequestLogin(account, password);
  const bool ended = rt::RunLoop::main().runUntil(
      [&] { return outcome->failed > 0 || (outcome->finished > 0 && reached()); }, limit);
  return ended && outcome->failed == 0;
}

}  // namespace bench
