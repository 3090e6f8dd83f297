/*
 * Runs short shell commands through ChildProcess and checks the order of lines, the exit code, the
 * bounded waits and the file for standard error. start gives a result that must be ok before it is
 * dereferenced; after that, readLine and wait take a time limit and answer nullopt when they have
 * nothing to give.
 */
#include "tools/run/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestHome.h"

namespace {

using namespace std::chrono_literals;

TEST(ChildProcessTest, LinesComeInOrderThenTheExitCode) {
  auto child = run::ChildProcess::start("/bin/sh", {"-c", "echo one; printf 'two\\nthree'; exit 3"});
  ASSERT_TRUE(child.ok()) << child.status().toString();
  EXPECT_EQ((*child)->readLine(5s), "one");
  EXPECT_EQ((*child)->readLine(5s), "two");
  EXPECT_EQ((*child)->readLine(5s), "three");  // the last line needs no newline
  // Here nullopt means the end of the output; further down the same value means that time ran out.
  EXPECT_EQ((*child)->readLine(5s), std::nullopt);
  EXPECT_EQ((*child)->wait(5s), 3);
}

TEST(ChildProcessTest, WaitingKeepsTheOutputAndABoundEndsTheWait) {
  auto talker = run::ChildProcess::start("/bin/sh", {"-c", "echo kept; exit 0"});
  ASSERT_TRUE(talker.ok());
  // Waits before reading, so the line must outlive the process that wrote it.
  EXPECT_EQ((*talker)->wait(5s), 0);
  EXPECT_EQ((*talker)->readLine(5s), "kept");

  // A child that says nothing and does not end: both waits give up; the
  // object kills it when it goes.
  auto silent = run::ChildProcess::start("/bin/sh", {"-c", "exec sleep 30"});
  ASSERT_TRUE(silent.ok());
  // exec put sleep in the shell's place, so killing the child ends the sleep itself.
  EXPECT_EQ((*silent)->readLine(50ms), std::nullopt);
  EXPECT_EQ((*silent)->wait(50ms), std::nullopt);
}

TEST(ChildProcessTest, StandardErrorGoesToItsFileOutsideTheWorkingFolder) {
  const auto root = testing_support::currentTestHome();
  const auto workingFolder = root / "cwd";
  const auto errorFile = root / "errors.txt";
  ASSERT_TRUE(std::filesystem::create_directories(workingFolder));
  auto child = run::ChildProcess::start("/bin/sh", {"-c", "echo out; echo err >&2; pwd"}, workingFolder.string(),
                                        errorFile.string());
  ASSERT_TRUE(child.ok()) << child.status().toString();
  EXPECT_EQ((*child)->readLine(5s), "out");
  EXPECT_EQ((*child)->readLine(5s), workingFolder.string());
  EXPECT_EQ((*child)->wait(5s), 0);
  std::ifstream in(errorFile);
  std::string said;
  std::getline(in, said);
  EXPECT_EQ(said, "err");
  EXPECT_TRUE(std::filesystem::is_empty(workingFolder));
}

TEST(ChildProcessTest, AProgramThatCannotStartIsAnError) {
  auto child = run::ChildProcess::start("/nonexistent/program", {});
  // The failure shows in start's own result, not as an exit code.
  EXPECT_FALSE(child.ok());
}

}  // namespace
