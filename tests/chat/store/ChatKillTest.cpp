// A child process stores received messages through the pipeline and reports
// each one the pipeline calls kept (the moment it may be acknowledged) on a
// pipe; the parent kills it with SIGKILL at random points, again and again on
// the same file, and then checks with SQLite that the file is sound and holds
// every message that was reported kept.
//
// The child is this test program itself, started with a filter that runs only
// ChatKillChild.StoresUntilKilled and KELPA_CHAT_KILL_DIR set.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "chat/ChatServices.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVChatDB.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "im/message/SVChatMessaegModel.h"
#include "tests/chat/store/ChildProcess.h"

namespace {

constexpr int kChildReportFd = 3;
constexpr const char* kDirVariable = "KELPA_CHAT_KILL_DIR";
constexpr const char* kRoundVariable = "KELPA_CHAT_KILL_ROUND";

// The child: stores messages in bursts until it is killed.
TEST(ChatKillChild, StoresUntilKilled) {
  const char* dir = std::getenv(kDirVariable);
  if (!dir) GTEST_SKIP() << "started only by ChatKillTest";
  const std::string round = std::getenv(kRoundVariable) ? std::getenv(kRoundVariable) : "0";
  CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
  installChatStore();
  auto db = SVChatDB::shareChatDB();
  db->setDirectory(std::filesystem::path(dir));
  ASSERT_TRUE(db->createUser("42"));
  auto pipeline = SVCHChatDbOperation::sharedOperation();
  std::mt19937 random(static_cast<unsigned>(std::stoul(round)) * 7919u + 1u);
  for (int n = 0;; ++n) {
    auto m = SVTextChatMessaegModel::create();
    const std::string id = "r" + round + "-" + std::to_string(n);
    m->setMessageID(id);
    m->fromUserID = 100 + static_cast<int32_t>(random() % 40);  // some conversations are new
    m->setToUserID(42);
    m->content = "message " + id;
    m->setCreateTime(1700000000 + n);
    pipeline->storeReceived(m, [id](bool kept) {
      if (!kept) return;
      const std::string line = id + "\n";
      (void)!::write(kChildReportFd, line.data(), line.size());
    });
    // Bursts of various sizes, so transactions of various sizes are cut.
    if (random() % 16 == 0) (void)pipeline->waitUntilIdle(std::chrono::seconds(5));
  }
}

struct Child {
  pid_t pid = -1;
  int report = -1;
};

Child startChild(const std::filesystem::path& dir, int round) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  Child child;
  child.pid = chat_test::spawnSelf("ChatKillChild.StoresUntilKilled",
                                   {std::string(kDirVariable) + "=" + dir.string(),
                                    std::string(kRoundVariable) + "=" + std::to_string(round)},
                                   {{fds[1], kChildReportFd}}, {fds[0]});
  ::close(fds[1]);
  child.report = fds[0];
  return child;
}

// Reads reported ids until `wanted` more arrived (or the child stopped or the
// bound passed).
void readReports(int fd, size_t wanted, std::set<std::string>& kept, std::string& partial) {
  const size_t target = wanted == SIZE_MAX ? SIZE_MAX : kept.size() + wanted;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (kept.size() < target && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    partial.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = partial.find('\n')) != std::string::npos;) {
      kept.insert(partial.substr(0, end));
      partial.erase(0, end + 1);
    }
  }
}

TEST(ChatKillTest, AKilledStoreKeepsASoundFileWithEveryMessageItReportedKept) {
  const auto dir = std::filesystem::temp_directory_path() / ("kelpa-chat-kill-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::mt19937 random(20261212);
  std::set<std::string> kept;
  constexpr int kRounds = 24;
  for (int round = 0; round < kRounds; ++round) {
    Child child = startChild(dir, round);
    ASSERT_GT(child.pid, 0);
    std::string partial;
    // From at once (possibly before the file is even open) to a few hundred
    // messages in.
    const size_t wanted = round % 6 == 0 ? 0 : 1 + random() % 400;
    readReports(child.report, wanted, kept, partial);
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    // Whatever was reported before the kill counts as kept.
    readReports(child.report, SIZE_MAX, kept, partial);
    ::close(child.report);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
  }
  ASSERT_GT(kept.size(), 500u);

  SQLiteConnection raw(dir / "chat_42.sqlite");
  ASSERT_TRUE(raw.open());
  auto check = raw.executeQuery("PRAGMA integrity_check");
  ASSERT_TRUE(check && check->next());
  EXPECT_EQ(check->stringForColumn(check->columnNameForIndex(0)), "ok");
  check.reset();
  std::set<std::string> stored;
  std::vector<std::string> tables;
  auto names = raw.executeQuery("select name from sqlite_master where type='table' and name like 't_message_data_%'");
  while (names && names->next()) tables.push_back(*names->stringForColumn("name"));
  names.reset();
  size_t rows = 0;
  for (const auto& table : tables) {
    auto ids = raw.executeQuery("select msgID from " + table);
    while (ids && ids->next()) {
      stored.insert(*ids->stringForColumn("msgID"));
      ++rows;
    }
  }
  EXPECT_EQ(rows, stored.size()) << "a message stored twice";
  size_t missing = 0;
  for (const auto& id : kept) missing += stored.count(id) == 0;
  EXPECT_EQ(missing, 0u) << "of " << kept.size() << " reported kept";
  raw.close();
  std::filesystem::remove_all(dir);
}

}  // namespace
