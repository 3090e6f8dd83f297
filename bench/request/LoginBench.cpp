// Time from the login request to status online, against the back-end
// stand-in on loopback: the token request on the login service, the server
// list, the profile request and the user's set-up, the long-lived stream with
// its session check, and the IM server's answer to the status change. Each
// iteration logs out first (stream disconnected, session record removed).
// The stand-in runs in a process of its own on other cores; the CPU column
// is this process's, every thread of the client.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/StandInBackend.h"
#include "foundation/session/UserSession.h"
#include "im/module/user/SVUserModule.h"
#include "im/module/user/UserModuleDelegate.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/session/SVUserController.h"

namespace {

// Counts the IM server's answers to the client's status changes.
struct StatusAnswers : UserModuleDelegate {
  void responseChageuserStatus(int32_t result) override {
    if (result == 0) ++answered;
  }
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status&) override {}
  int answered = 0;
};

// Made once for the program.
bench::StandInBackend& setup() {
  static bench::StandInBackend& shared = bench::keepUntilEnd<bench::StandInBackend>("login");
  return shared;
}

void BM_LoginToStatusOnline(benchmark::State& state) {
  auto& s = setup();
  auto answers = std::make_shared<StatusAnswers>();
  SVKPManager::sharedInstance()->userModule()->addDelegate(answers, rt::mainQueue());
  for (auto _ : state) {
    state.PauseTiming();
    SVKPManager::sharedInstance()->disconnect();
    SVUserController::SObject()->removeUserDatas();
    UserSession::endCurrent();
    s.login.reset();
    rt::RunLoop::main().drain();
    const int answeredBefore = answers->answered;
    state.ResumeTiming();

    const bool online = s.logIn(
        [&] { return answers->answered > answeredBefore; },
        std::chrono::seconds(10));
    if (!online) {
      state.SkipWithError("the login did not reach status online");
      break;
    }
  }
}

BENCHMARK(BM_LoginToStatusOnline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, [] { setup(); }); }
