#pragma once

// For tests of file modes: the permission bits of a path, what in a tree is
// open to group or others, and scopes that set the process umask: 0, where
// anything made with default modes is readable and writable by everyone, so
// only modes chosen at creation pass, or another.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

// The permission bits of what is at the path, or 07777 when nothing is.
inline unsigned modeOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 07777;
  return st.st_mode & 0777;
}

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

// Sets the process umask for the scope: 022, the usual one, makes folders
// and files readable by others unless their creator chose otherwise.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

class ZeroUmask : public ScopedUmask {
 public:
  ZeroUmask() : ScopedUmask(0) {}
};

}  // namespace testing_support
