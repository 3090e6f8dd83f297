// The English module's request road, each figure beside its floor in the
// same run:
// - a list reply of 10,000 rows (the teacher's read-along works, type 30)
//   through the module's reply check into its list model, against the JSON
//   reader alone on the same text;
// - the download queue fetching 200 files of 100 KiB from the back-end
//   stand-in on loopback into its cache (first pass, cache emptied before the
//   clock), against libcurl in this process fetching the same URLs one after
//   another into files; and the second pass, served from the cache with no
//   request reaching the stand-in;
// - what a book shelf's page of covers costs: 20 cover pictures served by
//   the same queue from its disk cache and decoded, one after another on the
//   main thread or side by side by the shelf's decoder, against the 1,000 of
//   a whole shelf of 1,000 books.
//
// The stand-in runs in a child process forked before this program starts a
// thread, on cores of its own (bench/support/ForkedChild.h), so the CPU
// column is the client's alone (every thread of this process).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench/support/BenchSupport.h"
#include "bench/support/ForkedChild.h"
#include "bench/support/LibcurlFloor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "english/request/SVKERequestDataAn.h"
#include "english/request/SVKESDataController.h"
#include "english/teacher/assign/ShelfCoverDecoder.h"
#include "english/teacher/models/SVKETReadWorkListDataModel.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "request/core/SVRequestDataAn.h"
#include "request/get/BlockingHttpGet.h"
#include "request/get/SVKECSGetRequestQueue.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

namespace {

constexpr int kRows = 10000;
constexpr std::int32_t kListType = 30;
constexpr int kFiles = 200;
constexpr size_t kFileBytes = 100 * 1024;

constexpr int kCovers = 1000;
// Answers how many requests the stand-in has served, its own included.
constexpr const char* kRequestCountPath = "/bench/request-count";

// The 200 bodies, the same in the stand-in and here, where they check what arrived.
std::vector<std::string> fileBodies() {
  std::mt19937 random(42);
  std::vector<std::string> bodies;
  for (int i = 0; i < kFiles; ++i) {
    std::string bytes(kFileBytes, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random() & 0xff);
    bodies.push_back(std::move(bytes));
  }
  return bodies;
}

std::string fileName(int i) { return "bench" + std::to_string(i); }
std::string coverPath(int i) { return "/covers/" + std::to_string(i) + ".png"; }

// In the child: the stand-in keeping its connections alive, as a service
// does, with the files and 1,000 covers of 110 x 154 points at scale 2;
// its line names the audio and file base URLs and the counting URL.
std::pair<std::string, std::function<void()>> serveFilesAndCovers() {
  backend::HttpBackend::Config config;
  config.keepAlive = true;
  auto started = backend::HttpBackend::start(config);
  if (!started.ok()) return {};
  std::shared_ptr<backend::HttpBackend> server = std::move(started.value());
  auto audio = backend::ReadAloudAudioRoutes::install(*server);
  auto bodies = fileBodies();
  for (int i = 0; i < kFiles; ++i) audio->putAudio(fileName(i), std::move(bodies[static_cast<size_t>(i)]));
  for (int i = 0; i < kCovers; ++i) {
    auto cover = ui::Image::imageWithColor(ui::Color::rgb255(i % 256, 90, 160), ui::Size(110, 154), 2)->pngData();
    if (!cover.ok()) return {};
    audio->putUploadFile(coverPath(i), cover.value());
  }
  backend::HttpBackend* served = server.get();
  server->web().route("GET", kRequestCountPath, [served](const backend::HttpCall&) {
    return backend::HttpReply::bytes(std::to_string(served->log().size()), "text/plain");
  });
  return {audio->audioBaseURL() + " " + audio->fileBaseURL() + " " + server->web().baseURL() + kRequestCountPath,
          [server, audio] { server->stop(); }};
}

struct Setup {
  std::filesystem::path home;
  bench::ForkedChild standIn;
  std::string countURL;
  std::vector<std::string> urls;
  std::vector<std::string> coverURLs;
  std::vector<std::string> bodies;
  std::string listBody;

