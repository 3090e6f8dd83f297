#pragma once

// The runs the relation and contacts benchmarks report: five repetitions of
// each, with the minimum and maximum beside the mean and median of both wall
// ("Time") and CPU time; and the same three figures of a list of seconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double lowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
inline double highest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
inline double middle(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

inline benchmark::internal::Benchmark* fiveRuns(benchmark::internal::Benchmark* b) {
  return b->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return lowest(v); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return highest(v); });
}

}  // namespace bench
