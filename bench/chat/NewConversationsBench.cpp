// New conversations in one batch: `count` received messages, each from a
// counterpart the store has never seen, stored by the chat store in one
// transaction (a conversation row, a message table with its index and the
// message each), against the floor of creating the same tables and indexes
// alone in one transaction with the same journal settings and, in one of its
// forms, the same page cache. A program of its own: at 10,000 a run takes
// minutes, and it needs nothing but the chat store.
//
// Beside wall and CPU, each run splits its wall time by the thread's schedule
// statistics: "run ms" on a core, "queued ms" runnable but waiting for a core
// (another process had it), and "blocked ms" the rest (disk syncs, reads the
// page cache missed, locks).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "chat/ChatServices.h"
#include "bench/chat/FreshChatStore.h"
#include "chat/store/SVChatDB.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVDB.h"

namespace {

// The calling thread's time on a core and waiting for one, in ms, from
// /proc/thread-self/schedstat (zeros where there is none).
struct ScheduleTimes {
  double runMs = 0;
  double queuedMs = 0;
};

ScheduleTimes scheduleTimes() {
  std::ifstream in("/proc/thread-self/schedstat");
  long long run = 0, queued = 0;
  in >> run >> queued;
  return {static_cast<double>(run) / 1e6, static_cast<double>(queued) / 1e6};
}

// Adds up where the wall time of the timed parts went.
struct WallSplit {
  double wallMs = 0, runMs = 0, queuedMs = 0;
  ScheduleTimes start;
  std::chrono::steady_clock::time_point started;
  void begin() {
    start = scheduleTimes();
    started = std::chrono::steady_clock::now();
  }
  void end() {
    wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const ScheduleTimes now = scheduleTimes();
    runMs += now.runMs - start.runMs;
    queuedMs += now.queuedMs - start.queuedMs;
  }
  void report(benchmark::State& state) const {
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["run ms"] = runMs / runs;
    state.counters["queued ms"] = queuedMs / runs;
    state.counters["blocked ms"] = std::max(0.0, wallMs - runMs - queuedMs) / runs;
  }
};

// `count` new conversations in one batch, one message each: a table and an
// index per conversation, besides its row and message.
void BM_NewConversationsInOneBatch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  WallSplit split;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = bench::freshChatStore();
    std::vector<SVChatDB::Incoming> batch;
    for (int i = 0; i < count; ++i) {
      auto m = std::make_shared<MessageData>();
      m->msgID = "n-" + std::to_string(i);
      m->contentType = 0;
      m->msgContent = "first message of conversation " + std::to_string(i);
      m->creatTime = 1700000000 + i;
      batch.push_back({m, 1, 1000 + i, std::nullopt});
    }
    state.ResumeTiming();
    split.begin();
    if (!db->storeIncoming(batch).committed) state.SkipWithError("the batch was not stored");
    split.end();
  }
  split.report(state);
  state.SetItemsProcessed(state.iterations() * count);
}

// Its floor: the same tables and indexes made in one transaction with the same
// journal settings, and nothing else; with the second argument 1, with the
// page cache the store's batch raises for them (the file's pages and three
// for each new table, at most 64 MiB), else with SQLite's default cache.
// Its time depends on what ran before it in the process: its first run in a
// process of its own takes up to 2.5 times its later ones, and behind the
// store's batch it moves with what that batch left behind; the instruction
// counts (callgrind) are the steadier comparison.
void BM_RawSqliteNewConversationTables(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool raisedCache = state.range(1) != 0;
  static int round = 0;  // on across repetitions and arguments: every run a new file
  WallSplit split;
  for (auto _ : state) {
    state.PauseTiming();
    const auto path = SVDB::storeFolder("raw") / ("tables_" + std::to_string(++round) + ".sqlite");
    std::filesystem::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (raisedCache) {
      const long kib = std::min(64L * 1024, (2L + 3L * count) * 4);
      sqlite3_exec(db, ("PRAGMA cache_size=-" + std::to_string(kib)).c_str(), nullptr, nullptr, nullptr);
    }
    state.ResumeTiming();
    split.begin();
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (int c = 1; c <= count; ++c) {
      const std::string table = "t_message_data_" + std::to_string(c);
      sqlite3_exec(db, MessageData::createTableSqlForSession(c).c_str(), nullptr, nullptr, nullptr);
      sqlite3_exec(db, ("CREATE INDEX IF NOT EXISTS " + table + "_msgID ON " + table + "(msgID)").c_str(), nullptr,
                   nullptr, nullptr);
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    split.end();
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  split.report(state);
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_NewConversationsInOneBatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->MeasureProcessCPUTime();
BENCHMARK(BM_RawSqliteNewConversationTables)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)->MeasureProcessCPUTime();

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] {
    // A home of its own in the system's temporary folder.
    bench::freshHome("chat-tables");
    CurrentUser::installProvider([] { return std::optional<std::string>(bench::chatUser()); });
    installChatStore();
    bench::atEnd([] { SVChatDB::shareChatDB()->releaseUser(); });
  });
}
