// 1,000 GET requests through one data controller's queue (at most 4 running,
// each reply decoded on the global queue and answered on the main queue)
// against the back-end stand-in on loopback, and the floor: the same 1,000
// URLs fetched by libcurl in this process, one multi handle with at most 4
// transfers at once, each reply read by the same JSON reader. Both run
// against a stand-in that keeps its connections alive, as a service does
// (argument 1), and one that closes each after its reply (argument 0).
// Each benchmark reports the wall time and the CPU time of every thread of
// this process; the program prints the ratios at the end.
//
// The stand-ins run in child processes forked before this program starts
// any thread, on cores of their own (bench/support/ForkedChild.h), so the
// CPU time of this process is the client's alone.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"
#include "bench/support/ForkedChild.h"
#include "bench/support/LibcurlFloor.h"
#include <stdlib.h>
#include <sys/resource.h>

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "im/session/SVKPManager.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/RequestHosts.h"
#include "request/core/SVHTTPRequestCon.h"
#include "request/core/SVRequestConnection.h"
#include "tools/backend/http/HttpBackend.h"

namespace {

constexpr int kRequests = 1000;
constexpr std::int32_t kUserInfoType = 101;

using Counter = bench::RequestCounter;

// The stand-in in a child process, with one user; the parent learns its port
// and the user's tokens through a pipe, and the child stops when the parent
// closes the other pipe (or exits).
struct ServerChild {
  bench::ForkedChild process;
  std::string host;
  int apiPort = 0;
  std::string accessToken;
  std::string openId;
};

ServerChild forkServer(bool keepAlive) {
  ServerChild child;
  child.process = bench::forkChild([keepAlive] {
    backend::HttpBackend::Config config;
    config.keepAlive = keepAlive;
    auto started = backend::HttpBackend::start(config);
    if (!started.ok()) return std::pair<std::string, std::function<void()>>{};
    std::shared_ptr<backend::HttpBackend> server = std::move(started.value());
    backend::BackendUser seed;
    seed.realName = "李雷";
    const backend::BackendUser user = server->data().addUser(seed);
    return std::pair<std::string, std::function<void()>>{
        server->endpoints().host + " " + std::to_string(server->endpoints().apiPort) + " " + user.accessToken + " " +
            user.openId,
        [server] { server->stop(); }};
  });
  char host[64];
  char token[256];
  char openId[256];
  if (std::sscanf(child.process.line.c_str(), "%63s %d %255s %255s", host, &child.apiPort, token, openId) != 4) {
    std::abort();
  }
  child.host = host;
  child.accessToken = token;
  child.openId = openId;
  return child;
}

// The stand-in and a signed-in session, made once for the whole run.
struct Setup {
  ServerChild servers[2];  // [0] closes each connection after its reply, [1] keeps it alive
  std::vector<std::string> urls[2];  // the GET URLs the controller sends to each
  std::filesystem::path home;

