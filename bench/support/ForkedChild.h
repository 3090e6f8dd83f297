#pragma once

// A stand-in served from a child process, so its work runs apart from the
// client measured in the parent. The child runs `serve`, which starts what it
// serves and returns the one line the parent reads (its address, a user's
// tokens) and how to stop it; the child then waits until the parent closes
// the stop pipe or dies. Fork before the parent's first thread, so the child
// is a process of one thread.

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace bench {

struct ForkedChild {
  pid_t pid = -1;
  int stopFd = -1;
  std::string line;  // what the child wrote, without its newline

  void stop() {
    if (pid <= 0) return;
    close(stopFd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }
};

// An empty line from `serve` means it could not start: the child exits with
// 1 and the parent aborts.
using ServeInChild = std::function<std::pair<std::string, std::function<void()>>()>;

inline ForkedChild forkChild(const ServeInChild& serve) {
  int info[2];
  int stop[2];
  if (pipe(info) != 0 || pipe(stop) != 0) std::abort();
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    close(info[0]);
    close(stop[1]);
    (void)prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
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
  char c;
  while (read(info[0], &c, 1) == 1 && c != '\n') child.line.push_back(c);
  close(info[0]);
  if (child.line.empty()) std::abort();
  return child;
}

}  // namespace bench
