// A receiving client is killed with SIGKILL at random points, again and again
// on the same files, while the stand-in pushes it messages at 100 a second.
// Each client is the real receiving road: the server list, the offline query
// (which offers again whatever the previous client left unacknowledged), the
// long-lived stream with its pushes, the chat store and the acknowledgements
// sent once a message is on disk. Afterwards every SQLite file the clients
// wrote passes integrity_check, and every message the stand-in saw
// acknowledged is in the chat store, once.
//
// Starting this test program for every client would cost a second of start-up
// each under the sanitizers, so the parent starts it once as a zygote
// (ChatKillChild.ReceiverZygote, single-threaded) that forks one client per
// round on the parent's command and kills it on the next. The parent runs the
// stand-in and paces the pushes by waiting on the zygote's reports with a
// bound that ends at the next push.

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chat/ChatServices.h"
#include "chat/store/SVChatDB.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "im/message/ChatMessageCoder.h"
#include "im/root/SVTcpRootOperation.h"
#include "im/session/SVKPManager.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "proto/WireValues.h"
#include "tests/chat/store/ChildProcess.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/MessageDelivery.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kReceiverDirVariable = "KELPA_RECEIVER_KILL_DIR";
constexpr const char* kReceiverConfigVariable = "KELPA_RECEIVER_KILL_CONFIG";
constexpr int kZygoteCommandFd = 3;
constexpr int kZygoteReportFd = 4;
constexpr uint32_t kReceiverClientID = 100018;
constexpr uint32_t kReceiverUserID = 42;

