/*
 * Makes folders and files that only their owner can open, and tightens trees that already exist.
 * The three functions are independent and keep no state; each reports the first failure as a
 * status carrying the errno value and the path. Modes are set explicitly after creation, because
 * the mode given to mkdir or open has no effect on something that is already there.
 */
#include "tools/run/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace run {

namespace {

rt::Status failure(const std::string& what, int error) {
  return rt::Status::Error("run.files", error, what + ": " + std::strerror(error));
}

}  // namespace

rt::Status makePrivateFolder(const std::string& path) {
  std::error_code error;
  const auto parent = std::filesystem::path(path).parent_path();
  // The error is not looked at: if a parent could not be made, the mkdir below fails and reports
  // it. Parents made here get the ordinary mode, not 0700.
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return failure("cannot make " + path, errno);
  struct stat status {};
  // lstat looks at the entry itself, so a symbolic link to a folder is refused as not a folder
  // instead of having its target's mode changed.
  if (lstat(path.c_str(), &status) != 0) return failure("cannot look at " + path, errno);
  if (!S_ISDIR(status.st_mode))
    return rt::Status::Error("run.files", ENOTDIR, path + " is not a folder");
  if (chmod(path.c_str(), 0700) != 0) return failure("cannot make " + path + " owner-only", errno);
  return rt::Status::OK();
}

rt::Status makeTreePrivate(const std::string& path) {
  std::error_code error;
  // The tree is listed completely before any mode changes, so a walk that fails returns with every
  // mode as it was.
  std::vector<std::filesystem::path> paths = {path};
  for (auto it = std::filesystem::recursive_directory_iterator(path, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    paths.push_back(it->path());
  }
  if (error) return failure("cannot walk " + path, error.value());
  for (const auto& entry : paths) {
    struct stat status {};
    // Entries that vanished since the walk are skipped. Links must be skipped because chmod
    // follows them and would change the target, which may lie outside the tree.
    if (lstat(entry.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) continue;
    // The mask 07700 keeps the owner's bits and the special bits: 0755 becomes 0700 and 0644
    // becomes 0600. Entries that are already private are not touched.
    if ((status.st_mode & 077) != 0 && chmod(entry.c_str(), status.st_mode & 07700) != 0) {
      return failure("cannot make " + entry.string() + " owner-only", errno);
    }
  }
  return rt::Status::OK();
}

rt::Status writePrivateFile(const std::string& path, const std::string& contents) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return failure("cannot write " + path, errno);
  // An older file keeps its mode through O_CREAT: tighten it before writing.
  if (fchmod(fd, 0600) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    close(fd);
    return failure("cannot make " + path + " owner-only", error);
  }
  std::size_t written = 0;
  while (written < contents.size()) {
    // write may take fewer bytes than asked, so each round goes on from the count written so far.
    // A signal before any byte was taken just repeats the round.
    const ssize_t count = write(fd, contents.data() + written, contents.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      const int error = errno;
      close(fd);
      return failure("cannot write " + path, error);
    }
    written += static_cast<std::size_t>(count);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (close(fd) != 0) return failure("cannot write " + path, errno);
  return rt::Status::OK();
}

}  // namespace run
