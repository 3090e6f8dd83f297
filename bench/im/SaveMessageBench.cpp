// Messages per second of the send road: 10,000 text messages handed to the
// chat message centre, each saved by the stand-in's message store on loopback
// and acknowledged back to a listener on the main queue.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include "im/center/SVChatMessageCenter.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tools/backend/im/ImBackend.h"

namespace {

// Times a whole batch, from the first send to the last outcome, rather than single messages. One
// shared Setup holds the backend and a Counter given to the session. The benchmark hands the
// centre its batch and then runs the main loop, where the Counter's callbacks tally outcomes,
// until the batch is accounted for. Setup has to be built before the centre is used.
constexpr int kMessages = 10000;
constexpr uint32_t kClientID = 100018;
constexpr uint32_t kUserID = 42;

class Counter : public SVChatMessageCenterDelegate {
 public:
  void sendChatMessageSuccessed(const Model&) override { ++saved; }
  void sendChatMessageFailed(const Model&, int32_t) override { ++failed; }
  void sendChatMessageTimeOut(const Model&) override { ++timedOut; }
  int saved = 0;  // main queue only, like the counters below
  int failed = 0;
  int timedOut = 0;
};

struct Setup {
  std::unique_ptr<backend::ImBackend> backend;
  // Member initialisers run before the constructor body, so the listener exists by the time
  // imSession is given it.
  std::shared_ptr<Counter> counter = std::make_shared<Counter>();

  Setup() {
    bench::freshHome("im");
    backend = bench::imSession(kUserID, kClientID, counter);
  }
};

Setup& setup() {
  static Setup& s = bench::keepUntilEnd<Setup>();
  return s;
}

std::shared_ptr<SVTextChatMessaegModel> message(uint64_t uniqueID) {
  auto m = SVTextChatMessaegModel::create();
  m->content = m->description = "bench message";
  m->setToUserID(99);
  m->fromUserID = kUserID;
  m->fromAppID = m->toAppID = 2001;
  m->appID = 2001;
  m->fromTerminalType = 2;
  m->uniqueID = uniqueID;
  return m;
}

void BM_SaveMessageRoundTrips(benchmark::State& state) {
  auto& s = setup();
  auto center = SVChatMessageCenter::sharedInstance();
  // Runs on across iterations, so the second batch carries 10,001 to 20,000 and no uniqueID
  // repeats within the run.
  uint64_t nextID = 1;
  for (auto _ : state) {
    const int before = s.counter->saved;
    for (int i = 0; i < kMessages; ++i) center->sendChatMessage(message(nextID++));
    // The tallies are not reset, so saved is measured against its value before the batch: in the
    // second round the wait ends at 20,000. Failures and timeouts need no such base, because a
    // single one ends the loop below.
    const bool done = rt::RunLoop::main().runUntil(
        [&] { return s.counter->saved - before + s.counter->failed + s.counter->timedOut >= kMessages; },
        std::chrono::minutes(5));
    if (!done || s.counter->failed > 0 || s.counter->timedOut > 0) {
      state.SkipWithError("not every message was saved");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages);  // items_per_second: messages per second
}

BENCHMARK(BM_SaveMessageRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, [] { setup(); }); }
