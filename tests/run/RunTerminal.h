#pragma once

// A terminal of the run command for tests: a kelpa_run process whose
// standard input the test types into, and what it said, line by line. Each
// command is followed by an echoed mark, so the test reads exactly what the
// command said; waits are bounded and wait for a text, never for a time.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tools/run/ChildProcess.h"

namespace run_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The lines as one text, each ending in a newline.
inline std::string textOf(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

// One phone's terminal: what the run said, and the commands typed into it.
class Terminal {
 public:
  Terminal(std::string name, std::unique_ptr<run::ChildProcess> process)
      : name_(std::move(name)), process_(std::move(process)) {}

  static std::unique_ptr<Terminal> start(const std::string& name, const std::vector<std::string>& arguments) {
    auto process = run::ChildProcess::start(testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM"), arguments, {},
                                            {}, run::ChildProcess::Input::Lines);
    EXPECT_TRUE(process.ok()) << process.status().toString();
    if (!process.ok()) return nullptr;
    return std::make_unique<Terminal>(name, std::move(*process));
  }

  // Reads until a line holds `text`; false when the run ends or the time runs out first.
  bool until(const std::string& text, std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      auto line = process_->readLine(left);
      if (!line) return false;
      said_.push_back(*line);
      if (line->find(text) != std::string::npos) return true;
    }
  }

  // Types the command and reads what it said, up to the mark that follows it;
  // a command that fails is the test's failure.
  std::vector<std::string> type(const std::string& command, std::chrono::milliseconds bound = 30s) {
    const std::string mark = "@" + name_ + "-" + std::to_string(++commands_);
    process_->writeLine(command);
    process_->writeLine("echo " + mark);
    const std::size_t from = said_.size();
    const bool done = until(mark, bound);
    std::vector<std::string> lines(said_.begin() + static_cast<std::ptrdiff_t>(from), said_.end());
    if (done) lines.pop_back();
    EXPECT_TRUE(done) << name_ << ": \"" << command << "\" did not finish:\n" << textOf(lines);
    for (const auto& line : lines) {
      // "idle N" is typed here as a pause: the waits that matter wait for a
      // text, so a queue still busy at the pause's end is no fault.
      if (command.starts_with("idle ") && line.starts_with("error: the main queue was still busy")) continue;
      EXPECT_FALSE(line.starts_with("error: ") || line.starts_with("line ")) << name_ << ": " << command << "\n" << line;
    }
    return lines;
  }

  // Types "tree" until the screen holds `text` (a part of a view's text).
  std::string treeHolding(const std::string& text, std::chrono::milliseconds bound = 30s) {
    const auto deadline = Clock::now() + bound;
    std::string tree;
    while (Clock::now() < deadline) {
      tree = textOf(type("tree"));
      if (tree.find(text) != std::string::npos) return tree;
      type("idle 500");
    }
    ADD_FAILURE() << name_ << ": the screen did not show \"" << text << "\":\n" << tree;
    return tree;
  }

  // Ends the run as a person does, at the end of the input; its exit code.
  std::optional<int> quit() {
    process_->writeLine("quit");
    process_->closeInput();
    while (auto line = process_->readLine(100ms)) said_.push_back(*line);
    return process_->wait(60s);
  }

  const std::vector<std::string>& said() const { return said_; }
  std::string log() const { return name_ + " said:\n" + textOf(said_); }

 private:
  std::string name_;
  std::unique_ptr<run::ChildProcess> process_;
  std::vector<std::string> said_;
  int commands_ = 0;
};

}  // namespace run_test
