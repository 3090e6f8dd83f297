// A full synchronisation of 10,000 relations (1,000 friends, 100 family
// members, 100 classes of 89 members each) from the back-end stand-in on
// loopback into the relation store, from the first request to the last
// member list stored, against raw SQLite inserts of the same 10,100 rows
// (people and classes) in one transaction into a kept file emptied before
// each run, in the same run. Then 1,000
// relation notices (friend acceptances and group joins) through the notice
// centre: stored, de-duplicated and applied to the relation store.
//
// The stand-in plays the real service, which runs on another machine: it
// runs in a child process forked before anything else, on two cores this
// program does not use (bench/support/ForkedChild.h), so making and
// serialising its replies neither takes the measured cores nor counts in the
// CPU time. Everything the client
// does (HTTP, JSON decoding, models, store writes) runs in this process.
//
// Each benchmark runs five times (repetitions) and gives the mean, median,
// minimum and maximum of its wall time ("Time") and of this process's CPU
// time ("CPU"). The last lines give the synchronisation against the floor
// over the repetitions. The home is a new folder under TMPDIR.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/relations/RelationBenchRuns.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/ForkedChild.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/SVUserDB.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "relations/RelationsRegistry.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/list/SVListDB.h"
#include "relations/notice/SVNotificationCenter.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/notice/SVNotificationModel.h"
#include "request/core/RequestHosts.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace {

constexpr int kFriends = 1000;
constexpr int kFamily = 100;
constexpr int kClasses = 100;
constexpr int kMembersPerClass = 89;
constexpr int kNotices = 1000;
// Replies the delegate hears as stored in one full road: friends, family,
// classes, each class's members, groups, and the two kinds of accounts.
constexpr int kListReplies = 3 + kClasses + 1 + 2;

rt::Json benchPerson(long long id) {
  return {{"userId", id}, {"userName", "同学" + std::to_string(id)}, {"realName", "同学" + std::to_string(id)},
          {"avatar", "http://img/" + std::to_string(id)}, {"sex", "1"}, {"userRole", 1}};
}

class CountingChainDelegate : public SVChainDataControllerDelegate {
 public:
  void refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>&) override {
    ++succeeded;
  }
  void refreshUserListOperationRefreshFailue(const std::shared_ptr<UserListRefreshOperation>&,
                                             const rt::Status&) override {
    ++failed;
  }
  int succeeded = 0;
  int failed = 0;
};

rt::Json benchClassRow(int c) {
  const std::string classId = std::to_string(5000 + c);
  return {{"classId", classId}, {"className", "班级" + classId}, {"classType", "1"}};
}

// The stand-in in a child process with the user's lists; the parent learns
// its port and the user's tokens through a pipe, and the child stops when the
// parent closes the other pipe or dies.
struct StandInChild {
  bench::ForkedChild process;
  std::string host;
  int apiPort = 0;
  std::string userId;
  std::string accessToken;
  std::string openId;
  std::string cores;  // the cores the child may run on, as "2,3,4"

  void stop() { process.stop(); }
};

// In the child, on cores of its own (bench/support/ForkedChild.h).
std::pair<std::string, std::function<void()>> serveRelations() {
  cpu_set_t used;
  CPU_ZERO(&used);
  (void)sched_getaffinity(0, sizeof used, &used);
  std::string cores;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &used)) cores += (cores.empty() ? "" : ",") + std::to_string(core);
  }

  backend::HttpBackend::Config config;
  config.keepAlive = true;  // as a service keeps them
  auto started = backend::HttpBackend::start(config);
  if (!started.ok()) return {};
  std::shared_ptr<backend::HttpBackend> server = std::move(started.value());
  backend::BackendUser seed;
  seed.realName = "李雷";
  const backend::BackendUser user = server->data().addUser(seed);
  auto routes = backend::RelationRoutes::install(*server);
  for (int i = 0; i < kFriends; ++i) routes->addFriend(user.userId, benchPerson(100000 + i), 1);
  rt::Json family = rt::Json::array();
  for (int i = 0; i < kFamily; ++i) family.push_back(benchPerson(200000 + i));
  routes->setFamily(user.userId, family);
  rt::Json classRows = rt::Json::array();
  for (int c = 0; c < kClasses; ++c) {
    classRows.push_back(benchClassRow(c));
    rt::Json members = rt::Json::array();
    for (int m = 0; m < kMembersPerClass; ++m) members.push_back(benchPerson(300000 + c * 1000 + m));
    routes->setClassMembers(classRows.back()["classId"], members);
  }
  routes->setClasses(user.userId, classRows);

  return {server->endpoints().host + " " + std::to_string(server->endpoints().apiPort) + " " +
              std::to_string(user.userId) + " " + user.accessToken + " " + user.openId + " " + cores,
          [server, routes] { server->stop(); }};
}

