#pragma once

// File manager of the program: the file operations the client needs, on
// std::filesystem and POSIX calls. Static, stateless, thread-safe. Every
// operation reports failure as a value (domain "rt.Files", code = the errno
// value, message naming the path); nothing throws.
//
// Like the platform's file manager, copyItem and moveItem never replace an
// existing target: they fail with EEXIST and leave both sides as they were;
// copyItemReplacing is the one copy that does.
//
// Everything the program keeps is its user's alone: every folder these
// operations create is made 0700 and every file 0600 (kFolderMode,
// kFileMode), whatever the process umask, so nothing is readable by others
// at any moment. Code that writes through another library (a C FILE*, a
// decoder) opens its file with openForWriting().

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/core/Status.h"

namespace rt {

class Files {
 public:
  using Path = std::filesystem::path;

  static constexpr const char* kDomain = "rt.Files";
  static constexpr std::filesystem::perms kFolderMode = std::filesystem::perms::owner_all;
  static constexpr std::filesystem::perms kFileMode =
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

  // Whether anything (file, folder, link target) exists at the path.
  static bool exists(const Path& path);
  static bool isDirectory(const Path& path);

  // mkdir -p, each folder made kFolderMode. OK when the folder exists already
  // (its mode untouched); an error when a file is in the way.
  static Status createDirectories(const Path& path);
  // Makes the folder kFolderMode, creating it (and its parents) when missing;
  // an existing folder is tightened, which closes everything inside it.
  static Status createPrivateDirectory(const Path& path);
  // Removes a file or a whole tree. An error when nothing is there.
  static Status removeItem(const Path& path);
  // Copies a file or a tree (links as links), the copies owner-only whatever
  // the source's modes. An error when the source is missing or the target
  // exists; a failed copy leaves nothing behind.
  static Status copyItem(const Path& from, const Path& to);
  // The same, over whatever file is at the target: the copy is made beside it
  // and renamed over it, so readers see the old or the new, never a mix. A
  // folder in the way fails as rename(2) does and is left as it was. The
  // target's folder must exist.
  static Status copyItemReplacing(const Path& from, const Path& to);
  // Renames a file or a tree (copying across file systems). An error when the
  // source is missing or the target exists.
  static Status moveItem(const Path& from, const Path& to);

  static Result<std::uint64_t> fileSize(const Path& path);
  static Result<std::chrono::system_clock::time_point> modificationDate(const Path& path);
  // Names (not paths) of the entries of a folder, sorted byte-wise.
  static Result<std::vector<std::string>> contentsOfDirectory(const Path& path);

  // The whole file as bytes.
  static Result<std::string> readAll(const Path& path);
  // Creates the file with the bytes only when nothing exists at the path yet.
  static Status createFile(const Path& path, std::string_view bytes);
  // Writes the bytes to a temporary file beside the target, flushes it to disk
  // and renames it over the target, so readers see the old or the new content,
  // never a mix. `mode` sets the permissions of the new file (else kFileMode).
  // The folder must exist.
  static Status writeAtomically(const Path& path, std::string_view bytes,
                                std::optional<std::filesystem::perms> mode = std::nullopt);
  // The same (kFileMode) without waiting for the disk, for a cache file that
  // can be fetched again: once it returns, every later reader, this process or
  // the next, sees the whole new content; only a power loss may leave the file
  // missing or empty (never a mix), which a cache reader takes for a miss.
  static Status writeCacheFile(const Path& path, std::string_view bytes);
  // Appends the bytes in one write (O_APPEND), creating the file when missing,
  // so appends from several threads or processes never interleave.
  static Status append(const Path& path, std::string_view bytes);
  // A C stream for writing the file ("wb", or "ab" with `append`), a new file
  // made kFileMode; nullptr with errno set when it cannot be opened.
  static std::FILE* openForWriting(const Path& path, bool append = false);

  // The Status of a failed system call or std::filesystem operation.
  static Status errorStatus(int code, const std::string& what, const Path& path);

 private:
  // A temporary sibling written, flushed to disk when `toDisk`, and renamed
  // over the target.
  static Status replaceFile(const Path& path, std::string_view bytes, std::optional<std::filesystem::perms> mode,
                            bool toDisk);
};

}  // namespace rt