  ~Setup() { standIn.stop(); }
};

Setup& setup() {
  static Setup& s = bench::keepUntilEnd<Setup>();
  return s;
}

// Requests the stand-in has served so far, not counting these questions.
size_t standInRequests() {
  static size_t asked = 0;
  auto reply = BlockingHttpGet::get(setup().countURL, 10);
  if (!reply.arrived || reply.status != 200) std::abort();
  return std::stoul(reply.body) - ++asked;
}

std::string listReply() {
  rt::Json rows = rt::Json::array();
  for (int i = 0; i < kRows; ++i) {
    rows.push_back({{"detId", 100000 + i},
                    {"workId", 200000 + i},
                    {"className", "三年级" + std::to_string(i % 6 + 1) + "班"},
                    {"ntype", 1},
                    {"stuCount", 42},
                    {"endTime", 1900000000000LL - i / 7 * 86400000LL},
                    {"group", 0},
                    {"addTime", 1890000000000LL - i / 7 * 86400000LL},
                    {"completeCount", i % 3 == 0 ? 0 : 17},
                    {"classId", 3000 + i % 6},
                    {"workName", "Unit " + std::to_string(i % 12 + 1) + " Let's read"},
                    {"status", i % 3 == 1 ? 1 : 0}});
  }
  return rt::Json{{"errcode", 0}, {"ret", 0}, {"msg", ""}, {"data", rows}}.dump();
}

void prepare() {
  auto& s = setup();
  s.standIn = bench::forkChild(serveFilesAndCovers);
  char audioBase[256];
  char fileBase[256];
  char countURL[256];
  if (std::sscanf(s.standIn.line.c_str(), "%255s %255s %255s", audioBase, fileBase, countURL) != 3) std::abort();
  s.countURL = countURL;
  s.home = bench::freshHome("english-request");
  s.listBody = listReply();
  s.bodies = fileBodies();
  for (int i = 0; i < kFiles; ++i) s.urls.push_back(std::string(audioBase) + fileName(i) + ".mp3");
  for (int i = 0; i < kCovers; ++i) s.coverURLs.push_back(std::string(fileBase) + coverPath(i));
}

// The module's reply check and model building, as a request's reply goes
// through them once its body is in.
void BM_ListReplyIntoModel(benchmark::State& state) {
  const std::string& body = setup().listBody;
  const AnswerClass answer = SVKESDataController::theModelClassOfType(kListType);
  for (auto _ : state) {
    RequestResult result =
        SVRequestDataAn::dataAnalysisWithClass(answer, kListType, body, SVKERequestDataAn::analyserClass());
    auto list = result.objectAs<SVKETReadWorkListDataModels>();
    if (!list || list->count() != static_cast<size_t>(kRows)) state.SkipWithError("the list model is not complete");
    benchmark::DoNotOptimize(list);
  }
  state.counters["element_bytes"] = sizeof(SVKETReadWorkListDataModel);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}

void BM_JsonReaderAlone(benchmark::State& state) {
  const std::string& body = setup().listBody;
  for (auto _ : state) {
    auto parsed = rt::parseJson(body);
    if (!parsed || (*parsed)["data"].size() != static_cast<size_t>(kRows)) state.SkipWithError("no JSON");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}

// Takes the bodies where they are handed over (a reference to the queue's
// array), so the check adds no copy of the 20 MB to the clock.
struct QueueListener : SVKECSGetRequestQueueDelegate {
  explicit QueueListener(std::function<void(const std::vector<std::string>&)> take) : take(std::move(take)) {}
  void loadQueueFinished(const std::vector<std::string>& dataArray) override {
    take(dataArray);
    done = true;
  }
  std::function<void(const std::vector<std::string>&)> take;
  bool done = false;
};

// Each load starts as a session's first does: the allocator gives its free
// memory back, so neither side finds the last load's bodies' pages mapped.
void startCold() { malloc_trim(0); }

void clearCache() {
  for (const auto& url : setup().urls) std::filesystem::remove(SVKECSGetRequestQueue::cacheFileFor(url));
}

// One list load of every URL through the queue; false unless every body came
// back whole.
bool loadAll() {
  auto& s = setup();
  bool whole = false;
  auto listener = std::make_shared<QueueListener>([&](const std::vector<std::string>& data) { whole = data == s.bodies; });
  auto queue = SVKECSGetRequestQueue::create();
  queue->setDelegate(listener);
  queue->setLoadQueueFinishSelector(&SVKECSGetRequestQueueDelegate::loadQueueFinished);
  queue->queueStartLoadWithURLStringsArray(s.urls);
  rt::RunLoop::main().runUntil([&] { return listener->done; }, std::chrono::minutes(2));
  return listener->done && whole;
}

void BM_DownloadQueueFirstPass(benchmark::State& state) {
  size_t requests = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clearCache();
    startCold();
    const size_t before = standInRequests();
    state.ResumeTiming();
    if (!loadAll()) state.SkipWithError("the queue did not bring every file");
    state.PauseTiming();
    requests = standInRequests() - before;
    state.ResumeTiming();
  }
  state.counters["requests"] = static_cast<double>(requests);
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileBytes));
}