StandInChild forkStandIn() {
  StandInChild child;
  child.process = bench::forkChild(serveRelations);
  const std::string& line = child.process.line;
  char host[64];
  long long userId = 0;
  char token[256];
  char openId[256];
  char cores[1024];
  if (std::sscanf(line.c_str(), "%63s %d %lld %255s %255s %1023s", host, &child.apiPort, &userId, token, openId,
                  cores) != 6) {
    std::abort();
  }
  child.host = host;
  child.userId = std::to_string(userId);
  child.accessToken = token;
  child.openId = openId;
  child.cores = cores;
  return child;
}

// Made before the first thread of the program, so the child forks a process
// of one thread.
StandInChild& standIn() {
  static StandInChild child = forkStandIn();
  return child;
}

struct Setup {
  std::filesystem::path home;
  std::string userId;
  rt::Json classRows = rt::Json::array();

  Setup() {
    home = bench::freshHome("relations");
    const StandInChild& server = standIn();
    userId = server.userId;
    for (int c = 0; c < kClasses; ++c) classRows.push_back(benchClassRow(c));

    RequestHosts::Hosts hosts;
    hosts.apiHost = server.host;
    hosts.apiPort = static_cast<std::uint16_t>(server.apiPort);
    RequestHosts::configure(hosts);
    auto manager = SVKPManager::sharedInstance();
    manager->initializeWithAppkey(backend::BackendData::kDefaultClientId, "client-key", 2);
    manager->setAccessToken(server.accessToken);
    manager->setOpenID(server.openId);

    registerRelationsClasses();
    installRelationNoticeCenter();
    const std::string id = userId;
    CurrentUser::installProvider([id] { return std::optional<std::string>(id); });
    SVSqliteMgr::sharedInstance()->createUser(userId);
    (void)SVUserDB::sharedInstance()->insertUserInfo(
        SVModelUserInfo::createWithDictionary({{"userId", userId}, {"next_time", 0}}));
  }
  ~Setup() {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};

Setup& setup() {
  static Setup shared;
  return shared;
}

// Wall and CPU seconds (every thread of this process) of each repetition's mean run.
std::vector<double> gSyncSeconds;
std::vector<double> gRawSeconds;
std::vector<double> gFirstSyncSeconds;
std::vector<double> gSyncCpu;
std::vector<double> gRawCpu;
std::vector<double> gFirstSyncCpu;

// One whole synchronisation from next_time 0, in seconds from the request to
// the last list's report (the delegate and the user record are set before).
double timedSynchronisation(SVChainDataController& controller, benchmark::State& state, double& cpu) {
  auto delegate = std::make_shared<CountingChainDelegate>();
  controller.setDelegate(std::weak_ptr<SVChainDataControllerDelegate>(delegate));
  auto record = SVUserDB::sharedInstance()->getUserInfo();
  record->next_time = 0;
  (void)SVUserDB::sharedInstance()->insertUserInfo(record);
  const double cpuStart = bench::processCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  controller.startRequest();
  const bool done = rt::RunLoop::main().runUntil(
      [&] { return delegate->succeeded + delegate->failed >= kListReplies; }, std::chrono::seconds(60));
  const auto end = std::chrono::steady_clock::now();
  cpu += bench::processCpuSeconds() - cpuStart;
  if (!done || delegate->failed > 0) state.SkipWithError("the synchronisation did not finish");
  return std::chrono::duration<double>(end - start).count();
}

void BM_FullSynchronisation(benchmark::State& state) {
  auto& s = setup();
  auto controller = SVChainDataController::shareInstance();
  double total = 0;
  double cpu = 0;
  for (auto _ : state) {
    total += timedSynchronisation(*controller, state, cpu);
    rt::RunLoop::main().drain();
  }
  gSyncSeconds.push_back(total / static_cast<double>(state.iterations()));
  gSyncCpu.push_back(cpu / static_cast<double>(state.iterations()));
  (void)s;
}

// The same synchronisation into a store whose people and classes were
// deleted before the clock (through a connection of its own), as on a phone
// syncing for the first time: every row is written, as in the floor. The
// benchmark above replaces lists the last run stored, which are unchanged.
void BM_FullSynchronisationIntoEmptyStore(benchmark::State& state) {
  auto& s = setup();
  auto controller = SVChainDataController::shareInstance();
  std::filesystem::path file;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(s.home)) {
    if (entry.path().filename() == SVListDB::fileNameWithUserId(s.userId)) file = entry.path();
  }
  double total = 0;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = nullptr;
    if (file.empty() || sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "DELETE FROM t_user_info; DELETE FROM t_class_info;", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError("the store could not be emptied");
    }
    sqlite3_close(db);
    state.ResumeTiming();
    total += timedSynchronisation(*controller, state, cpu);
    state.PauseTiming();
    rt::RunLoop::main().drain();
    state.ResumeTiming();
  }
  gFirstSyncSeconds.push_back(total / static_cast<double>(state.iterations()));
  gFirstSyncCpu.push_back(cpu / static_cast<double>(state.iterations()));
}

