/*
 * Builds a zip archive one file at a time on a single minizip handle, zip_, which is set only
 * between create and close. Each added file is streamed through a 64 KiB block into its own entry,
 * and the archive is complete only once close has run, at the latest from the destructor. A caller
 * who needs to know whether finishing worked must call close itself, as the destructor drops the
 * result.
 */
#include "drawing/board/ZipWriter.h"

#include <minizip/zip.h>
#include <sys/stat.h>

#include <array>
#include <ctime>
#include <fstream>

#include "platform/runtime/storage/Files.h"

namespace {

rt::Status zipError(long code, const std::string& message) {
  return rt::Status::Error(ZipWriter::kErrorDomain, code, message);
}

zip_fileinfo entryInfo(const std::string& filePath) {
  zip_fileinfo info{};
  struct stat st {};
  // Without a readable time the date fields stay zero and the file is still added.
  if (::stat(filePath.c_str(), &st) != 0) return info;
  std::tm local{};
  const std::time_t modified = st.st_mtime;
  if (!::localtime_r(&modified, &local)) return info;
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  // tm_year counts from 1900, so 124 becomes 2024. The month is passed on as it is, since minizip
  // also counts months from 0.
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return info;
}

}  // namespace

ZipWriter::~ZipWriter() { (void)close(); }

rt::Status ZipWriter::create(const std::string& path) {
  if (zip_) return zipError(1, "an archive is open already");
  // Made owner-only first: minizip's fopen would make it 0666 less the umask, and keeps the mode of a file that exists.
  if (std::FILE* file = rt::Files::openForWriting(path)) std::fclose(file);
  zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip_) return zipError(2, "cannot create " + path);
  return rt::Status::OK();
}

rt::Status ZipWriter::addFile(const std::string& filePath, const std::string& entryName) {
  if (!zip_) return zipError(1, "no archive open");
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return zipError(3, "cannot read " + filePath);
  const zip_fileinfo info = entryInfo(filePath);
  if (zipOpenNewFileInZip64(zip_, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, /*zip64=*/0) != ZIP_OK)
    return zipError(4, "cannot add " + entryName);
  std::array<char, 64 * 1024> block{};
  bool written = true;
  while (in && written) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = in.gcount();
    // The last read usually falls short and sets the stream's fail state, yet gcount still gives
    // the tail: 100000 bytes go in as 65536 and then 34464.
    if (got > 0) written = zipWriteInFileInZip(zip_, block.data(), static_cast<unsigned>(got)) == ZIP_OK;
  }
  // Closed after a failed write too, so that no entry is left open in the archive.
  const bool closed = zipCloseFileInZip(zip_) == ZIP_OK;
  // Reaching the end also sets failbit; only bad() tells a real read error.
  if (!written || !closed || in.bad()) return zipError(5, "cannot write " + entryName);
  return rt::Status::OK();
}

rt::Status ZipWriter::close() {
  if (!zip_) return rt::Status::OK();
  const int result = zipClose(zip_, nullptr);
  // Cleared even when zipClose fails, so the destructor does not close the handle again and create
  // can be used anew.
  zip_ = nullptr;
  if (result != ZIP_OK) return zipError(6, "cannot finish the archive");
  return rt::Status::OK();
}
