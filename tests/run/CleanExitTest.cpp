// A client program that logs in (profile, folders, stores, the relation
// sync), sends a message and returns from main() exits 0 at once, every time:
// no static destructor races a queue still running, nothing waits on a queue
// the exit gate holds, and nothing is left in the folder it ran in.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestHome.h"
#include "tests/support/TestPaths.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/PrivateFiles.h"

namespace {

using namespace std::chrono_literals;

constexpr int kCleanExitRuns = 20;
// From "logged out" to "exited" (main() returned, its exit handlers ran):
// 1-6 s on a loaded machine; a wait on a queue that the exit gate holds
// lasts the gate's 10 s hold on top of that.
constexpr auto kCleanExitBound = 9s;
// From "exited" to the process's end: the libraries' finalisers and the
// sanitizer's leak check, up to 35 s on a loaded machine.
constexpr auto kExitWorkBound = 120s;

std::vector<std::string> entriesOfFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename());
  return names;
}

// What a client wrote to its standard error, for a failure's message: from
// the head of a sanitizer's report where there is one, else the last lines.
std::string tailOfFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream whole;
  whole << in.rdbuf();
  std::string text = whole.str();
  constexpr std::size_t kShown = 6000;
  std::size_t report = text.find("ERROR: AddressSanitizer");
  if (report == std::string::npos) report = text.find("runtime error:");
  if (report != std::string::npos) {
    const std::size_t lineStart = text.rfind('\n', report);
    text = text.substr(lineStart == std::string::npos ? 0 : lineStart + 1, kShown);
  } else if (text.size() > kShown) {
    text = "...\n" + text.substr(text.size() - kShown);
  }
  return "standard error:\n" + text;
}

TEST(CleanExitTest, AClientReturnsFromMainAfterALoginAndExitsCleanlyEveryTime) {
  auto backend = run::DemoBackend::start();
  ASSERT_TRUE(backend.ok()) << backend.status().toString();
  const auto root = testing_support::currentTestHome();
  const std::string configFile = (root / "hosts.json").string();
  ASSERT_TRUE(run::writePrivateFile(configFile, (*backend)->config().toJson().dump()).ok());
  const auto& sender = (*backend)->config().sender;

  for (int attempt = 0; attempt < kCleanExitRuns; ++attempt) {
    SCOPED_TRACE("run " + std::to_string(attempt + 1));
    const auto phone = root / ("phone-" + std::to_string(attempt));
    const auto workingFolder = root / ("cwd-" + std::to_string(attempt));
    const auto errorFile = root / ("stderr-" + std::to_string(attempt) + ".txt");
    ASSERT_TRUE(std::filesystem::create_directories(workingFolder));
    auto child = run::ChildProcess::start(
        testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM"),
        {"--client", "--config", configFile, "--home", phone.string(), "--account", sender.account, "--password",
         sender.password, "--send", "before exit " + std::to_string(attempt), "--to",
         std::to_string((*backend)->receiverId())},
        workingFolder.string(), errorFile.string());
    ASSERT_TRUE(child.ok()) << child.status().toString();

    // Its line once the session is down; then only the exit is left.
    std::string said;
    bool loggedOut = false;
    while (auto line = (*child)->readLine(60s)) {
      said += *line + "\n";
      if ((loggedOut = *line == "logged out")) break;
    }
    ASSERT_TRUE(loggedOut) << said << tailOfFile(errorFile);
    const auto exitDeadline = std::chrono::steady_clock::now() + kCleanExitBound;
    bool exited = false;
    while (!exited) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(exitDeadline - std::chrono::steady_clock::now());
      if (left <= 0ms) break;
      auto line = (*child)->readLine(left);
      if (!line) break;
      said += *line + "\n";
      exited = *line == "exited";
    }
    ASSERT_TRUE(exited) << "main() did not return within " << kCleanExitBound.count() << " s of logging out\n"
                        << said << tailOfFile(errorFile);
    const auto code = (*child)->wait(kExitWorkBound);
    ASSERT_TRUE(code.has_value()) << "no exit within " << kExitWorkBound.count() << " s of main() returning\n"
                                  << said << tailOfFile(errorFile);
    EXPECT_EQ(*code, 0) << said << tailOfFile(errorFile);
    EXPECT_EQ(entriesOfFolder(workingFolder), std::vector<std::string>{});
  }
}

}  // namespace
