// The location engine on a scripted track of 10,000 fixes, 150 m apart and a
// minute apart, on the manual clock, with the safe-range test on for two
// ranges and auto-send every 600 s: the whole track per iteration, from the
// engine's start (its off-screen map view, whose user tracking feeds it) to
// the last fix (the engine, its reverse geocoding from the demo town and the
// clock's timers; uploads are counted instead of sent, and reported as
// counters: an upload whenever a tick finds the user 3,000 m from the last
// one, an alert at each range crossing). The floor is the same track through
// the location manager alone, handing fixes to nobody.
//
// cp.db with 10,000 location messages: the home's new-message mark (0), the
// message list's first screen of 20 rows (1) and every row (2).

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/session/CurrentUser.h"
#include "location/engine/SVCommontMapManager.h"
#include "location/store/SVPlacesManager.h"
#include "platform/location/LocationManager.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

constexpr int kFixes = 10000;
constexpr double kStepMetres = 150;
constexpr double kMetresPerDegree = geo::kEarthRadiusMetres * M_PI / 180;
constexpr geo::Coordinate kStart{22.5430, 114.0580};

// North and back south over 4.5 km legs, so the track crosses the ranges.
std::vector<geo::ScriptedFix> track() {
  std::vector<geo::ScriptedFix> fixes;
  for (int i = 0; i < kFixes; ++i) {
    const int leg = i / 30;
    const int within = i % 30;
    const double metres = (leg % 2 == 0 ? within : 30 - within) * kStepMetres;
    fixes.push_back({60.0 * (i + 1), {kStart.latitude + metres / kMetresPerDegree, kStart.longitude}, false});
  }
  return fixes;
}

void runTrack(benchmark::State& state, bool withEngine) {
  rt::Clock::shared().setManual(true);
  const auto fixes = track();
  long uploads = 0, alerts = 0;
  for (auto _ : state) {
    geo::LocationManager::setTrack(fixes);
    uploads = alerts = 0;
    std::shared_ptr<SVCommontMapManager> engine;
    std::shared_ptr<geo::LocationManager> bare;
    if (withEngine) {
      engine = SVCommontMapManager::create();
      engine->setTransport([&](const std::string& url) {
        (url.find("&type=0") != std::string::npos ? uploads : alerts)++;
      });
      engine->setCanSendMessage(true);
      engine->setSafeRegionSetByParents(rt::Json::array(
          {{{"userId", 7}, {"latitude", kStart.latitude}, {"longitude", kStart.longitude}, {"radius", 1000}},
           {{"userId", 8}, {"latitude", kStart.latitude}, {"longitude", kStart.longitude}, {"radius", 3000}}}));
      engine->autoSendCurrentPositionUser(42, "", 600, 3000);
    } else {
      bare = geo::LocationManager::create();
      bare->setDistanceFilter(SVCommontMapManager::kDistanceFilter);
      bare->startUpdatingLocation();
    }
    for (int minute = 0; minute <= kFixes; ++minute) {
      rt::Clock::shared().advance(std::chrono::seconds(60));
      rt::RunLoop::main().drain();
    }
  }
  state.counters["fixes"] = kFixes;
  state.counters["uploads"] = static_cast<double>(uploads);
  state.counters["alerts"] = static_cast<double>(alerts);
}

void BM_EngineOnTrack(benchmark::State& state) { runTrack(state, true); }
void BM_TrackFloor(benchmark::State& state) { runTrack(state, false); }
// Wall ("Time") and CPU of five runs each: their min, median and max.
void fiveRuns(benchmark::internal::Benchmark* bench) {
  bench->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}
BENCHMARK(BM_EngineOnTrack)->Apply(fiveRuns)->MeasureProcessCPUTime();
BENCHMARK(BM_TrackFloor)->Apply(fiveRuns)->MeasureProcessCPUTime();

void BM_StoreOf10000Messages(benchmark::State& state) {
  SVPlacesManager store;
  if (store.getMessageAll()->empty()) {
    for (int i = 0; i < 10000; ++i) {
      SVLocationMessageModel m;
      m.userId = 7;
      m.time = std::to_string(1700000000 + i);
      m.type = 1 + i % 3;
      (void)store.insertlocationMessage(m);
    }
  }
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(store.hasUnreadMessage());
    } else if (state.range(0) == 1) {
      benchmark::DoNotOptimize(store.getMessageFirst(20));
    } else {
      benchmark::DoNotOptimize(store.getMessageAll());
    }
  }
}
BENCHMARK(BM_StoreOf10000Messages)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] {
    bench::freshHome("location");
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
  });
}
