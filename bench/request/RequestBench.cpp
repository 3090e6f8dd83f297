// 1,000 GET requests through one data controller's queue (at most 4 running,
// each reply decoded on the global queue and answered on the main queue)
// against the back-end stand-in on loopback, and the same 1,000 URLs fetched
// by the curl command-line tool in one run with at most 4 transfers at once.
// Both benchmarks report the total wall time of the 1,000 requests; the
// program prints their ratio at the end.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/RequestHosts.h"
#include "request/core/SVHTTPRequestCon.h"
#include "request/core/SVRequestConnection.h"
#include "tools/backend/http/HttpBackend.h"

namespace {

constexpr int kRequests = 1000;
constexpr std::int32_t kUserInfoType = 101;

using Counter = bench::RequestCounter;

// The stand-in and a signed-in session, made once for the whole run.
struct Setup {
  std::unique_ptr<backend::HttpBackend> server;
  std::vector<std::string> urls;  // the GET URLs the controller sends
  std::filesystem::path home;

  Setup() {
    home = bench::freshHome("request");
    auto started = backend::HttpBackend::start();
    if (!started.ok()) std::abort();
    server = std::move(started.value());
    backend::BackendUser seed;
    seed.realName = "李雷";
    const backend::BackendUser user = server->data().addUser(seed);

    RequestHosts::Hosts hosts;
    hosts.apiHost = server->endpoints().host;
    hosts.apiPort = static_cast<std::uint16_t>(server->endpoints().apiPort);
    RequestHosts::configure(hosts);
    auto manager = SVKPManager::sharedInstance();
    manager->initializeWithAppkey(backend::BackendData::kDefaultClientId, "client-key", 2);
    manager->setAccessToken(user.accessToken);
    manager->setOpenID(user.openId);

    for (int i = 0; i < kRequests; ++i) {
      auto connection = SVRequestConnection::requestGetWithType(kUserInfoType, params(i), AnswerClass::none(),
                                                                nullptr, nullptr);
      urls.push_back(connection->url());
    }
  }
  ~Setup() {
    server->stop();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  static rt::Json params(int i) { return {{"userId", "10001"}, {"n", i}}; }
};

Setup& setup() {
  static Setup shared;
  return shared;
}

double gControllerSeconds = 0;
double gCurlSeconds = 0;

void BM_DataControllerGets(benchmark::State& state) {
  double total = 0;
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
  gControllerSeconds = total / static_cast<double>(state.iterations());
  state.counters["requests"] = kRequests;
}

void BM_CurlCommandLineGets(benchmark::State& state) {
  auto& s = setup();
  const std::filesystem::path config = s.home / "curl.conf";
  {
    std::ofstream out(config);
    out << "user-agent = \"" << SVRequestController::kUserAgent << "\"\n";
    for (const auto& url : s.urls) out << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
  }
  const std::string command = "curl --silent --no-progress-meter --fail --parallel --parallel-max 4 --config '" + config.string() + "'";
  // The URLs carry the same query as the controller's requests: the stand-in
  // must accept them, not answer its OAuth refusal.
  std::string reply;
  if (FILE* pipe = popen(("curl --silent '" + s.urls.front() + "'").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) reply.append(buffer, n);
    pclose(pipe);
  }
  if (reply.find("\"errcode\":0") == std::string::npos) {
    state.SkipWithError(("curl got no success reply: " + reply).c_str());
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) state.SkipWithError("curl failed");
  }
  gCurlSeconds = total / static_cast<double>(state.iterations());
  state.counters["requests"] = kRequests;
}

BENCHMARK(BM_DataControllerGets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlCommandLineGets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  setup();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gControllerSeconds > 0 && gCurlSeconds > 0) {
    std::printf("1000 GETs: data controller %.1f ms, curl command line %.1f ms, ratio %.2f\n",
                gControllerSeconds * 1000, gCurlSeconds * 1000, gControllerSeconds / gCurlSeconds);
  }
  return 0;
}
