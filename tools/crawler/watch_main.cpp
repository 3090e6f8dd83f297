// kelpa_sanitizer_watch: runs a program with its standard output and error
// on one pipe, copies all it prints to its own standard output, and fails
// when a sanitizer's report is among it, whatever the program's exit code.
// A report printed on a worker thread while the program exits can be cut
// short by the exiting thread, which then ends the process with the code
// main() returned; the report's first line still shows it.
//
//   kelpa_sanitizer_watch PROGRAM [ARGUMENT...]
//
// The exit code is the program's when it is not 0 (128 + the signal when a
// signal ended it); 1 when it is 0 and a report was printed; 2 when the
// program could not be run. The program is killed when the watch ends first.

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "tools/crawler/SanitizerReports.h"

namespace {

constexpr auto kAfterEnd = std::chrono::seconds(1);

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: kelpa_sanitizer_watch PROGRAM [ARGUMENT...]\n";
    return 2;
  }
  int ends[2];
  if (pipe(ends) != 0) {
    std::perror("kelpa_sanitizer_watch: pipe");
    return 2;
  }
  const pid_t watcher = getpid();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("kelpa_sanitizer_watch: fork");
    return 2;
  }
  if (child == 0) {
    // The program goes with the watch (a test's time bound kills the watch).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != watcher) _exit(2);
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[0]);
    close(ends[1]);
    execvp(argv[1], argv + 1);
    const std::string why = std::string("kelpa_sanitizer_watch: cannot run ") + argv[1] + ": " + std::strerror(errno) + "\n";
    writeAll(STDERR_FILENO, why.data(), why.size());
    _exit(127);
  }
  close(ends[1]);
  crawl::SanitizerReports reports;
  std::vector<char> buffer(64 * 1024);
  std::optional<int> status;
  // Programs the child started may hold the pipe open after it ended: once
  // it has, what they print is read until a second passes without any.
  auto quietSince = std::chrono::steady_clock::now();
  for (;;) {
    if (!status) {
      int raw = 0;
      if (waitpid(child, &raw, WNOHANG) == child) {
        status = raw;
        quietSince = std::chrono::steady_clock::now();
      }
    } else if (std::chrono::steady_clock::now() - quietSince > kAfterEnd) {
      break;
    }
    pollfd descriptor{ends[0], POLLIN, 0};
    const int ready = poll(&descriptor, 1, 100);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t got = read(ends[0], buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    quietSince = std::chrono::steady_clock::now();
    writeAll(STDOUT_FILENO, buffer.data(), static_cast<std::size_t>(got));
    reports.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
  reports.finish();
  close(ends[0]);
  if (!status) {
    int raw = 0;
    if (waitpid(child, &raw, 0) < 0) {
      std::perror("kelpa_sanitizer_watch: waitpid");
      return 2;
    }
    status = raw;
  }
  const int code = WIFEXITED(*status) ? WEXITSTATUS(*status) : WIFSIGNALED(*status) ? 128 + WTERMSIG(*status) : 2;
  if (reports.found()) {
    std::cout << "FAILED: a sanitizer report was printed (\"" << reports.first() << "\"); " << argv[1]
              << " ended with " << code << (code == 0 ? ", which lost it" : "") << "\n";
    return code == 0 ? 1 : code;
  }
  return code;
}
