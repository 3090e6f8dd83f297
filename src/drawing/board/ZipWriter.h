#pragma once

// ZipWriter: writes a zip archive through minizip: no password, each entry
// deflated at the default level and dated with its file's modification time.
// One owner, one thread at a time; closing (or releasing) finishes the
// archive. Failures are rt::Status values.

#include <string>

#include "platform/runtime/core/Status.h"

class ZipWriter {
 public:
  static constexpr const char* kErrorDomain = "ZipWriter";

  ZipWriter() = default;
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Creates the archive at `path`, replacing a file there.
  rt::Status create(const std::string& path);
  // Adds the file at `filePath` under `entryName`.
  rt::Status addFile(const std::string& filePath, const std::string& entryName);
  rt::Status close();

 private:
  void* zip_ = nullptr;  // minizip's zipFile
};
