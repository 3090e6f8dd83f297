// Dictionary to model and back for a list of 1,000 profile models.

#include <benchmark/benchmark.h>

#include "foundation/model/SVModels.h"
#include "foundation/model/profile/SVModelUserInfo.h"

namespace {

// Fixes the element type of the generic list: a dictionary handed to addValueWithDictionary is
// appended as an SVModelUserInfo.
class ProfileList : public SVModels {
 public:
  std::string className() const override { return "ProfileList"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelUserInfo>(dict);
  }
};

rt::Json profiles(int count) {
  // Starting from an explicit array keeps "items" an array even for a count of 0.
  rt::Json items = rt::Json::array();
  for (int i = 0; i < count; ++i) {
    items.push_back({{"userId", std::to_string(100000 + i)},
                     {"realName", "学生" + std::to_string(i)},
                     {"sex", "1"},
                     {"userRole", "1"},
                     {"birthday", "2005-03-01"},
                     {"mobile", "13800000000"},
                     {"email", "s" + std::to_string(i) + "@school.cn"},
                     {"avatar", "http://img.example/avatar/" + std::to_string(i) + ".jpg"},
                     {"schoolInfo", "第一中学"},
                     {"classInfo", "三年二班"},
                     {"homeTown", "杭州"},
                     {"myselfIntroduce", "喜欢读书和跑步"},
                     {"next_time", 0}});
  }
  return rt::Json{{"items", items}};
}

// The reply is built once, before the loop, so the clock covers making the models and also freeing
// them, as the list dies at the end of each pass.
void BM_ProfilesFromDictionary(benchmark::State& state) {
  rt::Json reply = profiles(1000);
  for (auto _ : state) {
    auto list = SVModel::makeWithDictionary<ProfileList>(reply);
    benchmark::DoNotOptimize(list);
  }
  // Must match the count given to profiles(), or the per-profile rate is wrong: 50 iterations
  // report 50,000 items.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ProfilesFromDictionary)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ProfilesToDictionary(benchmark::State& state) {
  // One list serves every pass, so only writing it out is timed.
  auto list = SVModel::makeWithDictionary<ProfileList>(profiles(1000));
  for (auto _ : state) {
    rt::Json written = list->toDictionary();
    benchmark::DoNotOptimize(written);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ProfilesToDictionary)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ProfilesRoundTrip(benchmark::State& state) {
  rt::Json reply = profiles(1000);
  for (auto _ : state) {
    auto list = SVModel::makeWithDictionary<ProfileList>(reply);
    rt::Json written = list->toDictionary();
    benchmark::DoNotOptimize(written);
  }
  // A profile counts once per pass though it is converted twice, so the rate is for whole round
  // trips.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ProfilesRoundTrip)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
