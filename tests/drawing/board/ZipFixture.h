#pragma once

// Zip archives made and read in tests with minizip directly, so that a test
// can write entry names the client's own writer never would.

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <string>
#include <utility>
#include <vector>

namespace zip_fixture {

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, bytes

inline bool writeZip(const std::string& path, const Entries& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Entry names and contents in archive order.
inline Entries readZip(const std::string& path) {
  Entries out;
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return out;
  for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[512] = {};
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    std::string bytes(static_cast<std::size_t>(info.uncompressed_size), '\0');
    unzOpenCurrentFile(zip);
    if (!bytes.empty()) unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    unzCloseCurrentFile(zip);
    out.emplace_back(name, bytes);
  }
  unzClose(zip);
  return out;
}

}  // namespace zip_fixture
