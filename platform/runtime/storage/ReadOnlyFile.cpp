/*
 * Opens a file once and serves reads at given offsets from that descriptor, which the object owns
 * and closes when its last shared owner goes.
 */
#include "platform/runtime/storage/ReadOnlyFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/storage/Files.h"

namespace rt {

Result<std::shared_ptr<const ReadOnlyFile>> ReadOnlyFile::open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Files::errorStatus(errno, "cannot open", path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // The code is saved before close(), which may change errno.
    const int code = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return Files::errorStatus(code, "cannot read", path);
  }
  // The constructor is private, so make_shared cannot reach it.
  return std::shared_ptr<const ReadOnlyFile>(new ReadOnlyFile(fd, path, static_cast<std::uint64_t>(st.st_size)));
}

ReadOnlyFile::~ReadOnlyFile() { ::close(fd_); }

Result<std::string> ReadOnlyFile::read(std::uint64_t offset, std::size_t length) const {
  std::string bytes(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    // pread may return less than asked: if 6 of 10 bytes arrive, the next pass asks for 4 at
    // offset + 6.
    const ssize_t n = ::pread(fd_, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Files::errorStatus(errno, "cannot read", path_);
    }
    if (n == 0) return Files::errorStatus(EIO, "ends before the part asked for", path_);
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace rt