// One line from a pipe (without its newline); nothing at its end.
std::optional<std::string> readZygoteLine(int fd, std::string& buffer) {
  for (;;) {
    if (const auto end = buffer.find('\n'); end != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return line;
    }
    char chunk[256];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

void writeZygoteLine(int fd, const std::string& line) {
  const std::string bytes = line + "\n";
  (void)!::write(fd, bytes.data(), bytes.size());
}

// What a client needs to reach the stand-in as the signed-in user.
struct ReceiverConfig {
  std::string openID;
  std::string accessToken;
  uint16_t serverListPort = 0;
  uint16_t fileEntryPort = 0;
};

// A forked client: signs the session in with the parent's token, binds the
// chat store to the shared folder and starts the receiving road, then runs
// the main queue until it is killed.
[[noreturn]] void runReceiver(const fs::path& dir, const ReceiverConfig& config) {
  ::setenv("KELPA_HOME", (dir / "home").c_str(), 1);
  CurrentUser::installProvider([] { return std::optional<std::string>(std::to_string(kReceiverUserID)); });
  installChatStore();
  auto db = SVChatDB::shareChatDB();
  db->setDirectory(dir);
  if (!db->createUser(std::to_string(kReceiverUserID))) ::_exit(3);
  net::Reachability::setStatusOverride(net::NetworkStatus::ReachableViaWiFi);
  auto manager = SVKPManager::sharedInstance();
  manager->initializeWithAppkey(static_cast<int32_t>(kReceiverClientID), "key", 2);
  manager->setAccessToken(config.accessToken);
  manager->setOpenID(config.openID);
  manager->setServerListHost("127.0.0.1", config.serverListPort);
  manager->setFileServiceEntryPort(config.fileEntryPort);
  SVTcpRootOperation::sharedRootOperation()->start();
  rt::RunLoop::main().run();
  ::_exit(4);
}

size_t zygoteThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The zygote: "start" forks a client, "kill" kills it with SIGKILL and
// reports how it ended ("ended <signal>", or "ended exit <status>").
TEST(ChatKillChild, ReceiverZygote) {
  const char* dir = std::getenv(kReceiverDirVariable);
  const char* configText = std::getenv(kReceiverConfigVariable);
  if (!dir || !configText) GTEST_SKIP() << "started only by ChatReceiverKillTest";
  ReceiverConfig config;
  std::istringstream(configText) >> config.openID >> config.accessToken >> config.serverListPort >>
      config.fileEntryPort;
  // A fork copies only the forking thread: a client forked from a process
  // with other threads could inherit a lock held by one of them.
  ASSERT_EQ(zygoteThreadCount(), 1u);
  std::string buffer;
  pid_t client = -1;
  while (auto command = readZygoteLine(kZygoteCommandFd, buffer)) {
    if (*command == "start") {
      client = ::fork();
      if (client == 0) {
        // A client outliving its zygote would hold the test's output open.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(kZygoteCommandFd);
        ::close(kZygoteReportFd);
        runReceiver(dir, config);
      }
      writeZygoteLine(kZygoteReportFd, client > 0 ? "started" : "failed");
    } else if (*command == "kill" && client > 0) {
      ::kill(client, SIGKILL);
      int status = 0;
      ::waitpid(client, &status, 0);
      client = -1;
      writeZygoteLine(kZygoteReportFd, WIFSIGNALED(status) ? "ended " + std::to_string(WTERMSIG(status))
                                               : "ended exit " + std::to_string(WEXITSTATUS(status)));
    }
  }
  // The parent stopped without a last "kill" (a failed assertion): the
  // running client goes with the zygote.
  if (client > 0) {
    ::kill(client, SIGKILL);
    ::waitpid(client, nullptr, 0);
  }
}

// Whether the file starts as an SQLite database does.
bool isSQLiteDatabaseFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  return in.gcount() == sizeof head && std::string(head, sizeof head) == std::string("SQLite format 3\0", 16);
}

class ChatReceiverKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = backend::ImBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    backend_ = std::move(*started);
    backend_->directory().addUser({kReceiverUserID, "pupil", "secret"});
    token_ = backend_->directory().issueToken(kReceiverUserID, kReceiverClientID);
    dir_ = fs::temp_directory_path() / ("kelpa-receiver-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (commands_ >= 0) ::close(commands_);
    if (reports_ >= 0) ::close(reports_);
    if (zygote_ > 0) {
      int status = 0;
      ::waitpid(zygote_, &status, 0);
    }
    backend_.reset();
    fs::remove_all(dir_);
  }

  void startZygote() {
    int commands[2];
    int reports[2];
    ASSERT_EQ(::pipe(commands), 0);
    ASSERT_EQ(::pipe(reports), 0);
    const auto& c = backend_->config();
    const std::string config = token_.openID + " " + token_.accessToken + " " + std::to_string(c.serverListPort) +
                               " " + std::to_string(c.fileEntryPort);
    zygote_ = chat_test::spawnSelf(
        "ChatKillChild.ReceiverZygote",
        {std::string(kReceiverDirVariable) + "=" + dir_.string(), std::string(kReceiverConfigVariable) + "=" + config},
        {{commands[0], kZygoteCommandFd}, {reports[1], kZygoteReportFd}}, {commands[1], reports[0]});
    ::close(commands[0]);
    ::close(reports[1]);
    commands_ = commands[1];
    reports_ = reports[0];
    ASSERT_GT(zygote_, 0);
  }

  // The zygote's next report, waiting at most until `until` while pushing
  // messages when they fall due; nothing when the bound passed first.
  std::optional<std::string> awaitReport(std::chrono::steady_clock::time_point until) {
    for (;;) {
      if (const auto end = reportBuffer_.find('\n'); end != std::string::npos) {
        std::string line = reportBuffer_.substr(0, end);
        reportBuffer_.erase(0, end + 1);
        return line;
      }
      const auto now = std::chrono::steady_clock::now();
      if (pushing_ && now >= nextPush_) {
        pushOne();
        continue;
      }
      if (now >= until) return std::nullopt;
      auto wake = pushing_ ? std::min(until, nextPush_) : until;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
      pollfd p{reports_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(ms, 1))) <= 0) continue;
      char chunk[256];
      const ssize_t n = ::read(reports_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      reportBuffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  // Pushes until the condition holds or the bound passes.
  bool pushUntil(const std::function<bool()>& condition, std::chrono::steady_clock::time_point until) {
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      if (auto line = awaitReport(std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(5))))
        ADD_FAILURE() << "unexpected report " << *line;
    }
    return true;
  }

  // Pushes until the condition holds, failing only once `progress` has not
  // moved for a whole `stall`: a loaded machine is slow, a stuck client still.
  bool pushWhileProgressing(const std::function<bool()>& condition, const std::function<size_t()>& progress,
                            std::chrono::steady_clock::duration stall) {
    size_t last = progress();
    while (!pushUntil(condition, std::chrono::steady_clock::now() + stall)) {
      const size_t now = progress();
      if (now == last) return false;
      last = now;
    }
    return true;
  }

  // One message stored for the user and pushed to whatever stream they have.
  void pushOne() {
    backend::ImStoredMessage stored;
    stored.senderUserId = 90 + pushed_ % 5;  // a few conversations
    stored.acceptors = {kReceiverUserID};
    stored.messageType = 1001;
    stored.createTime = 1700000000 + pushed_;
    auto model = SVTextChatMessaegModel::create();
    model->content = "push " + std::to_string(pushed_);
    stored.content = *ChatMessageCoder::encode(*model);
    stored.messageID = backend_->directory().saveMessage(stored);
    const auto push = backend::pushOf(stored);
    backend_->imServer().push(kReceiverUserID, wire::value(wire::CommandId::ServerPush), &push);
    ++pushed_;
    nextPush_ += std::chrono::milliseconds(10);  // 100 a second
  }

  size_t onlineCount() const { return backend_->imServer().receivedCount(wire::CommandId::ChangeStatus); }
  size_t acknowledged() const {
    size_t n = 0;
    for (const auto& m : backend_->directory().messages()) n += m.read;
    return n;
  }

  std::unique_ptr<backend::ImBackend> backend_;
  backend::ImToken token_;
  fs::path dir_;
  pid_t zygote_ = -1;
  int commands_ = -1;
  int reports_ = -1;
  std::string reportBuffer_;
  bool pushing_ = false;
  std::chrono::steady_clock::time_point nextPush_;
  uint32_t pushed_ = 0;
};

