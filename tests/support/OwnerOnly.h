#pragma once

// For tests of file modes: the permission bits of a path, and a scope that
// sets the process umask to 0, where anything made with default modes is
// readable and writable by everyone, so only modes chosen at creation pass.

#include <sys/stat.h>

#include <filesystem>

namespace testing_support {

// The permission bits of what is at the path, or 07777 when nothing is.
inline unsigned modeOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 07777;
  return st.st_mode & 0777;
}

class ZeroUmask {
 public:
  ZeroUmask() : previous_(::umask(0)) {}
  ~ZeroUmask() { ::umask(previous_); }
  ZeroUmask(const ZeroUmask&) = delete;
  ZeroUmask& operator=(const ZeroUmask&) = delete;

 private:
  mode_t previous_;
};

}  // namespace testing_support
