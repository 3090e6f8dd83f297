// Offline messages at login: 1,000, 4,000 and 10,000 waiting text messages
// fetched from the stand-in's message store on loopback in pages of 10, each page handed to a
// listener on the main queue that keeps its models by message id, and
// acknowledged so the next page follows, until the personal and the group
// queries both come back empty. The store keeps what earlier runs fetched (as
// read), so a page that cost the whole store would show here.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "im/center/SVChatMessageCenter.h"
#include "im/message/ChatMessageCoder.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "proto/WireValues.h"
#include "tools/backend/im/ImBackend.h"

namespace {

constexpr uint32_t kClientID = 100018;
constexpr uint32_t kUserID = 42;

// Keeps every offline model it hears, as the chat store would; main queue only.
class Keeper : public SVChatMessageCenterDelegate {
 public:
  void requestQueryMessageAck(int32_t, const Models& models, uint32_t, int32_t) override { keep(models); }
  void requestQunQueryMessageAck(int32_t, const Models& models, uint32_t count, int32_t) override {
    keep(models);
    if (count == 0) groupsDone = true;
  }
  std::map<std::string, Model> stored;
  bool groupsDone = false;

 private:
  void keep(const Models& models) {
    for (const auto& m : models) stored[m->messageID()] = m;
  }
};

struct Setup {
  std::unique_ptr<backend::ImBackend> backend;
  std::shared_ptr<Keeper> keeper = std::make_shared<Keeper>();
  std::string content;

  Setup() {
    bench::freshHome("offline");
    backend = bench::imSession(kUserID, kClientID, keeper);
    auto model = SVTextChatMessaegModel::create();
    model->content = model->description = "an offline message of ordinary length";
    content = *ChatMessageCoder::encode(*model);
  }

  void seed(int count) {
    for (int i = 0; i < count; ++i) {
      backend::ImStoredMessage m;
      m.senderUserId = 99;
      m.acceptors = {kUserID};
      m.messageType = 1001;
      m.fromAppId = m.toAppId = 2001;
      m.content = content;
      m.createTime = 1700000000;
      backend->directory().saveMessage(std::move(m));
    }
  }
};

Setup& setup() {
  static Setup& s = bench::keepUntilEnd<Setup>();
  return s;
}

void BM_OfflineFetchInPagesOfTen(benchmark::State& state) {
  auto& s = setup();
  auto center = SVChatMessageCenter::sharedInstance();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    s.seed(count);
    s.keeper->stored.clear();
    s.keeper->groupsDone = false;
    state.ResumeTiming();
    center->requestQueryMessage();
    const bool done =
        rt::RunLoop::main().runUntil([&] { return s.keeper->groupsDone; }, std::chrono::minutes(2));
    if (!done || s.keeper->stored.size() != static_cast<size_t>(count)) {
      state.SkipWithError("not every offline message arrived once");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * count);  // items_per_second: messages per second
}

BENCHMARK(BM_OfflineFetchInPagesOfTen)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
