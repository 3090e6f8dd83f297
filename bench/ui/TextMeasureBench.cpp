// What measuring a conversation row's text costs: the grapheme segmentation
// alone (all the former fixed-advance model did besides table look-ups), a
// shaped measure whose text is new to the cache, and one the cache holds.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/text/TextSegmenter.h"
#include "platform/ui/text/TextShaper.h"

namespace {

const std::string kRowText = "明天上午九点在学校门口集合，please be on time 😀 记得带上作业本和水杯";
const ui::Font kRowFont = ui::Font::systemFont(16);

void BM_SegmentOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ui::TextSegmenter::segment(kRowText));
}
BENCHMARK(BM_SegmentOnly)->MeasureProcessCPUTime();

void BM_MeasureUncached(benchmark::State& state) {
  long n = 0;
  for (auto _ : state) {
    // A text the cache has not seen: every iteration shapes.
    const std::string text = kRowText + std::to_string(n++);
    benchmark::DoNotOptimize(ui::TextMetrics::sizeOfText(text, kRowFont, {200, 0}));
  }
}
BENCHMARK(BM_MeasureUncached)->MeasureProcessCPUTime();

void BM_MeasureCached(benchmark::State& state) {
  benchmark::DoNotOptimize(ui::TextMetrics::sizeOfText(kRowText, kRowFont, {200, 0}));
  for (auto _ : state) benchmark::DoNotOptimize(ui::TextMetrics::sizeOfText(kRowText, kRowFont, {200, 0}));
}
BENCHMARK(BM_MeasureCached)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
