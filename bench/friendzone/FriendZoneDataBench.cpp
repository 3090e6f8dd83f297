// The friend zone's data on the main thread.
//
// Pages: 100 reply texts of 10 posts with 50 comments and 50 praises each
// (1,010 items a page, authors from a pool of 200 people of whom half are
// friends), each read as JSON, its envelope checked, its items made into
// message models and parsed into display models with their children
// attached; against reading the same texts as JSON alone in the same run.
//
// Notices: a store already holding 10,000 pending notices of the signed-in
// user takes 1,000 pushes of one notice each (as the IM road hands them
// over); the time of all of them, and of the first and the last push.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "foundation/cache/SVCachedModel.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "foundation/session/CurrentUser.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/data/SVFZRequestDataAn.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

constexpr int kPages = 100;
constexpr int kPostsPerPage = 10;
constexpr int kChildrenOfAKind = 50;
constexpr int kPeople = 200;
constexpr long long kFirstPerson = 5000;
constexpr int kPendingNotices = 10000;
constexpr int kPushes = 1000;

std::string g_user = "42";

rt::Json benchItem(const std::string& id, int type, long long user, long long time, const std::string& parent,
                   const std::string& content) {
  rt::Json item = {{"messageID", id}, {"type", type}, {"userID", user}, {"time", time}, {"content", content}};
  if (!parent.empty()) item["parentID"] = parent;
  if (type == 1) {
    item["seq"] = id.substr(1);
    item["praiseCount"] = kChildrenOfAKind;
    item["commentCount"] = kChildrenOfAKind;
    item["resource"] = {{"type", 1},
                        {"urlList", rt::Json::array({{{"url", "http://img/" + id + ".jpg"},
                                                      {"thumbnail", "http://img/" + id + "_t.jpg"},
                                                      {"size", "640x480"}}})}};
  }
  return item;
}

// The reply texts of the pages, as the server sends them.
const std::vector<std::string>& pageTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    long long time = 1700000000000;
    int next = 0;
    for (int page = 0; page < kPages; ++page) {
      rt::Json data = rt::Json::array();
      std::vector<rt::Json> children;
      for (int p = 0; p < kPostsPerPage; ++p) {
        const std::string post = "P" + std::to_string(++next);
        time += 1000;
        data.push_back(benchItem(post, 1, kFirstPerson + next % kPeople, time, "",
                                 "今天的春游很开心 /微笑 http://example.org/a #春游# " + post));
        for (int c = 0; c < kChildrenOfAKind; ++c) {
          ++next;
          time += 10;
          children.push_back(benchItem("c" + std::to_string(next), 2, kFirstPerson + next % kPeople, time, post,
                                       "谢谢老师的安排 " + std::to_string(c)));
          ++next;
          time += 10;
          children.push_back(benchItem("r" + std::to_string(next), 3, kFirstPerson + next % kPeople, time, post, ""));
        }
      }
      for (auto& child : children) data.push_back(std::move(child));
      out.push_back(rt::Json{{"errcode", 0}, {"ret", 0}, {"msg", ""}, {"data", data}}.dump());
    }
    return out;
  }();
  return texts;
}

void installParsing() {
  CurrentUser::installProvider([] { return std::optional<std::string>(g_user); });
  SVFZParseController::setFriendLookup([](long long id) -> std::optional<friendzone::AuthorProfile> {
    if (id % 2 != 0) return std::nullopt;
    return friendzone::AuthorProfile{"同学" + std::to_string(id), "http://img/" + std::to_string(id), "2"};
  });
}

void BM_PagesJsonReaderAlone(benchmark::State& state) {
  const auto& texts = pageTexts();
  for (auto _ : state) {
    for (const auto& text : texts) {
      auto json = rt::Json::parse(text);
      benchmark::DoNotOptimize(json);
    }
  }
  state.counters["pages"] = kPages;
}
// Both page benchmarks run for at least two seconds: with the default half
// second the slower one is timed on its first pass alone, which also pays
// for growing the heap to the size its display models need.
constexpr double kPagesMinSeconds = 2.0;

BENCHMARK(BM_PagesJsonReaderAlone)->Unit(benchmark::kMillisecond)->MinTime(kPagesMinSeconds)->MeasureProcessCPUTime();

void BM_PagesIntoDisplayModels(benchmark::State& state) {
  installParsing();
  const auto& texts = pageTexts();
  SVFZRequestDataAn analyser;
  std::size_t posts = 0;
  for (auto _ : state) {
    posts = 0;
    for (const auto& text : texts) {
      auto json = std::make_shared<const rt::Json>(rt::Json::parse(text));
      auto envelope = analyser.dataAnalysisCutomerActionWithDictionary(json, AnswerClass::of<SVFZMsgModels>(), 501);
      benchmark::DoNotOptimize(envelope);
      auto models = std::make_shared<SVFZMsgModels>();
      models->init();
      for (const auto& item : (*json)["data"]) models->addValueWithDictionary(item);
      auto shown = SVFZParseController::parseMsgInfo(*models);
      posts += shown->count();
    }
  }
  if (posts != static_cast<std::size_t>(kPages * kPostsPerPage)) state.SkipWithError("posts lost");
  state.counters["pages"] = kPages;
}
BENCHMARK(BM_PagesIntoDisplayModels)->Unit(benchmark::kMillisecond)->MinTime(kPagesMinSeconds)->MeasureProcessCPUTime();

std::string noticeText(int n, long long time) {
  rt::Json notice = {{"messageID", "n" + std::to_string(n)}, {"parentID", "P" + std::to_string(n)},
                     {"type", n % 2 == 0 ? 2 : 3}, {"userID", kFirstPerson + n % kPeople}, {"time", time},
                     {"content", "好 的 " + std::to_string(n)}};
  return rt::Json::array({notice}).dump();
}

void BM_ThousandPushesIntoTenThousandNotices(benchmark::State& state) {
  installParsing();
  int round = 0;
  double first = 0;
  double last = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new user each round: a store of its own, filled with one big push.
    g_user = std::to_string(100000 + ++round);
    rt::Json pending = rt::Json::array();
    for (int n = 0; n < kPendingNotices; ++n) pending.push_back(rt::Json::parse(noticeText(n, 1000 + n))[0]);
    auto store = SVFDNewMsgNotify::getInstance();
    store->receivedNotify(pending.dump());
    const int preloaded = store->unReadCount();
    std::vector<std::string> pushes;
    for (int n = 0; n < kPushes; ++n) pushes.push_back(noticeText(kPendingNotices + n, 100000 + n));
    state.ResumeTiming();
    for (int n = 0; n < kPushes; ++n) {
      const auto start = std::chrono::steady_clock::now();
      store->receivedNotify(pushes[static_cast<std::size_t>(n)]);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (n == 0) first = ms;
      if (n == kPushes - 1) last = ms;
    }
    state.PauseTiming();
    state.counters["pending_before"] = preloaded;
    state.counters["pending_after"] = store->unReadCount();
    (void)SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(30));
    rt::RunLoop::main().drain();
    state.ResumeTiming();
  }
  state.counters["first_push_ms"] = first;
  state.counters["last_push_ms"] = last;
}
BENCHMARK(BM_ThousandPushesIntoTenThousandNotices)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] { bench::freshHome("friendzone"); });
}