// The floor: the same rows inserted raw into the store's own tables (every
// column, the primary keys and the list index) in one transaction, with the
// store's journal mode and synchronous setting, into a file kept open across
// runs and emptied before the clock, as the emptied store above.
void BM_RawSQLiteInserts(benchmark::State& state) {
  auto& s = setup();
  const std::string path = (s.home / "raw.sqlite").string();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db, SVFriendModel::kCreateTableSql, nullptr, nullptr, nullptr);
  sqlite3_exec(db, SVModelClassInfo::kCreateTableSql, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE INDEX IF NOT EXISTS t_user_info_list ON t_user_info (groupId, groupOrClassType)", nullptr,
               nullptr, nullptr);
  double total = 0;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (sqlite3_exec(db, "DELETE FROM t_user_info; DELETE FROM t_class_info;", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError("the floor's file could not be emptied");
    }
    state.ResumeTiming();
    const double cpuStart = bench::processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT OR REPLACE INTO t_user_info (userId,groupId,groupOrClassType,realName,avatar,userName,"
                       "sex,userRole) values(?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    auto row = [&](long long id, const std::string& listId, int type) {
      const std::string text = std::to_string(id);
      const std::string name = "同学" + text;
      const std::string avatar = "http://img/" + text;
      sqlite3_bind_text(insert, 1, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, listId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 3, type);
      sqlite3_bind_text(insert, 4, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 5, avatar.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 6, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 7, "1", -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 8, 1);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    };
    for (int i = 0; i < kFriends; ++i) row(100000 + i, "-2", 0);
    for (int i = 0; i < kFamily; ++i) row(200000 + i, "-1", 0);
    for (int c = 0; c < kClasses; ++c) {
      for (int m = 0; m < kMembersPerClass; ++m) row(300000 + c * 1000 + m, std::to_string(5000 + c), 4);
    }
    sqlite3_finalize(insert);
    sqlite3_stmt* classes = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t_class_info (classId,className,classType) values(?,?,?)", -1, &classes, nullptr);
    for (const auto& info : s.classRows) {
      const std::string id = info["classId"], name = info["className"];
      sqlite3_bind_text(classes, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(classes, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(classes, 3, "1", -1, SQLITE_TRANSIENT);
      sqlite3_step(classes);
      sqlite3_reset(classes);
    }
    sqlite3_finalize(classes);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += bench::processCpuSeconds() - cpuStart;
  }
  sqlite3_close(db);
  gRawSeconds.push_back(total / static_cast<double>(state.iterations()));
  gRawCpu.push_back(cpu / static_cast<double>(state.iterations()));
}

void BM_ApplyNotices(benchmark::State& state) {
  auto& s = setup();
  (void)s;
  auto center = SVNotificationCenter::sharedInstance();
  // Counted across repetitions: each repetition calls this function again,
  // and a notice id met before is not new.
  static int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = SVModel::make<SVNotificationModels>();
    ++round;
    for (int i = 0; i < kNotices; ++i) {
      const long long person = 400000 + i;
      rt::Json record = {{"msgId", "bench-" + std::to_string(round) + "-" + std::to_string(i)},
                         {"msgTime", i},
                         {"msgTitle", "notice"}};
      if (i % 2 == 0) {
        record["msgType"] = 502;
        record["msgDesc"] = rt::Json::object();
        record["reoptUsers"] = rt::Json::array({benchPerson(person)});
      } else {
        record["msgType"] = 105;
        record["msgDesc"] = {{"qunId", 7000 + i % 10}, {"qunType", 1}, {"qunName", "群"}};
        record["optUsers"] = rt::Json::array({benchPerson(person)});
        record["reoptUsers"] = rt::Json::array({benchPerson(person)});
      }
      list->addValueWithDictionary(record);
    }
    state.ResumeTiming();
    const auto fresh = center->recevieNotifications(list);
    if (fresh.size() != kNotices) {
      state.SkipWithError("notices were not all new");
      break;
    }
    state.PauseTiming();
    rt::RunLoop::main().drain();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_FullSynchronisation)->Apply([](benchmark::internal::Benchmark* b) {
  bench::fiveRuns(b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3));
});
BENCHMARK(BM_FullSynchronisationIntoEmptyStore)->Apply([](benchmark::internal::Benchmark* b) {
  bench::fiveRuns(b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3));
});
BENCHMARK(BM_RawSQLiteInserts)->Apply([](benchmark::internal::Benchmark* b) {
  bench::fiveRuns(b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3));
});
BENCHMARK(BM_ApplyNotices)->Apply([](benchmark::internal::Benchmark* b) {
  bench::fiveRuns(b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3));
});

}  // namespace