TEST_F(ChatReceiverKillTest, AReceiverKilledAtRandomKeepsSoundFilesAndEveryAcknowledgedMessage) {
  startZygote();
  std::mt19937 random(20261212);
  constexpr int kKills = 50;
  int kills = 0;
  pushing_ = true;
  nextPush_ = std::chrono::steady_clock::now();
  const auto bound = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(10); };
  for (int round = 0; round <= kKills; ++round) {
    const bool last = round == kKills;
    const size_t onlineBefore = onlineCount();
    writeZygoteLine(commands_, "start");
    auto started = awaitReport(bound());
    ASSERT_EQ(started, "started") << "round " << round;
    const auto start = std::chrono::steady_clock::now();
    if (last) {
      // The last client catches up on everything and is killed then.
      pushing_ = false;
      const size_t all = pushed_;
      ASSERT_TRUE(pushWhileProgressing([&] { return acknowledged() == all; }, [&] { return acknowledged(); },
                                       std::chrono::seconds(30)))
          << acknowledged() << " of " << all << " acknowledged, none more for 30 s";
    } else if (round % 4 != 3) {
      // Anywhere from its first steps (opening the store, the server list,
      // the offline query) to storing its first pushes.
      const auto upTo = std::chrono::milliseconds(round % 4 == 0 ? 50 : 300);
      (void)awaitReport(start + std::chrono::milliseconds(random() % upTo.count()));
    } else {
      // Once its stream is online and it has caught up with what came
      // before it started, while it stores and acknowledges pushes, however
      // long a loaded machine takes to get it there.
      const uint32_t before = pushed_;
      (void)pushUntil([&] { return onlineCount() > onlineBefore && acknowledged() >= before; }, bound());
      (void)awaitReport(std::chrono::steady_clock::now() + std::chrono::milliseconds(random() % 100));
    }
    writeZygoteLine(commands_, "kill");
    auto ended = awaitReport(bound());
    ASSERT_TRUE(ended) << "round " << round;
    EXPECT_EQ(*ended, "ended " + std::to_string(SIGKILL)) << "round " << round;
    kills += *ended == "ended " + std::to_string(SIGKILL);
  }
  ::close(commands_);
  commands_ = -1;
  EXPECT_GE(kills, kKills);

  // Every SQLite file the clients wrote is sound.
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    if (!entry.is_regular_file() || !isSQLiteDatabaseFile(entry.path())) continue;
    ++files;
    SQLiteConnection raw(entry.path());
    ASSERT_TRUE(raw.open()) << entry.path();
    auto check = raw.executeQuery("PRAGMA integrity_check");
    ASSERT_TRUE(check && check->next()) << entry.path();
    EXPECT_EQ(check->stringForColumn(check->columnNameForIndex(0)), "ok") << entry.path();
  }
  EXPECT_GE(files, 1u);

  // Every message the stand-in saw acknowledged is stored, once.
  std::map<std::string, int> stored;
  SQLiteConnection raw(dir_ / "chat_42.sqlite");
  ASSERT_TRUE(raw.open());
  std::vector<std::string> tables;
  auto names = raw.executeQuery("select name from sqlite_master where type='table' and name like 't_message_data_%'");
  while (names && names->next()) tables.push_back(*names->stringForColumn("name"));
  names.reset();
  for (const auto& table : tables) {
    auto ids = raw.executeQuery("select msgID from " + table);
    while (ids && ids->next()) ++stored[ids->stringForColumn("msgID").value_or("")];
  }
  size_t acknowledgedCount = 0;
  for (const auto& m : backend_->directory().messages()) {
    if (!m.read) continue;
    ++acknowledgedCount;
    EXPECT_EQ(stored.count(m.messageID) ? stored.at(m.messageID) : 0, 1) << m.messageID;
  }
  EXPECT_EQ(acknowledgedCount, pushed_);
  EXPECT_EQ(stored.size(), static_cast<size_t>(pushed_));
  RecordProperty("messages", static_cast<int>(pushed_));
}

}  // namespace
