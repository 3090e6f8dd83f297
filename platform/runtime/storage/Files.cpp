/*
 * Carries out file operations through POSIX calls and std::filesystem, turning failures into a
 * Status that holds the errno. Content that must appear whole at its target is first built under a
 * temporary name in the same folder and then renamed: copyIntoPlace() does this for copies,
 * replaceFile() for bytes in memory. moveItem() tries a plain rename first and turns to copying
 * and removing when the two paths lie on different file systems. Errno values are saved right
 * after the failing call, before cleanup can overwrite them. The one piece of shared state is the
 * atomic counter behind the temporary names.
 */
#include "platform/runtime/storage/Files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>

namespace rt {
namespace fs = std::filesystem;

namespace {

// Owns one descriptor and closes it at the end of the scope. It may hold the -1 of a failed open,
// which the destructor skips. Copying is deleted because a second owner would close the same
// number again, by then perhaps belonging to another file.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int get() const { return fd_; }
  // Closes now and answers the errno of a failed close (0 when fine): a failed
  // close can be the first report of a failed write.
  int close() {
    int rc = ::close(fd_);
    // Given up even when close failed, so that the destructor does not close the number a second
    // time.
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// 0, or the errno of the failed write.
int writeAll(int fd, std::string_view bytes) {
  // write() may take fewer bytes than offered: if it takes 4 of 10, the next round offers the
  // remaining 6. A call interrupted by a signal before writing anything is repeated.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Whether something, even a dangling link, occupies the path.
bool occupied(const fs::path& path) {
  // symlink_status looks at the link itself, where Files::exists() follows it. A lookup that fails
  // with an error counts as not occupied.
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

Status missingSource(const fs::path& path) {
  return Files::errorStatus(ENOENT, "no such file or folder", path);
}

Status targetExists(const fs::path& path) {
  return Files::errorStatus(EEXIST, "the target exists already", path);
}

// The Status of the system call that failed just now.
Status errnoStatus(const char* what, const fs::path& path) {
  // Read first, since building the message allocates and may change errno.
  int err = errno;
  return Files::errorStatus(err, what, path);
}

// The umask can only take bits away from these modes, so no umask opens a new file or folder to
// others.
constexpr mode_t kOwnerFolderMode = 0700;
constexpr mode_t kOwnerFileMode = 0600;

// A name in the target's own folder, so that the later rename stays within one file system. The
// process id separates processes and the counter separates threads and repeated calls: for
// "/a/b.json" in process 812 the first name is "/a/.b.json.tmp-812-0", the next one ends in "-1".
fs::path temporarySibling(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  std::string name(1, '.');
  name += path.filename().string();
  name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return path.parent_path() / name;
}

// Copies one file's bytes into a new file made kOwnerFileMode. 0, or the errno.
int copyFileBytes(const fs::path& from, const fs::path& to) {
  ScopedFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno;
  // O_EXCL refuses a path that exists already, so the bytes never go into a file or through a link
  // that someone else put there.
  ScopedFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerFileMode));
  if (out.get() < 0) return errno;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    if (int err = writeAll(out.get(), std::string_view(buffer, static_cast<size_t>(n))); err != 0) return err;
  }
  // Closed explicitly because the destructor would drop the error. On the earlier returns a
  // partial file may remain, which copyIntoPlace() removes along with the rest of the temporary
  // copy.
  return out.close();
}

// Copies a file, a link or a folder with everything in it; folders are made
// kOwnerFolderMode. std::filesystem::copy would carry the source's modes over.
// 0, or the errno.
int copyTree(const fs::path& from, const fs::path& to) {
  struct stat st {};
  // lstat does not follow links, so a link to a folder is copied as a link and a link pointing
  // back up the tree cannot make the recursion endless.
  if (::lstat(from.c_str(), &st) != 0) return errno;
  std::error_code ec;
  if (S_ISLNK(st.st_mode)) {
    // The target text is taken over unchanged, so a relative link is resolved from its new place
    // after the copy.
    const fs::path target = fs::read_symlink(from, ec);
    if (!ec) fs::create_symlink(target, to, ec);
    return ec.value();
  }
  if (S_ISREG(st.st_mode)) return copyFileBytes(from, to);
  if (!S_ISDIR(st.st_mode)) return ENOTSUP;  // a device, a pipe or a socket
  if (::mkdir(to.c_str(), kOwnerFolderMode) != 0) return errno;
  // A failure to open the folder or to step to the next entry lands in ec, which ends the loop and
  // is returned after it. An error from an entry stops the copy at once.
  fs::directory_iterator it(from, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (int err = copyTree(it->path(), to / it->path().filename()); err != 0) return err;
  }
  return ec.value();
}

// Renames the copy into place: over what is there with `replace`, else only
// where nothing is. 0, or the errno.
int renameIntoPlace(const fs::path& copy, const fs::path& to, bool replace) {
  if (replace) return ::rename(copy.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  // Any other error, EEXIST included, is final. These two say that the flag or the call itself is
  // not supported, and only then is the plain rename tried.
  if (err != EINVAL && err != ENOSYS) return err;
  // A file system without RENAME_NOREPLACE: check, then rename.
  if (occupied(to)) return EEXIST;
  return ::rename(copy.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The copy is made beside the target and renamed into place, so the target
// never holds a half copy and a failure leaves nothing behind.
Status copyIntoPlace(const fs::path& from, const fs::path& to, bool replace) {
  if (!occupied(from)) return missingSource(from);
  // An early answer that spares a needless copy. The target can still appear while the copy is
  // running, so renameIntoPlace() decides again and its EEXIST gives the same Status.
  if (!replace && occupied(to)) return targetExists(to);
  const fs::path temp = temporarySibling(to);
  int err = copyTree(from, temp);
  if (err == 0) err = renameIntoPlace(temp, to, replace);
  if (err == 0) return Status::OK();
  // The cleanup has an error code of its own, so that a failure in it does not hide the error that
  // stopped the copy.
  std::error_code ignored;
  fs::remove_all(temp, ignored);
  if (err == EEXIST && !replace) return targetExists(to);
  return Files::errorStatus(err, std::generic_category().message(err) + ", cannot copy", from);
}

}  // namespace

Status Files::errorStatus(int code, const std::string& what, const Path& path) {
  return Status::Error(kDomain, code, what + ": " + path.string());
}

// Follows links, so a dangling link counts as absent, and so does a path that cannot be examined.
bool Files::exists(const Path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Files::isDirectory(const Path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Works upwards until a parent exists, then creates on the way back: with only "/a" present,
// "/a/b/c" first recurses to make "/a/b" and then makes "c".
Status Files::createDirectories(const Path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return Status::OK();
  const Path parent = path.parent_path();
  // An empty parent ends the recursion for a relative path, and a parent equal to the path ends it
  // at the root.
  if (!parent.empty() && parent != path && !occupied(parent)) {
    if (Status made = createDirectories(parent); !made.ok()) return made;
  }
  // mkdir's mode is reduced by the umask, never widened: 0700 or narrower.
  if (::mkdir(path.c_str(), kOwnerFolderMode) != 0 && errno != EEXIST) return errnoStatus("cannot create", path);
  // EEXIST from mkdir is let through because another thread or process may have made the folder in
  // the meantime. This check then tells that case from a file standing in the way.
  if (!fs::is_directory(path, ec)) return errorStatus(ENOTDIR, "not a folder", path);
  return Status::OK();
}

Status Files::createPrivateDirectory(const Path& path) {
  if (Status made = createDirectories(path); !made.ok()) return made;
  // Applied to a new folder as well, since the umask may have removed some of the owner's bits in
  // mkdir.
  if (::chmod(path.c_str(), kOwnerFolderMode) != 0) return errnoStatus("cannot make private", path);
  return Status::OK();
}

Status Files::removeItem(const Path& path) {
  // remove_all reports no error for a missing path, so absence has to be found out beforehand. A
  // dangling link passes this check and is removed as a link.
  if (!occupied(path)) return missingSource(path);
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) return errorStatus(ec.value(), ec.message(), path);
  return Status::OK();
}

Status Files::copyItem(const Path& from, const Path& to) { return copyIntoPlace(from, to, false); }

Status Files::copyItemReplacing(const Path& from, const Path& to) { return copyIntoPlace(from, to, true); }

Status Files::moveItem(const Path& from, const Path& to) {
  if (!occupied(from)) return missingSource(from);
  // RENAME_NOREPLACE makes "fail when the target exists" atomic.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return Status::OK();
  }
  int err = errno;
  if (err == EEXIST) return targetExists(to);
  if (err == EINVAL || err == ENOSYS) {
    // A file system without RENAME_NOREPLACE: check, then rename.
    if (occupied(to)) return targetExists(to);
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return Status::OK();
    // The fallback rename can report EXDEV too, and then goes on to the copy below like the first
    // attempt.
    err = ec.value();
  }
  if (err != EXDEV) return errorStatus(err, std::generic_category().message(err), from);
  // Another file system: copy, then remove the source.
  Status copied = copyItem(from, to);
  if (!copied.ok()) return copied;
  // If the removal fails, the finished copy stays at the target and the caller gets the removal's
  // error, possibly with part of the source already gone.
  return removeItem(from);
}

Result<std::uint64_t> Files::fileSize(const Path& path) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return errorStatus(ec.value(), ec.message(), path);
  return static_cast<std::uint64_t>(size);
}

Result<std::chrono::system_clock::time_point> Files::modificationDate(const Path& path) {
  std::error_code ec;
  fs::file_time_type t = fs::last_write_time(path, ec);
  if (ec) return errorStatus(ec.value(), ec.message(), path);
  // The file clock may count from another epoch than the system clock, so the time is converted
  // first and then cut to the system clock's precision.
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(t));
}

Result<std::vector<std::string>> Files::contentsOfDirectory(const Path& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return errorStatus(ec.value(), ec.message(), path);
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  // An error while stepping turns the iterator into the end iterator, so the loop stops as if it
  // were done. Without this check a partial list would pass for the whole folder.
  if (ec) return errorStatus(ec.value(), ec.message(), path);
  std::sort(names.begin(), names.end());
  return names;
}

Result<std::string> Files::readAll(const Path& path) {
  ScopedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errnoStatus("cannot open", path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errnoStatus("cannot read", path);
  // Opening a folder read-only succeeds, so it has to be recognised here. fstat asks about the
  // open descriptor, so the answer concerns the very file that is read below.
  if (S_ISDIR(st.st_mode)) return errorStatus(EISDIR, "a folder, not a file", path);
  std::string bytes;
  // The size is just a hint for the reservation. Reading goes on until read() returns 0, so a file
  // that grows, shrinks or reports size 0 is still read to its end.
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoStatus("cannot read", path);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

// O_EXCL makes the test for an existing file and the creation one step, so of several callers
// racing for the path just one succeeds. After a failed write the new file is unlinked, which is
// right because this call created it.
Status Files::createFile(const Path& path, std::string_view bytes) {
  ScopedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerFileMode));
  if (fd.get() < 0) {
    int err = errno;
    return errorStatus(err, err == EEXIST ? "the file exists already" : "cannot create", path);
  }
  int err = writeAll(fd.get(), bytes);
  if (err == 0) err = fd.close();
  if (err != 0) {
    ::unlink(path.c_str());
    return errorStatus(err, "cannot write", path);
  }
  return Status::OK();
}

Status Files::writeAtomically(const Path& path, std::string_view bytes,
                              std::optional<std::filesystem::perms> mode) {
  return replaceFile(path, bytes, mode, true);
}

Status Files::writeCacheFile(const Path& path, std::string_view bytes) {
  return replaceFile(path, bytes, std::nullopt, false);
}

Status Files::replaceFile(const Path& path, std::string_view bytes, std::optional<std::filesystem::perms> mode,
                          bool toDisk) {
  fs::path temp;
  int raw = -1;
  // O_EXCL with a fresh name. The file is made with its final mode, so it is
  // never readable by others, not even while it is written.
  const mode_t createMode = mode ? static_cast<mode_t>(*mode) : kOwnerFileMode;
  // A name may be taken by a leftover of an earlier process with the same id. Each attempt draws
  // the next counter value; errors other than EEXIST end the loop, as another name would not help.
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = temporarySibling(path);
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) return errnoStatus("cannot create a temporary file for", path);
  ScopedFd fd(raw);
  int err = writeAll(fd.get(), bytes);
  // open() applied the umask to the mode, so a requested mode is set again exactly. Without a
  // requested mode the file keeps what open() gave it.
  if (err == 0 && mode && ::fchmod(fd.get(), static_cast<mode_t>(*mode)) != 0) err = errno;
  // Must come before the rename: otherwise a power loss could leave the new name pointing at
  // content that never reached the disk.
  if (err == 0 && toDisk && ::fsync(fd.get()) != 0) err = errno;
  if (err == 0) err = fd.close();
  // Each step runs only if those before it succeeded, so a failed write or close never replaces
  // the old file. If the path is a link, the link itself is replaced, not the file it points to.
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return errorStatus(err, std::generic_category().message(err) + ", cannot write", path);
  }
  return Status::OK();
}

Status Files::append(const Path& path, std::string_view bytes) {
  ScopedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kOwnerFileMode));
  if (fd.get() < 0) return errnoStatus("cannot open", path);
  int err = writeAll(fd.get(), bytes);
  if (err == 0) err = fd.close();
  if (err != 0) return errorStatus(err, "cannot append to", path);
  return Status::OK();
}

std::FILE* Files::openForWriting(const Path& path, bool append) {
  // Without `append` an existing file is emptied as soon as it is opened. The mode in the open()
  // call applies to a new file; an existing one keeps its own.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, kOwnerFileMode);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
  if (!file) {
    // On success the stream owns the descriptor and fclose() closes it. On failure it is closed
    // here, with errno kept across the close for the caller to read.
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  return file;
}

}  // namespace rt
