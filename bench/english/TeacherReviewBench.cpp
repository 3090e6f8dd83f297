// The teacher's review list: one reply page of 20 read-along works handed to
// the list as the request controller hands it (the page's model), appended
// to the raw rows, grouped into sections and counted, with the count's text
// the screen shows, after 1, 250 or 499 pages (up to 10,000 works) are
// loaded; beside it, grouping the same page into an empty list. The cost of
// a page should stay flat with the list's length. The same page handed to
// the review screen (its count label and table reloaded as well), which
// shows up to 10,000 works.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "english/screens/teacher/SVKETCSChayue.h"
#include "english/teacher/models/SVKETReadWorkListDataModel.h"
#include "english/teacher/review/ReviewListPages.h"
#include "english/teacher/review/TeacherReviewList.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/RequestResult.h"

namespace {

constexpr int kPageSize = ReviewListPages::kPageSize;

// Seven works share a class, deadline and publication time, so sections
// straddle pages; every third work waits for marking.
rt::Json pageRows(int index) {
  rt::Json rows = rt::Json::array();
  for (int i = 0; i < kPageSize; ++i) {
    const int id = index * kPageSize + i;
    const int assignment = id / 7;
    rows.push_back({{"detId", 100000 + id},
                    {"workId", 200000 + id},
                    {"className", "三年级" + std::to_string(assignment % 6 + 1) + "班"},
                    {"ntype", 1},
                    {"stuCount", 42},
                    {"endTime", 1900000000000LL - assignment * 86400000LL},
                    {"group", 0},
                    {"addTime", 1890000000000LL - assignment * 86400000LL},
                    {"completeCount", id % 3 == 0 ? 0 : 17},
                    {"classId", 3000 + assignment % 6},
                    {"workName", "Unit " + std::to_string(assignment % 12 + 1) + " Let's read"},
                    {"status", id % 3 == 1 ? 1 : 0}});
  }
  return rows;
}

// The page as the request controller delivers it: its list model.
RequestResult pageReply(int index) {
  auto models = SVModel::make<SVKETReadWorkListDataModels>();
  for (const auto& row : pageRows(index)) models->addValueWithDictionary(row);
  return RequestResult::object(models);
}

rt::Json pageInfo(int page) { return {{"tag", TeacherReviewList::kReadingTag}, {"page", page}}; }

void BM_GroupPageIntoEmptyList(benchmark::State& state) {
  const rt::Json rows = pageRows(0);
  for (auto _ : state) {
    ReviewListPages pages(ReviewMode::Reading);
    pages.applyPage(1, rows);
    benchmark::DoNotOptimize(ReviewListPages::countText(pages.waitingCount()));
  }
}
BENCHMARK(BM_GroupPageIntoEmptyList)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_ReviewPageIntoList(benchmark::State& state) {
  const int loaded = static_cast<int>(state.range(0));
  const RequestResult next = pageReply(loaded);
  std::vector<RequestResult> earlier;
  for (int i = 0; i < loaded; ++i) earlier.push_back(pageReply(i));
  std::string shown;
  size_t sections = 0;
  // Lists are built and dropped outside the timing: only the last page counts.
  std::vector<std::shared_ptr<TeacherReviewList>> lists;
  for (auto _ : state) {
    state.PauseTiming();
    std::weak_ptr<TeacherReviewList> weak;
    auto list = TeacherReviewList::create([&](ReviewMode mode, TeacherReviewList::Event, const std::string&) {
      // What the screen reads for its count label.
      if (auto self = weak.lock()) shown = ReviewListPages::countText(self->pages(mode).waitingCount());
    });
    weak = list;
    for (int i = 0; i < loaded; ++i) list->finishRequestDatas(nullptr, pageInfo(i + 1), earlier[static_cast<size_t>(i)]);
    state.ResumeTiming();
    list->finishRequestDatas(nullptr, pageInfo(loaded + 1), next);
    sections = list->pages(ReviewMode::Reading).groups().size();
    benchmark::DoNotOptimize(shown);
    state.PauseTiming();
    if (list->pages(ReviewMode::Reading).rawRows().size() != static_cast<size_t>((loaded + 1) * kPageSize))
      state.SkipWithError("a page was not appended");
    lists.push_back(std::move(list));
    state.ResumeTiming();
  }
  state.counters["sections"] = static_cast<double>(sections);
  state.SetLabel(shown);
}
BENCHMARK(BM_ReviewPageIntoList)->Arg(1)->Arg(250)->Arg(499)->Unit(benchmark::kMicrosecond)->Iterations(20)->MeasureProcessCPUTime();

void BM_ReviewScreenPage(benchmark::State& state) {
  const int loaded = static_cast<int>(state.range(0));
  const RequestResult next = pageReply(loaded);
  std::vector<RequestResult> earlier;
  for (int i = 0; i < loaded; ++i) earlier.push_back(pageReply(i));
  std::vector<std::shared_ptr<SVKETCSChayue>> screens;
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = ui::ViewController::make<SVKETCSChayue>();
    (void)screen->view();
    // The screen's own first request has no back end here: wait for its failure.
    auto list = screen->reviewList();
    rt::RunLoop::main().runUntil([&] { return !list->loading(); }, std::chrono::seconds(10));
    rt::RunLoop::main().drain();
    for (int i = 0; i < loaded; ++i) list->finishRequestDatas(nullptr, pageInfo(i + 1), earlier[static_cast<size_t>(i)]);
    state.ResumeTiming();
    list->finishRequestDatas(nullptr, pageInfo(loaded + 1), next);
    state.PauseTiming();
    if (list->pages(ReviewMode::Reading).rawRows().size() != static_cast<size_t>((loaded + 1) * kPageSize))
      state.SkipWithError("a page was not appended");
    screens.push_back(std::move(screen));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReviewScreenPage)->Arg(1)->Arg(250)->Arg(499)->Unit(benchmark::kMicrosecond)->Iterations(10)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  // The screens keep their settings in an application home of their own.
  return bench::runBenchmarks(argc, argv, [] { bench::freshHome("teacher-review"); });
}
