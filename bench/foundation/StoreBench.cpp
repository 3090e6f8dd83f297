// Writing and reading back 1,000 rows through a store: each write with its own
// open-run-close under the store's lock, and the same rows in one transaction.

#include <benchmark/benchmark.h>

#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/store/SVDB.h"
#include "platform/runtime/app/Home.h"

namespace {

class Row : public TableObject {
 public:
  // Picks id and name out of the "select *" row; column n is written by the inserts but not read
  // back here.
  void getDataFromFMResultSet(const SQLiteResultSet& row) override {
    id = row.intForColumn("id");
    name = row.stringForColumn("name");
  }
  int id = 0;
  std::optional<std::string> name;
};

class BenchStore : public SVDB {
 public:
  explicit BenchStore(const std::string& file) {
    // The connection has to be set before the create statement can run on it; "if not exists"
    // keeps a table already in the file.
    setDatabase(SQLiteConnection::connectionWithPath(rt::Home::shared().documents() / file));
    (void)executeUpdata(
        "create table if not exists rows(id integer primary key, name text, n integer)");
  }
};

constexpr int kRows = 1000;
// Since id is the primary key, a repeated pass replaces ids 0 to 999 instead of failing on
// duplicates, so the table stays at kRows rows.
constexpr const char* kInsert = "insert or replace into rows(id, name, n) values(?,?,?)";

void readBack(BenchStore& store) {
  auto rows = store.executeQuery("select * from rows", &svRowClass<Row>);
  // A null result or any other row count ends the process; the values themselves are not compared.
  if (!rows || rows->size() != kRows) std::abort();
  benchmark::DoNotOptimize(rows);
}

void BM_StoreOpenRunClosePerRow(benchmark::State& state) {
  BenchStore store("bench-each.sqlite");
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) {
      (void)store.executeUpdateUseMultipleArgument(kInsert,
                                                   {i, "name " + std::to_string(i), i * 7});
    }
    // Reading back is inside the timed loop, yet the item count covers the writes alone: 3 passes
    // report 3,000 items.
    readBack(store);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_StoreOpenRunClosePerRow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_StoreOneTransaction(benchmark::State& state) {
  BenchStore store("bench-batch.sqlite");
  for (auto _ : state) {
    (void)store.executeOperate([](SQLiteConnection& db) {
      (void)db.beginTransaction();
      // The inserts go through db, the connection the transaction was begun on, so one commit
      // covers them all.
      for (int i = 0; i < kRows; ++i) {
        (void)db.executeUpdate(kInsert, {i, "name " + std::to_string(i), i * 7});
      }
      (void)db.commit();
    });
    readBack(store);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_StoreOneTransaction)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
