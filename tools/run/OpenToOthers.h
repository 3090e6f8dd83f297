#pragma once

// openToOthers: what in a tree group or others may read, write or enter, for
// the crawls and the tests that check the phone's home is owner-only.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace run {

// What group or others may read, write or enter under the root, the root
// included: each as its path relative to the root and its mode ("Documents/a
// 0755"). Links are skipped, their own bits count for nothing.
inline std::vector<std::string> openToOthers(const std::filesystem::path& root) {
  std::vector<std::string> open;
  auto check = [&](const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || (st.st_mode & 077) == 0) return;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 0777);
    const std::string relative = path.lexically_relative(root).string();
    open.push_back((relative == "." ? std::string(".") : relative) + " " + mode);
  };
  check(root);
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    check(it->path());
  }
  if (ec) open.push_back("(the walk stopped: " + ec.message() + ")");
  return open;
}

}  // namespace run
