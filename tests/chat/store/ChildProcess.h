#pragma once

// Starts this test program again as a child process that runs one test. The
// child gets the parent's environment plus the given variables, less the
// sharding variables of the parent's run: the parent may be one shard of
// many, and the child's one test must run whatever shard that is (with them,
// it would run nothing and end at once). File descriptors are handed over
// with dup2 (parent fd -> child fd); standard output goes to /dev/null.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace chat_test {

inline pid_t spawnSelf(const std::string& testName, const std::vector<std::string>& extraEnvironment,
                       const std::vector<std::pair<int, int>>& handOver, const std::vector<int>& closeInChild) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Closed first: one of them may be the very number a hand-over goes to.
  for (int fd : closeInChild) posix_spawn_file_actions_addclose(&actions, fd);
  for (const auto& [from, to] : handOver) {
    posix_spawn_file_actions_adddup2(&actions, from, to);
    bool alsoTarget = false;
    for (const auto& other : handOver) alsoTarget = alsoTarget || other.second == from;
    if (from != to && !alsoTarget) posix_spawn_file_actions_addclose(&actions, from);
  }
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("GTEST_SHARD_INDEX=") || entry.starts_with("GTEST_TOTAL_SHARDS=") ||
        entry.starts_with("GTEST_SHARD_STATUS_FILE="))
      continue;
    env.emplace_back(entry);
  }
  env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + testName;
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace chat_test
