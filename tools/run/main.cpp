// kelpa_run: the run command's program. Without arguments it starts the
// back-end stand-in with demo data and plays the demo (DemoConductor); with
// --config it points the demo clients at other hosts. Started with --client
// it is one demo client (DemoClient), which the conductor runs as a child.
//
//   kelpa_run [--config hosts.json] [--work-dir DIR]
//   kelpa_run --client --config F --home DIR --account A --password P
//             (--send TEXT --to USERID | --receive COUNT) [--screens DIR]

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "tools/run/DemoClient.h"
#include "tools/run/DemoConductor.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "kelpa_run: " << why << "\n"
            << "usage: kelpa_run [--config hosts.json] [--work-dir DIR]\n";
  return 2;
}

std::string ownPath(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return argv0;
  return std::string(path, static_cast<size_t>(length));
}

}  // namespace

int main(int argc, char** argv) {
  bool client = false;
  std::map<std::string, std::string> values;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--client") {
      client = true;
    } else if (argument.rfind("--", 0) == 0 && i + 1 < argc) {
      values[argument.substr(2)] = argv[++i];
    } else {
      return usage("unexpected argument \"" + argument + "\"");
    }
  }

  if (client) {
    // Each client is a phone of its own: its own application home.
    if (!values.count("home") || !values.count("config") || !values.count("account"))
      return usage("a client needs --home, --config and --account");
    setenv("KELPA_HOME", values["home"].c_str(), 1);
    auto config = run::RunConfig::fromFile(values["config"]);
    if (!config.ok()) return usage(config.status().message());
    run::ClientTask task;
    task.config = *config;
    task.screensDir = values["screens"];
    task.account = {values["account"], values["password"]};
    if (values.count("send")) {
      task.text = values["send"];
      task.peerId = static_cast<std::uint32_t>(std::strtoul(values["to"].c_str(), nullptr, 10));
      if (task.peerId == 0) return usage("--send needs --to with a user id");
    } else {
      task.expected = std::atoi(values["receive"].c_str());
      if (task.expected <= 0) return usage("a client needs --send or --receive with a count");
    }
    const int result = run::runDemoClient(task);
    // A phone's client is stopped, not unwound: background work (request logs,
    // late replies) may still run, and must not meet destroyed statics.
    std::cout.flush();
    std::_Exit(result);
  }

  run::RunOptions options;
  options.program = ownPath(argv[0]);
  options.configPath = values["config"];
  options.workDir = values["work-dir"];
  if (options.workDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelpa-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return usage("cannot make a working folder");
    options.workDir = pattern;
  }
  return run::conductDemo(options);
}