void BM_DownloadQueueFromCache(benchmark::State& state) {
  clearCache();
  if (!loadAll()) {
    state.SkipWithError("the queue did not bring every file");
    return;
  }
  const size_t before = standInRequests();
  for (auto _ : state) {
    if (!loadAll()) state.SkipWithError("the cache did not give every file back");
  }
  const size_t requests = standInRequests() - before;
  if (requests != 0) state.SkipWithError("a cached file was asked for again");
  state.counters["requests"] = static_cast<double>(requests);
}

// The same URLs through libcurl in this process, one at a time as the queue
// fetches them (one connection kept between files), each body written as the
// queue writes its cache files (a temporary file renamed into place) and kept,
// as the queue keeps every body to hand over at the end, then checked.
void BM_LibcurlOneByOne(benchmark::State& state) {
  auto& s = setup();
  const std::filesystem::path folder = s.home / "libcurl-files";
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::vector<std::string> bodies;
  const auto write = [&](std::size_t index, bool arrived, std::string& body) {
    if (!arrived || body.empty() || !rt::Files::writeCacheFile(folder / std::to_string(index), body).ok()) return false;
    bodies[index] = std::move(body);
    return true;
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    bodies.assign(s.urls.size(), std::string());
    startCold();
    state.ResumeTiming();
    CURLM* multi = curl_multi_init();
    const int failed = bench::fetchWithLibcurl(multi, s.urls, 1, net::HttpRequest::kDefaultUserAgent, write);
    curl_multi_cleanup(multi);
    if (failed != 0 || bodies != s.bodies) state.SkipWithError("libcurl did not bring every file");
    // Let go of, as the queue's end lets go of its array.
    bodies.clear();
  }
  for (std::size_t i = 0; i < s.urls.size(); ++i) {
    if (rt::Files::readAll(folder / std::to_string(i)).valueOr(std::string()) != s.bodies[i]) {
      state.SkipWithError("a file was not written whole");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileBytes));
}

// Argument 1: 0 decodes the covers one after another on the main thread, as
// they are handed over; 1 through the shelf's decoder, side by side on the
// global queue's threads, the page taking them once all are in.
void BM_CoversFromCacheDecoded(benchmark::State& state) {
  auto& all = setup().coverURLs;
  const std::vector<std::string> urls(all.begin(), all.begin() + state.range(0));
  const bool sideBySide = state.range(1) != 0;
  std::chrono::steady_clock::duration decoding{};
  auto load = [&](bool decode) {
    size_t decoded = 0;
    bool finished = !decode;
    auto listener = std::make_shared<QueueListener>([&](const std::vector<std::string>& data) {
      if (!decode) return;
      const auto start = std::chrono::steady_clock::now();
      if (!sideBySide) {
        for (const auto& cover : data) decoded += ui::Image::imageWithData(cover, 2).ok();
        decoding += std::chrono::steady_clock::now() - start;
        finished = true;
        return;
      }
      ShelfCoverDecoder::decode(data, 2, [&, start](std::vector<std::shared_ptr<ui::Image>> images) {
        for (const auto& image : images) decoded += image != nullptr;
        decoding += std::chrono::steady_clock::now() - start;
        finished = true;
      });
    });
    auto queue = SVKECSGetRequestQueue::create();
    queue->setDelegate(listener);
    queue->setLoadQueueFinishSelector(&SVKECSGetRequestQueueDelegate::loadQueueFinished);
    queue->queueStartLoadWithURLStringsArray(urls);
    rt::RunLoop::main().runUntil([&] { return listener->done && finished; }, std::chrono::minutes(2));
    return decoded;
  };
  (void)load(false);
  decoding = {};
  const size_t before = standInRequests();
  for (auto _ : state) {
    if (load(true) != urls.size()) state.SkipWithError("a cover did not decode");
  }
  state.counters["decode_ms"] =
      std::chrono::duration<double, std::milli>(decoding).count() / static_cast<double>(state.iterations());
  if (standInRequests() != before) state.SkipWithError("a cached cover was asked for again");
}

BENCHMARK(BM_ListReplyIntoModel)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_JsonReaderAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_DownloadQueueFirstPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->MeasureProcessCPUTime();
BENCHMARK(BM_LibcurlOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DownloadQueueFromCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->MeasureProcessCPUTime();
BENCHMARK(BM_CoversFromCacheDecoded)->ArgsProduct({{20, 1000}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, prepare); }
