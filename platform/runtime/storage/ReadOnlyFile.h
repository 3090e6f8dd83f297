#pragma once

// A file held open for reading at any offset (pread), for a reader that takes
// parts of a large file when it needs them. The handle keeps the file it
// opened: a file renamed over the path or removed afterwards is still read as
// it was. Immutable once open; reads are thread-safe. Failures are values
// (domain "rt.Files"); nothing throws.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/runtime/core/Status.h"

namespace rt {

class ReadOnlyFile {
 public:
  static Result<std::shared_ptr<const ReadOnlyFile>> open(const std::filesystem::path& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The size when it was opened.
  std::uint64_t size() const { return size_; }
  // Exactly `length` bytes from `offset`; an error when the file ends before.
  Result<std::string> read(std::uint64_t offset, std::size_t length) const;

 private:
  ReadOnlyFile(int fd, std::filesystem::path path, std::uint64_t size)
      : fd_(fd), path_(std::move(path)), size_(size) {}
  int fd_;
  std::filesystem::path path_;
  std::uint64_t size_;
};

}  // namespace rt
