/*
 * Unpacks a zip archive in two passes over its directory. The first turns each entry name into a
 * checked relative path and collects the results; the second walks the archive again, pairs each
 * position with that list by index and streams the contents to disk. A bad name or too many
 * entries therefore stops the work before the folder is touched, while the byte limit and damaged
 * data only show in the second pass, when some files may already be written.
 */
#include "drawing/board/ZipReader.h"

#include <minizip/unzip.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/files/SafePathName.h"
#include "platform/runtime/storage/Files.h"

namespace {

namespace fs = std::filesystem;

rt::Status readerError(long code, const std::string& message) {
  return rt::Status::Error(ZipReader::kErrorDomain, code, message);
}

struct UnzipCloser {
  void operator()(void* archive) const { unzClose(archive); }
};

struct Entry {
  fs::path relative;
  bool folder = false;
};

// The current entry's name, or nothing when it cannot be read.
std::optional<std::string> currentName(unzFile archive, unz_file_info64& info) {
  // The first call passes no buffers and only learns the name's length; the second fills the name.
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  std::vector<char> name(info.size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(archive, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
      UNZ_OK)
    return std::nullopt;
  // Built with the stored length, not up to the first zero byte, so a name with a zero byte inside
  // reaches entryFor whole.
  return std::string(name.data(), info.size_filename);
}

// Where an entry goes below the folder, or nothing for a name that would
// leave it (SafePathName refuses "..", ".", empty segments, "\" and NUL; a
// leading "/" is an empty first segment).
std::optional<Entry> entryFor(const std::string& name) {
  Entry entry;
  std::string_view path = name;
  if (path.ends_with('/')) {
    entry.folder = true;
    path.remove_suffix(1);
  }
  auto relative = SafePathName::relativePath(path);
  if (!relative) return std::nullopt;
  entry.relative = *relative;
  return entry;
}

}  // namespace

rt::Status ZipReader::extractAll(const std::string& archivePath, const std::string& folder) {
  std::unique_ptr<void, UnzipCloser> archive(unzOpen64(archivePath.c_str()));
  if (!archive) return readerError(kErrorOpen, "not a zip archive: " + archivePath);

  // First pass: every name must stay inside the folder.
  std::vector<Entry> entries;
  for (int more = unzGoToFirstFile(archive.get()); more == UNZ_OK; more = unzGoToNextFile(archive.get())) {
    unz_file_info64 info{};
    auto name = currentName(archive.get(), info);
    if (!name) return readerError(kErrorRead, "unreadable entry in " + archivePath);
    auto entry = entryFor(*name);
    if (!entry) return readerError(kErrorUnsafeName, "entry name leaves its folder: " + *name);
    // Tested before adding, so 4096 entries pass and the 4097th is refused.
    if (entries.size() == kMaxEntries) return readerError(kErrorTooLarge, "too many entries in " + archivePath);
    entries.push_back(std::move(*entry));
  }

  // Second pass: write them, in archive order.
  const fs::path root(folder);
  (void)rt::Files::createDirectories(root);
  std::uint64_t total = 0;
  std::array<char, 64 * 1024> block{};
  std::size_t index = 0;
  // The index must advance with the archive position, or contents land under another entry's path.
  // Both steps sit in the loop header so that the folder branch's continue takes them too.
  for (int more = unzGoToFirstFile(archive.get()); more == UNZ_OK && index < entries.size();
       more = unzGoToNextFile(archive.get()), ++index) {
    const Entry& entry = entries[index];
    const fs::path target = root / entry.relative;
    if (entry.folder) {
      if (!rt::Files::createDirectories(target).ok()) return readerError(kErrorWrite, "cannot create " + target.string());
      continue;
    }
    // A file may come without an entry for its folder, such as "a/b.png" with no "a/".
    if (!rt::Files::createDirectories(target.parent_path()).ok())
      return readerError(kErrorWrite, "cannot create " + target.parent_path().string());
    if (unzOpenCurrentFile(archive.get()) != UNZ_OK)
      return readerError(kErrorRead, "cannot read " + entry.relative.string());
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(rt::Files::openForWriting(target), &std::fclose);
    int got = 0;
    // With no output file the loop is skipped and the entry is still closed before the write error
    // is returned.
    bool ok = out != nullptr;
    while (ok && (got = unzReadCurrentFile(archive.get(), block.data(), static_cast<unsigned>(block.size()))) > 0) {
      // Counts the bytes really unpacked, over all entries together. Exactly 536870912 bytes pass;
      // the block that goes beyond is not written.
      total += static_cast<std::uint64_t>(got);
      if (total > kMaxBytes) {
        unzCloseCurrentFile(archive.get());
        return readerError(kErrorTooLarge, "archive unpacks to more than the limit: " + archivePath);
      }
      ok = std::fwrite(block.data(), 1, static_cast<std::size_t>(got), out.get()) == static_cast<std::size_t>(got);
    }
    // Buffered data may reach the disk only here, so a failing fclose counts as a write error.
    // release() keeps the unique_ptr from closing the file twice.
    if (out && std::fclose(out.release()) != 0) ok = false;
    // A CRC mismatch shows at the close of the entry.
    const bool closed = unzCloseCurrentFile(archive.get()) == UNZ_OK;
    if (!ok) return readerError(kErrorWrite, "cannot write " + target.string());
    if (got < 0 || !closed) return readerError(kErrorRead, "damaged entry " + entry.relative.string());
  }
  return rt::Status::OK();
}
