// The pupil's homework list: one page of 20 rows grouped and merged into a
// tab that already holds 0, 250 or 499 pages (up to 10,000 rows), against
// grouping the same page alone. The cost of a page should stay flat with
// the list's length.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "english/homework/HomeworkPagedList.h"

namespace {

rt::Json page(int index) {
  rt::Json rows = rt::Json::array();
  for (int i = 0; i < HomeworkPagedList::kPageSize; ++i) {
    const int id = index * HomeworkPagedList::kPageSize + i;
    // Seven works an assignment, so groups straddle pages.
    rows.push_back({{"detId", id}, {"workId", id}, {"worknum", 3}, {"msgType", 0}, {"ntype", 1},
                    {"endTime", 1900000000000LL + id / 7}, {"remark", ""}, {"addTime", id / 7},
                    {"msgcont", "Read it twice"}, {"remarkType", -1}, {"score", -1}, {"workName", "Unit"}});
  }
  return rows;
}

void BM_GroupPageAlone(benchmark::State& state) {
  const rt::Json rows = page(0);
  for (auto _ : state) benchmark::DoNotOptimize(HomeworkPagedList::groupRows(rows, "addTime"));
}
BENCHMARK(BM_GroupPageAlone)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_MergePageIntoList(benchmark::State& state) {
  const int loaded = static_cast<int>(state.range(0));
  const rt::Json next = page(loaded);
  // Lists are built and dropped outside the timing: only the merge counts.
  std::vector<std::unique_ptr<HomeworkPagedList>> lists;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<HomeworkPagedList>(HomeworkPagedList::Kind::Reading);
    list->applyRows(list->firstPage(HomeworkTab::InTime), page(0));
    for (int i = 1; i < loaded; ++i) list->applyRows(*list->nextPage(HomeworkTab::InTime), page(i));
    auto request = *list->nextPage(HomeworkTab::InTime);
    state.ResumeTiming();
    list->applyRows(request, next);
    benchmark::DoNotOptimize(list->groups(HomeworkTab::InTime).size());
    state.PauseTiming();
    lists.push_back(std::move(list));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MergePageIntoList)->Arg(1)->Arg(250)->Arg(499)->Unit(benchmark::kMicrosecond)->Iterations(20)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