  Setup() {
    home = bench::freshHome("request");
    servers[0] = forkServer(false);
    servers[1] = forkServer(true);
    for (int keepAlive : {0, 1}) {
      pointAt(keepAlive);
      for (int i = 0; i < kRequests; ++i) {
        auto connection = SVRequestConnection::requestGetWithType(kUserInfoType, params(i), AnswerClass::none(),
                                                                  nullptr, nullptr);
        urls[keepAlive].push_back(connection->url());
      }
    }
  }
  // The client's hosts and tokens set for one of the two stand-ins.
  void pointAt(int keepAlive) {
    const ServerChild& server = servers[keepAlive];
    RequestHosts::Hosts hosts;
    hosts.apiHost = server.host;
    hosts.apiPort = static_cast<std::uint16_t>(server.apiPort);
    RequestHosts::configure(hosts);
    auto manager = SVKPManager::sharedInstance();
    manager->initializeWithAppkey(backend::BackendData::kDefaultClientId, "client-key", 2);
    manager->setAccessToken(server.accessToken);
    manager->setOpenID(server.openId);
  }
  ~Setup() {
    for (auto& server : servers) server.process.stop();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  static rt::Json params(int i) { return {{"userId", "10001"}, {"n", i}}; }
};

Setup& setup() {
  static Setup& shared = bench::keepUntilEnd<Setup>();
  return shared;
}

// Times a thread of this process gave up its core, waiting (a hand-off to
// another thread, a reply) or taken off it, summed over every thread.
long contextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

// User plus system CPU seconds of every thread of this process.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double gSeconds[2][2] = {};  // [floor][keepAlive]: 0 the controller, 1 libcurl
double gCpu[2][2] = {};

void BM_DataControllerGets(benchmark::State& state) {
  const int keepAlive = static_cast<int>(state.range(0));
  setup().pointAt(keepAlive);
  double total = 0;
  const double cpuBefore = cpuSeconds();
  const long switchesBefore = contextSwitches();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto controller = SVHTTPRequestCon::create();
    auto counter = std::make_shared<Counter>();
    controller->setDelegate(counter);
    for (int i = 0; i < kRequests; ++i) {
      controller->doGetRequest(Setup::params(i), AnswerClass::of<SVModel>(), kUserInfoType);
    }
    rt::RunLoop::main().runUntil([&] { return counter->finished + counter->failed == kRequests; },
                                 std::chrono::minutes(5));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (counter->failed != 0) state.SkipWithError("a request failed");
  }
  gSeconds[0][keepAlive] = total / static_cast<double>(state.iterations());
  gCpu[0][keepAlive] = (cpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["switches_per_get"] = static_cast<double>(contextSwitches() - switchesBefore) /
                                       static_cast<double>(state.iterations() * kRequests);
  state.counters["requests"] = kRequests;
  state.counters["cpu_ms"] = gCpu[0][keepAlive] * 1000;
}

// Each floor reply read as JSON; a reply that is not a success envelope fails.
bool readReply(std::size_t, bool arrived, std::string& body) {
  const auto reply = rt::parseJson(body);
  return arrived && reply && reply->is_object() && reply->value("errcode", -1) == 0;
}

void BM_LibcurlInProcessGets(benchmark::State& state) {
  const int keepAlive = static_cast<int>(state.range(0));
  const auto& urls = setup().urls[keepAlive];
  curl_global_init(CURL_GLOBAL_DEFAULT);
  double total = 0;
  double cpuBefore = 0;
  long switchesBefore = 0;
  bool first = true;
  for (auto _ : state) {
    if (first) {
      cpuBefore = cpuSeconds();
      switchesBefore = contextSwitches();
    }
    first = false;
    const auto start = std::chrono::steady_clock::now();
    CURLM* multi = curl_multi_init();
    const int failed = bench::fetchWithLibcurl(multi, urls, SVRequestController::kMaxConcurrentRequests,
                                              SVRequestController::kUserAgent, &readReply);
    curl_multi_cleanup(multi);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failed != 0) state.SkipWithError("a reply was not a success");
  }
  gSeconds[1][keepAlive] = total / static_cast<double>(state.iterations());
  gCpu[1][keepAlive] = (cpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["switches_per_get"] = static_cast<double>(contextSwitches() - switchesBefore) /
                                       static_cast<double>(state.iterations() * kRequests);
  state.counters["requests"] = kRequests;
  state.counters["cpu_ms"] = gCpu[1][keepAlive] * 1000;
}

BENCHMARK(BM_DataControllerGets)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(5);
BENCHMARK(BM_LibcurlInProcessGets)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return bench::endProgram(1);
  setup();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int keepAlive : {1, 0}) {
    if (gSeconds[0][keepAlive] <= 0 || gSeconds[1][keepAlive] <= 0) continue;
    std::printf("1000 GETs, connections %s: data controller %.1f ms wall, %.1f ms CPU; libcurl in-process %.1f ms "
                "wall, %.1f ms CPU; ratio wall %.2f, CPU %.2f\n",
                keepAlive ? "kept alive" : "closed after each reply", gSeconds[0][keepAlive] * 1000,
                gCpu[0][keepAlive] * 1000, gSeconds[1][keepAlive] * 1000, gCpu[1][keepAlive] * 1000,
                gSeconds[0][keepAlive] / gSeconds[1][keepAlive], gCpu[0][keepAlive] / gCpu[1][keepAlive]);
  }
  return bench::endProgram(0);
}
