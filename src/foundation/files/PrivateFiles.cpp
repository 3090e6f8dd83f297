#include "foundation/files/PrivateFiles.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

bool PrivateFiles::makeFolder(const fs::path& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !fs::exists(parent, ec)) {
      // Missing ancestors are made private too; an existing one keeps its mode.
      if (!makeFolder(parent)) return false;
    }
    // mkdir's mode is reduced by the umask, never widened: 0700 or narrower.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (!fs::is_directory(folder, ec)) return false;
  return ::chmod(folder.c_str(), 0700) == 0;
}

bool PrivateFiles::makeFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // A umask of its own could not widen 0600; fchmod only makes sure of it.
    const bool made = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return made;
  }
  if (errno != EEXIST) return false;
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}
