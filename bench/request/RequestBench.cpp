// 1,000 GET requests through one data controller's queue (at most 4 running,
// each reply decoded on the global queue and answered on the main queue)
// against the back-end stand-in on loopback, and the same 1,000 URLs fetched
// by the curl command-line tool in one run with at most 4 transfers at once.
// Both benchmarks report the wall time and the CPU time of the 1,000 requests;
// the program prints their ratios at the end.
//
// The stand-in runs in a child process forked before this program starts any
// thread, so the CPU time of this process (RUSAGE_SELF) is the client's alone,
// and that of the curl tool (RUSAGE_CHILDREN once it is waited for) is curl's.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"
#include "bench/support/ForkedChild.h"
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

ServerChild forkServer() {
  ServerChild child;
  child.process = bench::forkChild([] {
    auto started = backend::HttpBackend::start();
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
  ServerChild server;
  std::vector<std::string> urls;  // the GET URLs the controller sends
  std::filesystem::path home;

  Setup() {
    home = bench::freshHome("request");
    server = forkServer();
    RequestHosts::Hosts hosts;
    hosts.apiHost = server.host;
    hosts.apiPort = static_cast<std::uint16_t>(server.apiPort);
    RequestHosts::configure(hosts);
    auto manager = SVKPManager::sharedInstance();
    manager->initializeWithAppkey(backend::BackendData::kDefaultClientId, "client-key", 2);
    manager->setAccessToken(server.accessToken);
    manager->setOpenID(server.openId);

    for (int i = 0; i < kRequests; ++i) {
      auto connection = SVRequestConnection::requestGetWithType(kUserInfoType, params(i), AnswerClass::none(),
                                                                nullptr, nullptr);
      urls.push_back(connection->url());
    }
  }
  ~Setup() {
    server.process.stop();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  static rt::Json params(int i) { return {{"userId", "10001"}, {"n", i}}; }
};

Setup& setup() {
  static Setup shared;
  return shared;
}

// User plus system CPU seconds of this process or of its waited-for children.
double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double gControllerSeconds = 0;
double gCurlSeconds = 0;
double gControllerCpu = 0;
double gCurlCpu = 0;

void BM_DataControllerGets(benchmark::State& state) {
  double total = 0;
  const double cpuBefore = cpuSeconds(RUSAGE_SELF);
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
  gControllerCpu = (cpuSeconds(RUSAGE_SELF) - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["requests"] = kRequests;
  state.counters["cpu_ms"] = gControllerCpu * 1000;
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
  const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) state.SkipWithError("curl failed");
  }
  gCurlSeconds = total / static_cast<double>(state.iterations());
  gCurlCpu = (cpuSeconds(RUSAGE_CHILDREN) - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["requests"] = kRequests;
  state.counters["cpu_ms"] = gCurlCpu * 1000;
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
  if (gControllerCpu > 0 && gCurlCpu > 0) {
    std::printf("1000 GETs CPU: data controller %.1f ms, curl command line %.1f ms, ratio %.2f\n",
                gControllerCpu * 1000, gCurlCpu * 1000, gControllerCpu / gCurlCpu);
  }
  return 0;
}
