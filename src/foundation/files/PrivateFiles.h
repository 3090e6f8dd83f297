#pragma once

// PrivateFiles: folders and files of a user's data (stores, logs, the
// per-user folders) made owner-only from the start, so no other account on
// the machine can read them at any moment: folders 0700, files 0600, whatever
// the process umask. Existing files keep their content; an existing folder is
// tightened to 0700, which also closes the files inside it.
//
// A shorthand over the platform's file layer (rt::Files), which makes them.
// Stateless and thread-safe; failures are false.

#include <filesystem>

class PrivateFiles {
 public:
  static constexpr std::filesystem::perms kFolderMode = std::filesystem::perms::owner_all;
  static constexpr std::filesystem::perms kFileMode =
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

  // Makes every missing folder of the path with mode 0700 and tightens the
  // last one to 0700. True when the folder exists afterwards.
  static bool makeFolder(const std::filesystem::path& folder);
  // Creates an empty file with mode 0600 unless something exists at the path.
  // True when a file exists there afterwards.
  static bool makeFile(const std::filesystem::path& file);
};
