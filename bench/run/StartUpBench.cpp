// The run program from its start to an idle login screen, and the client's
// memory once a person has signed in. Each run is a new process of kelpa_run
// driven from the terminal (--repl) against one back-end stand-in started
// before the clock, with its phones in a folder under TMPDIR:
//
//   start-up    a kept phone with nobody signed in (the phone's first start,
//               which shows the welcome pages, is made before the runs): from
//               fork to the answer of "help" typed after "idle", i.e. once the
//               login screen is up and its queue quiet with no timer due within
//               half a second. Wall time, the CPU of the process's threads at
//               that moment, and its resident memory.
//   sign-in     a new phone each run: the welcome pages paged through, the
//               parent's account and password typed on the login screen, the
//               login screen gone and the queue idle; then the resident memory
//               (VmRSS) and its peak (VmHWM).
//
//   window      with --window, instead of the two above: a script on a new
//               phone (the run command runs each script on a new one) from
//               fork to the answer of "help" after "idle", the welcome pages
//               up, in the terminal and in a desktop window on the display
//               the bench is given (xvfb-run), the two alternately.
//
//   kelpa_startup_bench [--runs N] [--program PATH]... [--window]
//       N at least 5 (7 by default); PATH another build of kelpa_run to
//       measure, e.g. a copy kept from before a change; several take turns
//       run by run, each with figures of its own
//
// kelpa_run and the resources are found from the build tree this program was
// built in.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/TempFolders.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kLineBound = std::chrono::seconds(60);

// A child with its standard input and output on pipes; killed and reaped when it goes.
class Child {
 public:
  Child(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) fail("pipes");
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDERR_FILENO);
      for (const auto& [name, value] : environment) {
        if (value.empty()) unsetenv(name.c_str());
        else setenv(name.c_str(), value.c_str(), 1);
      }
      std::vector<char*> argv;
      for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    running().push_back(pid_);
  }
  ~Child() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      forget(pid_);
    }
    close(output_);
  }

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }

  void type(const std::string& text) {
    if (write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) fail("writing to the client");
  }

  // Lines until one contains `marker`; fails after kLineBound or at the end of the output.
  std::string readUntil(const std::string& marker) {
    const auto deadline = Clock::now() + kLineBound;
    for (;;) {
      for (std::size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (line.find(marker) != std::string::npos) return line;
        if (line.rfind("error", 0) == 0 || line.rfind("FAILED", 0) == 0) fail("the client said: " + line);
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) fail("no \"" + marker + "\" from the client in time");
      pollfd ready{output_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t count = read(output_, chunk, sizeof chunk);
      if (count <= 0) fail("the client ended before \"" + marker + "\"");
      buffer_.append(chunk, static_cast<std::size_t>(count));
    }
  }

  // Ends the input (or, with a signal, the child) and waits for the child to end.
  int finish(int signal = 0) {
    close(input_);
    input_ = -1;
    if (signal) kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    forget(pid_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Ends the bench early: its children killed and reaped, its folder removed.
  [[noreturn]] static void fail(const std::string& why) {
    std::cerr << "kelpa_startup_bench: " << why << "\n";
    for (const pid_t pid : running()) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    bench::TempFolders::removeAll();
    std::exit(1);
  }

 private:
  // The children started and not yet reaped.
  static std::vector<pid_t>& running() {
    static std::vector<pid_t> pids;
    return pids;
  }
  static void forget(pid_t pid) { running().erase(std::remove(running().begin(), running().end(), pid), running().end()); }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool reaped_ = false;
  std::string buffer_;
  Clock::time_point started_;
};

// CPU time of the process's threads so far, from the scheduler's counters (ns).
double cpuMilliseconds(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    unsigned long long onCpu = 0;
    if (stat >> onCpu) total += static_cast<double>(onCpu) / 1e6;
  }
  return total;
}

// A "VmRSS"-like field of /proc/<pid>/status, in MB.
double statusMegabytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
  }
  return 0;
}

