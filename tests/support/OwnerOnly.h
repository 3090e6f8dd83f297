#pragma once

// For tests of file modes: the permission bits of a path, what in a tree is
// open to group or others, and scopes that set the process umask: 0, where
// anything made with default modes is readable and writable by everyone, so
// only modes chosen at creation pass, or another.

#include <sys/stat.h>

#include <filesystem>

#include "tools/run/OpenToOthers.h"

namespace testing_support {

// The permission bits of what is at the path, or 07777 when nothing is.
inline unsigned modeOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 07777;
  return st.st_mode & 0777;
}

using run::openToOthers;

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
