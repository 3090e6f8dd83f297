/*
 * Makes owner-only folders and files through rt::Files, turning its statuses into a bool.
 */
#include "foundation/files/PrivateFiles.h"

#include <errno.h>

#include <system_error>

#include "platform/runtime/storage/Files.h"

namespace fs = std::filesystem;

bool PrivateFiles::makeFolder(const fs::path& folder) {
  return !folder.empty() && rt::Files::createPrivateDirectory(folder).ok();
}

bool PrivateFiles::makeFile(const fs::path& file) {
  const rt::Status made = rt::Files::createFile(file, {});
  if (made.ok()) return true;
  // EEXIST is success only if a regular file, not a folder, is there.
  if (made.code() != EEXIST) return false;
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}