int main(int argc, char** argv) {
  standIn();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    standIn().stop();
    return 1;
  }
  setup();
  std::printf("the stand-in runs in process %d on cores %s\n", static_cast<int>(standIn().process.pid), standIn().cores.c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!gSyncSeconds.empty() && !gRawSeconds.empty()) {
    std::printf("10,000 relations, wall ms min/median/max of %zu and %zu runs: synchronisation %.1f/%.1f/%.1f, "
                "raw SQLite %.1f/%.1f/%.1f, ratio of medians %.2f\n",
                gSyncSeconds.size(), gRawSeconds.size(), bench::lowest(gSyncSeconds) * 1000, bench::middle(gSyncSeconds) * 1000,
                bench::highest(gSyncSeconds) * 1000, bench::lowest(gRawSeconds) * 1000, bench::middle(gRawSeconds) * 1000,
                bench::highest(gRawSeconds) * 1000, bench::middle(gSyncSeconds) / bench::middle(gRawSeconds));
  }
  if (!gSyncCpu.empty() && !gRawCpu.empty()) {
    std::printf("CPU ms (every thread of the client) min/median/max: synchronisation %.1f/%.1f/%.1f, raw SQLite "
                "%.1f/%.1f/%.1f, ratio of medians %.2f\n",
                bench::lowest(gSyncCpu) * 1000, bench::middle(gSyncCpu) * 1000, bench::highest(gSyncCpu) * 1000,
                bench::lowest(gRawCpu) * 1000, bench::middle(gRawCpu) * 1000, bench::highest(gRawCpu) * 1000,
                bench::middle(gSyncCpu) / bench::middle(gRawCpu));
  }
  if (!gFirstSyncCpu.empty() && !gRawCpu.empty()) {
    std::printf("the same into an emptied store, CPU ms min/median/max: %.1f/%.1f/%.1f, ratio of medians %.2f\n",
                bench::lowest(gFirstSyncCpu) * 1000, bench::middle(gFirstSyncCpu) * 1000,
                bench::highest(gFirstSyncCpu) * 1000, bench::middle(gFirstSyncCpu) / bench::middle(gRawCpu));
  }
  if (!gFirstSyncSeconds.empty() && !gRawSeconds.empty()) {
    std::printf("the same into an emptied store, wall ms min/median/max of %zu runs: %.1f/%.1f/%.1f, ratio of medians %.2f\n",
                gFirstSyncSeconds.size(), bench::lowest(gFirstSyncSeconds) * 1000, bench::middle(gFirstSyncSeconds) * 1000,
                bench::highest(gFirstSyncSeconds) * 1000, bench::middle(gFirstSyncSeconds) / bench::middle(gRawSeconds));
  }
  standIn().stop();
  return 0;
}
