// Offline messages into the chat store at login: 1,000 waiting text messages
// fetched from the stand-in's message store on loopback in pages of 10; the
// root operation hands each page to the chat store, which stores it in one
// durable transaction before the page is acknowledged and the next one asked
// for, until the personal and the group queries both come back empty. Its
// floor, the same fetch kept only in memory, is kelpa_im_offline_bench.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "chat/ChatServices.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVChatDB.h"
#include "foundation/session/CurrentUser.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/message/ChatMessageCoder.h"
#include "im/root/SVTcpRootOperation.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "tools/backend/im/ImBackend.h"

namespace {

constexpr int kMessages = 1000;
constexpr uint32_t kClientID = 100018;
constexpr uint32_t kUserID = 42;

// Hears the end of the group query.
class GroupEnd : public SVChatMessageCenterDelegate {
 public:
  void requestQunQueryMessageAck(int32_t, const Models&, uint32_t count, int32_t) override {
    if (count == 0) done = true;
  }
  bool done = false;
};

struct Setup {
  std::unique_ptr<backend::ImBackend> backend;
  std::shared_ptr<GroupEnd> listener = std::make_shared<GroupEnd>();
  std::string content;
  int seeded = 0;

  Setup() {
    bench::freshHome("chat-offline");
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    installChatStore();
    if (!SVChatDB::shareChatDB()->createUser("42")) std::abort();
    backend = bench::imSession(kUserID, kClientID, listener);
    SVKPManager::sharedInstance()->setServerListHost("127.0.0.1", 1);  // start() only links
    SVTcpRootOperation::sharedRootOperation()->start();
    auto model = SVTextChatMessaegModel::create();
    model->content = model->description = "an offline message of ordinary length";
    content = *ChatMessageCoder::encode(*model);
  }

  void seed() {
    for (int i = 0; i < kMessages; ++i) {
      backend::ImStoredMessage m;
      m.senderUserId = 90 + i % 10;
      m.acceptors = {kUserID};
      m.messageType = 1001;
      m.fromAppId = m.toAppId = 2001;
      m.content = content;
      m.createTime = 1700000000 + ++seeded;
      backend->directory().saveMessage(std::move(m));
    }
  }

  int storedRows() {
    int rows = 0;
    SVChatDB::shareChatDB()->executeQuery(
        "select total(unreadMsg) as n from t_session_history", [&](bool has, const SQLiteResultSet* row) {
          if (has) rows = static_cast<int>(row->doubleForColumn("n"));
        });
    return rows;
  }
};

Setup& setup() {
  static Setup& s = bench::keepUntilEnd<Setup>();
  return s;
}

void BM_OfflineFetchStoredInPagesOfTen(benchmark::State& state) {
  auto& s = setup();
  auto center = SVChatMessageCenter::sharedInstance();
  for (auto _ : state) {
    state.PauseTiming();
    s.seed();
    s.listener->done = false;
    const int before = s.storedRows();
    state.ResumeTiming();
    center->requestQueryMessage();
    const bool done = rt::RunLoop::main().runUntil([&] { return s.listener->done; }, std::chrono::minutes(2));
    (void)SVCHChatDbOperation::sharedOperation()->waitUntilIdle(std::chrono::seconds(30));
    state.PauseTiming();
    if (!done || s.storedRows() - before != kMessages) {
      state.SkipWithError("not every offline message was stored once");
      break;
    }
    rt::RunLoop::main().drain();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

BENCHMARK(BM_OfflineFetchStoredInPagesOfTen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