struct Sample {
  double wallMs = 0;
  double cpuMs = 0;
  double rssMb = 0;
  double peakMb = 0;
  int libraries = 0;           // shared objects mapped
  bool webEngineMapped = false;  // WPE WebKit among them
  bool sdlMapped = false;        // SDL2 among them
};

// The shared objects the process has mapped, and whether WPE WebKit and SDL2 are among them.
void countLibraries(pid_t pid, Sample& sample) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> seen;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos || line.find(".so", slash) == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (std::find(seen.begin(), seen.end(), path) == seen.end()) seen.push_back(path);
    if (path.find("libWPEWebKit") != std::string::npos) sample.webEngineMapped = true;
    if (path.find("libSDL2") != std::string::npos) sample.sdlMapped = true;
  }
  sample.libraries = static_cast<int>(seen.size());
}

std::string range(std::vector<double> values, const char* format) {
  std::sort(values.begin(), values.end());
  auto one = [format](double v) {
    char out[32];
    std::snprintf(out, sizeof out, format, v);
    return std::string(out);
  };
  return one(values.front()) + " / " + one(values[values.size() / 2]) + " / " + one(values.back());
}

void report(const std::string& what, const std::vector<Sample>& samples) {
  std::vector<double> wall, cpu, rss, peak;
  for (const auto& s : samples) {
    wall.push_back(s.wallMs), cpu.push_back(s.cpuMs), rss.push_back(s.rssMb), peak.push_back(s.peakMb);
  }
  std::cout << what << " (" << samples.size() << " runs; min / median / max)\n"
            << "  wall        " << range(wall, "%.0f") << " ms\n"
            << "  CPU         " << range(cpu, "%.0f") << " ms\n"
            << "  RSS         " << range(rss, "%.1f") << " MB\n"
            << "  peak RSS    " << range(peak, "%.1f") << " MB\n"
            << "  libraries   " << samples.front().libraries << " mapped; WPE WebKit "
            << (samples.front().webEngineMapped ? "among them" : "not loaded") << ", SDL2 "
            << (samples.front().sdlMapped ? "among them" : "not loaded") << "\n";
}

