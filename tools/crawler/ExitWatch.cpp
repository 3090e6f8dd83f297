#include "tools/crawler/ExitWatch.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace crawl {

void ExitWatch::arm(std::chrono::seconds bound) {
  // A debugger started from this process may attach to it where the kernel
  // only lets a process trace its descendants.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  std::thread([bound] {
    std::this_thread::sleep_for(bound);
    std::fprintf(stderr, "FAULT: the crawler did not end within %lld s of its verdict; its threads:\n",
                 static_cast<long long>(bound.count()));
    std::fflush(stderr);
    const std::string command = "command -v gdb >/dev/null 2>&1 && gdb -p " + std::to_string(getpid()) +
                                " -batch -nx -ex 'thread apply all bt' 1>&2 || echo '(no gdb on this machine)' 1>&2";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "(the stacks could not be written)\n");
    std::fflush(stderr);
    _exit(kHungExitCode);
  }).detach();
}

}  // namespace crawl
