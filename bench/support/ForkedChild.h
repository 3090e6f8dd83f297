#pragma once

// A stand-in served from a child process, so its work runs apart from the
// client measured in the parent. The child runs `serve`, which starts what it
// serves and returns the one line the parent reads (its address, a user's
// tokens) and how to stop it; the child then waits until the parent closes
// the stop pipe or dies. Fork before the parent's first thread, so the child
// is a process of one thread.
//
// The child runs on cores the client does not use: those listed in
// KELPA_BENCH_STAND_IN_CPUS ("4,5"), else the first two online cores outside
// the parent's own set (pin the parent with taskset first); none when the
// parent may use every core.

#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The write ends of the stop pipes of the children still running: a child
// forked later must not hold them, or an earlier child never sees its pipe
// close.
inline std::vector<int>& stopPipesOpen() {
  static std::vector<int> open;
  return open;
}

struct ForkedChild {
  pid_t pid = -1;
  int stopFd = -1;
  std::string line;  // what the child wrote, without its newline

  void stop() {
    if (pid <= 0) return;
    auto& open = stopPipesOpen();
    open.erase(std::remove(open.begin(), open.end(), stopFd), open.end());
    close(stopFd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }
};

// Moves the calling process onto cores apart from those in `clientCores`.
inline void pinApartFrom(const cpu_set_t& clientCores) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  if (const char* listed = std::getenv("KELPA_BENCH_STAND_IN_CPUS")) {
    std::stringstream list(listed);
    for (std::string core; std::getline(list, core, ',');) CPU_SET(std::stoi(core), &mine);
  } else {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    for (int core = 0, taken = 0; core < online && taken < 2; ++core) {
      if (CPU_ISSET(core, &clientCores)) continue;
      CPU_SET(core, &mine);
      ++taken;
    }
  }
  if (CPU_COUNT(&mine) > 0) (void)sched_setaffinity(0, sizeof mine, &mine);
}

// An empty line from `serve` means it could not start: the child exits with
// 1 and the parent aborts.
using ServeInChild = std::function<std::pair<std::string, std::function<void()>>()>;

inline ForkedChild forkChild(const ServeInChild& serve) {
  int info[2];
  int stop[2];
  if (pipe(info) != 0 || pipe(stop) != 0) std::abort();
  const pid_t parent = getpid();
  cpu_set_t clientCores;
  CPU_ZERO(&clientCores);
  (void)sched_getaffinity(0, sizeof clientCores, &clientCores);
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    close(info[0]);
    close(stop[1]);
    (void)prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    for (const int earlier : stopPipesOpen()) close(earlier);
    pinApartFrom(clientCores);
    auto [line, stopServing] = serve();
    if (line.empty()) _exit(1);
    dprintf(info[1], "%s\n", line.c_str());
    close(info[1]);
    char byte;
    while (read(stop[0], &byte, 1) < 0 && errno == EINTR) {
    }
    if (stopServing) stopServing();
    _exit(0);
  }
  close(info[1]);
  close(stop[0]);
  ForkedChild child;
  child.pid = pid;
  child.stopFd = stop[1];
  stopPipesOpen().push_back(stop[1]);
  char c;
  while (read(info[0], &c, 1) == 1 && c != '\n') child.line.push_back(c);
  close(info[0]);
  if (child.line.empty()) std::abort();
  return child;
}

}  // namespace bench
