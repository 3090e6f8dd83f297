// Time from the login request to status online, against the back-end
// stand-in on loopback: the token request on the login service, the server
// list, the profile request and the user's set-up, the long-lived stream with
// its session check, and the status change reaching the IM server. Each
// iteration logs out first (stream disconnected, session record removed).

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/session/UserSession.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/RequestHosts.h"
#include "request/login/SVLoginDataController.h"
#include "request/session/SVUserController.h"
#include "proto/WireValues.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/im/ImBackend.h"

namespace {

using Outcome = bench::RequestCounter;

// Both halves of the stand-in, joined, with one account; made once.
struct Setup {
  std::unique_ptr<backend::HttpBackend> http;
  std::unique_ptr<backend::ImBackend> im;
  std::filesystem::path home;

  Setup() {
    home = bench::freshHome("login");
    auto startedHttp = backend::HttpBackend::start();
    auto startedIm = backend::ImBackend::start();
    if (!startedHttp.ok() || !startedIm.ok()) std::abort();
    http = std::move(startedHttp.value());
    im = std::move(startedIm.value());
    im->directory().shareAccounts(http->sharedData());
    backend::BackendUser account;
    account.userName = "pupil";
    account.password = "secret";
    account.realName = "韩梅梅";
    http->data().addUser(account);

    RequestHosts::Hosts hosts;
    hosts.apiHost = http->endpoints().host;
    hosts.apiPort = static_cast<std::uint16_t>(http->endpoints().apiPort);
    RequestHosts::configure(hosts);
    auto manager = SVKPManager::sharedInstance();
    manager->initializeWithAppkey(backend::BackendData::kDefaultClientId, "client-key", 2);
    manager->setServerListHost(im->config().host, im->config().serverListPort);
    manager->setFileServiceEntryPort(im->config().fileEntryPort);
    SVLoginDataController::setLoginHost(im->config().host, im->config().loginPort);
  }
  ~Setup() {
    SVKPManager::sharedInstance()->disconnect();
    rt::RunLoop::main().drain();
    im.reset();
    http->stop();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};

Setup& setup() {
  static Setup shared;
  return shared;
}

void BM_LoginToStatusOnline(benchmark::State& state) {
  auto& s = setup();
  for (auto _ : state) {
    state.PauseTiming();
    SVKPManager::sharedInstance()->disconnect();
    SVUserController::SObject()->removeUserDatas();
    UserSession::endCurrent();
    rt::RunLoop::main().drain();
    const size_t statusBefore = s.im->imServer().receivedCount(wire::CommandId::ChangeStatus);
    auto controller = SVLoginDataController::create();
    auto outcome = std::make_shared<Outcome>();
    controller->setDelegate(outcome);
    state.ResumeTiming();

    controller->doRequestLogin("pupil", "secret");
    const bool online = rt::RunLoop::main().runUntil(
        [&] {
          return outcome->failed > 0 ||
                 (outcome->finished > 0 &&
                  s.im->imServer().receivedCount(wire::CommandId::ChangeStatus) > statusBefore);
        },
        std::chrono::seconds(10));
    if (!online || outcome->failed > 0) {
      state.SkipWithError("the login did not reach status online");
      break;
    }
  }
}

BENCHMARK(BM_LoginToStatusOnline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, [] { setup(); }); }
