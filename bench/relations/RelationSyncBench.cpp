// A full synchronisation of 10,000 relations (1,000 friends, 100 family
// members, 100 classes of 89 members each) from the back-end stand-in on
// loopback into the relation store, from the first request to the last
// member list stored, against a floor doing the same fetching, reading and
// storing without the client's structure: the same list GETs through libcurl
// in this process, each reply read as JSON, and its 10,100 rows (people and
// classes) inserted raw in one transaction into a kept file emptied before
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
#include "bench/support/LibcurlFloor.h"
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
#include "platform/runtime/values/JsonValue.h"
#include "request/core/RequestHosts.h"
#include "request/core/SVRequestConnection.h"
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

// One GET of the floor: where its rows go.
struct FloorList {
  enum class Rows { People, Classes, None };  // None: read only (the bench's user has none)
  Rows rows = Rows::None;
  std::string listId;  // the people's groupId
  int type = 0;        // their groupOrClassType
};

struct Setup {
  std::filesystem::path home;
  std::string userId;
  rt::Json classRows = rt::Json::array();
  // The GETs of the synchronisation's lists, as the client sends them.
  std::vector<std::string> floorGets;
  std::vector<FloorList> floorLists;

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

    const auto get = [this](std::int32_t type, const rt::Json& params, FloorList list) {
      floorGets.push_back(SVRequestConnection::requestGetWithType(type, params, AnswerClass::none(), nullptr, nullptr)->url());
      floorLists.push_back(std::move(list));
    };
    using Rows = FloorList::Rows;
    get(SVChainDataController::kFriendListType, nullptr, {Rows::People, "-2", 0});
    get(SVChainDataController::kFamilyListType, nullptr, {Rows::People, "-1", 0});
    get(SVChainDataController::kClassListType, nullptr, {Rows::Classes});
    for (const auto& row : classRows) {
      const std::string classId = row["classId"];
      get(SVChainDataController::kClassMembersType, {{"classid", classId}, {"role", 0}},
          {Rows::People, classId, 4});
    }
    get(SVChainDataController::kGroupListType, nullptr, {});
    get(SVChainDataController::kDiscussionListType, nullptr, {});
    get(SVChainDataController::kPublicListType, {{"type", SVChainDataController::kServiceAccounts - 240}}, {});
    get(SVChainDataController::kPublicListType, {{"type", SVChainDataController::kSubscriptionAccounts - 240}}, {});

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
  static Setup& shared = bench::keepUntilEnd<Setup>();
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

// The floor: the same list replies fetched by libcurl in this process (the
// same URLs, at most 4 at once, connections kept), each read by the same JSON
// reader, and the rows of their "data" inserted raw into the store's own
// tables (every column, the primary keys and the list index) in one
// transaction, with the store's journal mode and synchronous setting, into a
// file kept open across runs and emptied before the clock, as the emptied
// store above. The client does this work and more: its requests wait for the
// lists that name them, its replies become models and its store keeps lists.
void BM_RawSQLiteInserts(benchmark::State& state) {
  auto& s = setup();
  curl_global_init(CURL_GLOBAL_DEFAULT);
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
    sqlite3_stmt* classes = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t_class_info (classId,className,classType) values(?,?,?)", -1, &classes, nullptr);
    const auto text = [](sqlite3_stmt* statement, int column, const rt::Json& value) {
      const std::string bound = rt::stringValue(value);
      sqlite3_bind_text(statement, column, bound.c_str(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
    };
    int rows = 0;
    int failed = 0;
    CURLM* multi = curl_multi_init();
    failed = bench::fetchWithLibcurl(
        multi, s.floorGets, SVRequestController::kMaxConcurrentRequests, SVRequestController::kUserAgent,
        [&](std::size_t index, bool arrived, std::string& body) {
          const auto reply = rt::parseJson(body);
          if (!arrived || !reply || !reply->is_object() || reply->value("errcode", -1) != 0) return false;
          const rt::Json& data = rt::valueForKey(*reply, "data");
          const FloorList& list = s.floorLists[index];
          if (!data.is_array() || list.rows == FloorList::Rows::None) return true;
          for (const auto& element : data) {
            if (list.rows == FloorList::Rows::Classes) {
              text(classes, 1, rt::valueForKey(element, "classId"));
              text(classes, 2, rt::valueForKey(element, "className"));
              text(classes, 3, rt::valueForKey(element, "classType"));
              sqlite3_step(classes);
              sqlite3_reset(classes);
              continue;
            }
            text(insert, 1, rt::valueForKey(element, "userId"));
            sqlite3_bind_text(insert, 2, list.listId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, list.type);
            text(insert, 4, rt::valueForKey(element, "realName"));
            text(insert, 5, rt::valueForKey(element, "avatar"));
            text(insert, 6, rt::valueForKey(element, "userName"));
            text(insert, 7, rt::valueForKey(element, "sex"));
            sqlite3_bind_int(insert, 8, rt::intValue(rt::valueForKey(element, "userRole")));
            sqlite3_step(insert);
            sqlite3_reset(insert);
            ++rows;
          }
          return true;
        });
    curl_multi_cleanup(multi);
    sqlite3_finalize(insert);
    sqlite3_finalize(classes);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += bench::processCpuSeconds() - cpuStart;
    if (failed != 0 || rows != kFriends + kFamily + kClasses * kMembersPerClass) {
      state.SkipWithError("the floor did not store every row");
    }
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
    const int status = bench::endProgram(1);
    standIn().stop();
    return status;
  }
  setup();
  std::printf("the stand-in runs in process %d on cores %s\n", static_cast<int>(standIn().process.pid), standIn().cores.c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!gSyncSeconds.empty() && !gRawSeconds.empty()) {
    std::printf("10,000 relations, wall ms min/median/max of %zu and %zu runs: synchronisation %.1f/%.1f/%.1f, "
                "floor %.1f/%.1f/%.1f, ratio of medians %.2f\n",
                gSyncSeconds.size(), gRawSeconds.size(), bench::lowest(gSyncSeconds) * 1000, bench::middle(gSyncSeconds) * 1000,
                bench::highest(gSyncSeconds) * 1000, bench::lowest(gRawSeconds) * 1000, bench::middle(gRawSeconds) * 1000,
                bench::highest(gRawSeconds) * 1000, bench::middle(gSyncSeconds) / bench::middle(gRawSeconds));
  }
  if (!gSyncCpu.empty() && !gRawCpu.empty()) {
    std::printf("CPU ms (every thread of the client) min/median/max: synchronisation %.1f/%.1f/%.1f, floor "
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
  const int status = bench::endProgram(0);
  standIn().stop();
  return status;
}