Sample measure(Child& client) {
  Sample sample;
  sample.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - client.started()).count();
  sample.cpuMs = cpuMilliseconds(client.pid());
  sample.rssMb = statusMegabytes(client.pid(), "VmRSS");
  sample.peakMb = statusMegabytes(client.pid(), "VmHWM");
  countLibraries(client.pid(), sample);
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  std::vector<std::string> programs;
  bool window = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::string(argv[i]) == "--program" && i + 1 < argc) {
      programs.push_back(argv[++i]);
    } else if (std::string(argv[i]) == "--window") {
      window = true;
    } else {
      std::cerr << "usage: kelpa_startup_bench [--runs N] [--program PATH]... [--window]\n";
      return 2;
    }
  }
  if (runs < 5) Child::fail("--runs takes at least 5");
  if (programs.empty()) programs.push_back(KELPA_RUN_PROGRAM);
  // Each program's figures, under its name when there are several.
  auto named = [&programs](const std::string& what, std::size_t p) {
    return programs.size() == 1 ? what : what + " [" + programs[p] + "]";
  };

  const fs::path root = bench::TempFolders::make("startup");

  // What every process of the run program gets: the tree's resources, no
  // display unless in a window (the terminal drives it), no sound device,
  // phones under root.
  std::map<std::string, std::string> environment = {
      {"KELPA_RESOURCES", std::string(KELPA_BUILD_RESOURCES) + ":" + KELPA_SOURCE_RESOURCES},
      {"SDL_AUDIODRIVER", "none"},
      {"KELPA_DATA_HOME", (root / "phones").string()}};
  if (!window) environment["DISPLAY"] = environment["WAYLAND_DISPLAY"] = "";
  if (window && !std::getenv("DISPLAY")) Child::fail("--window needs a display (DISPLAY; xvfb-run gives one)");

  fs::create_directories(root / "stand-in");
  Child standIn({programs.front(), "--stand-in", "--work-dir", (root / "stand-in").string()}, environment);
  std::map<std::string, std::string> passwords;
  std::string hosts;
  for (;;) {
    const std::string line = standIn.readUntil("\t");
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields[0] == "person" && fields.size() >= 3) passwords[fields[1]] = fields[2];
    if (fields[0] == "ready" && fields.size() == 2) {
      hosts = fields[1];
      break;
    }
  }
  if (!passwords.count("parent")) Child::fail("the stand-in's school has no parent account");

  // Several programs take turns run by run, so that a change in the
  // machine's load falls on all of them alike.
  const std::size_t count = programs.size();
  if (window) {
    // The script's last line waits for what never comes, so that the client
    // is still there to be measured; it is killed then.
    const fs::path script = root / "start.script";
    std::ofstream(script) << "idle\nhelp\nwait kelpa-startup-bench-never\n";
    std::vector<std::vector<Sample>> terminal(count), windowed(count);
    for (int run = 0; run < runs; ++run) {
      for (std::size_t p = 0; p < count; ++p) {
        for (bool inWindow : {false, true}) {
          environment["KELPA_DATA_HOME"] = (root / ("scripted-" + std::to_string(run))).string();
          std::vector<std::string> arguments = {programs[p], "--script", script.string(), "--config", hosts};
          if (inWindow) arguments.push_back("--window");
          Child phone(arguments, environment);
          phone.readUntil("commands:");
          (inWindow ? windowed : terminal)[p].push_back(measure(phone));
          phone.finish(SIGKILL);
        }
      }
    }
    for (std::size_t p = 0; p < count; ++p) {
      report(named("a script's start on a new phone to the idle welcome page, in the terminal", p), terminal[p]);
      report(named("the same in a window", p), windowed[p]);
    }
    standIn.finish(SIGTERM);
    bench::TempFolders::removeAll();
    return 0;
  }

  auto client = [&](std::size_t p) { return std::vector<std::string>{programs[p], "--repl", "--config", hosts}; };
  {
    // The phone's first start (welcome pages) outside the runs.
    environment["KELPA_DATA_HOME"] = (root / "kept").string();
    Child first(client(0), environment);
    first.type("idle\nhelp\n");
    first.readUntil("commands:");
    const Sample sample = measure(first);
    if (first.finish() != 0) Child::fail("the first start did not end cleanly");
    std::cout << "first start of a new phone (welcome pages over the login screen): " << sample.wallMs
              << " ms wall, " << sample.cpuMs << " ms CPU\n";
  }
  std::vector<std::vector<Sample>> startUps(count);
  for (int run = 0; run < runs; ++run) {
    for (std::size_t p = 0; p < count; ++p) {
      Child phone(client(p), environment);
      phone.type("idle\nhelp\n");
      phone.readUntil("commands:");
      startUps[p].push_back(measure(phone));
      if (phone.finish() != 0) Child::fail("a start-up run did not end cleanly");
    }
  }
  for (std::size_t p = 0; p < count; ++p) {
    report(named("process start to an idle login screen, a kept phone", p), startUps[p]);
  }

  std::vector<std::vector<Sample>> signIns(count);
  for (int run = 0; run < runs; ++run) {
    for (std::size_t p = 0; p < count; ++p) {
      environment["KELPA_DATA_HOME"] = (root / ("signed-in-" + std::to_string(run) + "-" + std::to_string(p))).string();
      Child phone(client(p), environment);
      phone.type("idle\nswipe left\nswipe left\nswipe left\ntap-at 153 516\nidle\n"
                 "field 1\ntype parent\nfield 2\ntype " +
                 passwords["parent"] + "\ntap 登录\ngone 帐号\nidle 5000\nhelp\n");
      phone.readUntil("commands:");
      signIns[p].push_back(measure(phone));
      if (phone.finish() != 0) Child::fail("a sign-in run did not end cleanly");
    }
  }
  for (std::size_t p = 0; p < count; ++p) {
    report(named("signed in as the parent on a new phone, the queue idle", p), signIns[p]);
  }

  standIn.finish(SIGTERM);
  bench::TempFolders::removeAll();
  return 0;
}
