#include "tools/run/SharedStandIn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/runtime/values/JsonValue.h"
#include "tools/run/PrivateFiles.h"

namespace run {

namespace {

using namespace std::chrono_literals;

// A run that finds the stand-in withdrawing waits this long for it to go.
constexpr auto kWithdrawBound = 10s;

// A flock belongs to the open file, not to the process. Without O_CLOEXEC a program started from
// here would inherit the descriptor and could keep the lock held after this run has closed its
// own.
int openLockFile(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); }

bool lockExclusive(int fd) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Never waits. False means held by another or any other failure; callers do not tell these apart.
bool tryLock(int fd, int how) { return flock(fd, how | LOCK_NB) == 0; }

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Signal 0 delivers nothing and only tests the process. EPERM means that it exists but belongs to
// another user. Zero and negative numbers address process groups, so they are ruled out first;
// zero is also what a file without a pid gives.
bool alive(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

SharedStandIn::SharedStandIn(std::string folder, int lockFd, int phonesFd)
    : folder_(std::move(folder)), lockFd_(lockFd), phonesFd_(phonesFd) {}

SharedStandIn::~SharedStandIn() {
  // Still set when phoneEnded has not withdrawn it, for instance after publishing failed. This
  // path does not wait for other phones.
  if (standIn_) withdraw();
  if (phonesFd_ >= 0) ::close(phonesFd_);
  if (lockFd_ >= 0) ::close(lockFd_);
}

rt::Result<std::unique_ptr<SharedStandIn>> SharedStandIn::joinOrStart(const std::string& dataFolder,
                                                                       const Starter& start) {
  const std::string folder = dataFolder + "/stand-in";
  if (auto made = makePrivateFolder(folder); !made.ok()) return made;
  const int lockFd = openLockFile(folder + "/lock");
  const int phonesFd = openLockFile(folder + "/phones.lock");
  // Made before the descriptors are checked, so that every return from here on closes them and
  // thereby drops their locks.
  auto shared = std::make_unique<SharedStandIn>(folder, lockFd, phonesFd);
  if (lockFd < 0 || phonesFd < 0) return rt::Status::Error("run", 1, "cannot open the locks in " + folder);
  const std::string published = folder + "/shared.json";
  const auto deadline = std::chrono::steady_clock::now() + kWithdrawBound;
  for (;;) {
    if (!lockExclusive(lockFd)) return rt::Status::Error("run", 1, "cannot lock " + folder + "/lock");
    auto json = std::filesystem::exists(published) ? rt::parseJson(readAll(published)) : std::nullopt;
    // A starter that was killed leaves its file behind. Its dead pid makes the file count as
    // absent, and this run publishes over it.
    const bool live = json && json->is_object() && alive(json->value("pid", 0L));
    if (!live) {
      // Nobody serves: this run starts the stand-in, under the lock, so that
      // a second run started meanwhile joins it instead of starting another.
      auto started = start();
      if (!started.ok()) {
        flock(lockFd, LOCK_UN);
        return started.status();
      }
      shared->standIn_ = std::move(*started);
      shared->config_ = shared->standIn_->config();
      shared->people_ = shared->standIn_->people();
      rt::Json people = rt::Json::array();
      for (const auto& p : shared->people_)
        people.push_back({{"account", p.account}, {"password", p.password}, {"name", p.name}, {"role", p.role},
                          {"userId", p.userId}});
      const rt::Json file = {{"pid", static_cast<long>(getpid())}, {"hosts", shared->config_.toJson()},
                             {"people", people}};
      auto written = writePrivateFile(published, file.dump(2));
      if (written.ok()) written = tryLock(phonesFd, LOCK_SH) ? rt::Status::OK() : rt::Status::Error("run", 1, "phones.lock");
      flock(lockFd, LOCK_UN);
      if (!written.ok()) return written;
      return shared;
    }
    // A live stand-in: join it, unless its starter is withdrawing it now.
    if (tryLock(phonesFd, LOCK_SH)) {
      // The shared lock was won while "lock" is still held, so the starter cannot withdraw from
      // now until this phone lets go.
      auto config = RunConfig::fromJson(json->value("hosts", rt::Json::object()));
      flock(lockFd, LOCK_UN);
      if (!config.ok()) return config.status();
      shared->config_ = *config;
      for (const auto& p : json->value("people", rt::Json::array())) {
        if (!p.is_object()) continue;
        shared->people_.push_back({p.value("account", ""), p.value("password", ""), p.value("name", ""),
                                   p.value("role", ""), p.value("userId", std::int64_t{0})});
      }
      return shared;
    }
    flock(lockFd, LOCK_UN);
    if (std::chrono::steady_clock::now() > deadline)
      return rt::Status::Error("run", 2, "the shared stand-in in " + folder + " did not finish going");
    std::this_thread::sleep_for(100ms);
  }
}

void SharedStandIn::phoneEnded(const std::function<void()>& waiting) {
  if (!standIn_) {
    if (phonesFd_ >= 0) flock(phonesFd_, LOCK_UN);
    return;
  }
  // The file stays published during the wait, so another phone may still join, and the wait then
  // covers it too.
  flock(phonesFd_, LOCK_UN);
  bool told = false;
  for (;;) {
    // No other phone holds the lock shared: take it, then withdraw under the
    // publishing lock (a joiner holds that one only for a moment).
    if (tryLock(phonesFd_, LOCK_EX)) {
      // Tried, not waited for: a joiner may hold it while trying for the phones lock. Giving that
      // one back below lets the joiner in, and this loop goes on waiting.
      if (tryLock(lockFd_, LOCK_EX)) break;
      flock(phonesFd_, LOCK_UN);
    } else if (!told) {
      told = true;
      if (waiting) waiting();
    }
    std::this_thread::sleep_for(250ms);
  }
  withdraw();
}

void SharedStandIn::withdraw() {
  std::error_code error;
  std::filesystem::remove(folder_ + "/shared.json", error);
  flock(lockFd_, LOCK_UN);
  flock(phonesFd_, LOCK_UN);
  // The empty pointer also keeps the destructor from withdrawing again, which could remove a file
  // that a later run has published.
  standIn_.reset();
}

}  // namespace run
