// Time from the login request to status online, against the back-end
// stand-in on loopback: the token request on the login service, the server
// list, the profile request and the user's set-up, the long-lived stream with
// its session check, and the status change reaching the IM server. Each
// iteration logs out first (stream disconnected, session record removed).

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/StandInBackend.h"
#include "foundation/session/UserSession.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "proto/WireValues.h"
#include "request/session/SVUserController.h"

namespace {

// Made once for the program.
bench::StandInBackend& setup() {
  static bench::StandInBackend shared("login");
  return shared;
}

void BM_LoginToStatusOnline(benchmark::State& state) {
  auto& s = setup();
  for (auto _ : state) {
    state.PauseTiming();
    SVKPManager::sharedInstance()->disconnect();
    SVUserController::SObject()->removeUserDatas();
    UserSession::endCurrent();
    s.login.reset();
    rt::RunLoop::main().drain();
    const size_t statusBefore = s.im->imServer().receivedCount(wire::CommandId::ChangeStatus);
    state.ResumeTiming();

    const bool online = s.logIn(
        [&] { return s.im->imServer().receivedCount(wire::CommandId::ChangeStatus) > statusBefore; },
        std::chrono::seconds(10));
    if (!online) {
      state.SkipWithError("the login did not reach status online");
      break;
    }
  }
}

BENCHMARK(BM_LoginToStatusOnline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, [] { setup(); }); }
