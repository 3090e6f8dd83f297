#pragma once

// The folders a benchmark program makes in the system's temporary folder
// (TMPDIR, else /tmp), removed when the program ends, however it ends. The
// program removes them itself at its normal end (removeAll()); for every
// other end (a signal, an abort in a failed state, a crash) a sweeper
// process, started with the first folder, is told each folder as it is made
// and removes what is left of them once the program is gone (its end of a
// socket closes with the program). The sweeper ignores the terminal's
// signals, so a Ctrl-C that ends the program leaves the sweeper to do its
// job. Header-only; main thread.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

class TempFolders {
 public:
  // A new folder "kelpa-<name>-bench-XXXXXX" in the temporary folder. A
  // program that cannot make one cannot run: it aborts with a message.
  static std::filesystem::path make(const std::string& name) {
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    std::string pattern = ((error ? std::filesystem::path("/tmp") : temporary) / ("kelpa-" + name + "-bench-XXXXXX")).string();
    State& state = state_();
    if (state.sweeper < 0) state.sweeper = startSweeper();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "cannot make a folder %s\n", pattern.c_str());
      std::abort();
    }
    state.made.push_back(pattern);
    const std::string line = pattern + "\n";
    // A sweeper gone (killed by hand) leaves the normal end to remove it.
    if (state.sweeper >= 0) (void)send(state.sweeper, line.data(), line.size(), MSG_NOSIGNAL);
    return pattern;
  }

  // Removes every folder made so far (the program's normal end).
  static void removeAll() {
    State& state = state_();
    for (const auto& folder : state.made) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
    state.made.clear();
  }

 private:
  struct State {
    std::vector<std::filesystem::path> made;
    int sweeper = -1;  // the program's end of the sweeper's socket
  };
  static State& state_() {
    static State state;
    return state;
  }

  // A shell that collects the folders' paths from its standard input and,
  // at its end, removes those still there. Made with fork and exec, so it
  // holds nothing of the program: nothing but async-signal-safe calls run
  // between the two, and the program's other descriptors close at the exec.
  static int startSweeper() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    static constexpr const char* kScript =
        "while IFS= read -r folder; do set -- \"$@\" \"$folder\"; done; [ \"$#\" -eq 0 ] || exec rm -rf -- \"$@\"";
    const pid_t pid = fork();
    if (pid < 0) {
      close(ends[0]);
      close(ends[1]);
      return -1;
    }
    if (pid == 0) {
      for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(signal, SIG_IGN);
      const int nothing = open("/dev/null", O_RDWR);
      if (dup2(ends[1], STDIN_FILENO) < 0 || nothing < 0 || dup2(nothing, STDOUT_FILENO) < 0 ||
          dup2(nothing, STDERR_FILENO) < 0) {
        _exit(1);
      }
      (void)close_range(3, ~0U, 0);
      execl("/bin/sh", "sh", "-c", kScript, "kelpa-bench-sweeper", static_cast<char*>(nullptr));
      _exit(1);
    }
    close(ends[1]);
    return ends[0];
  }
};

}  // namespace bench
