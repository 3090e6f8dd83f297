#pragma once

// Makes the per-user schema database Documents/<uid>.db/KELPA_2.0v.sqlite of
// the user signed in at the moment of the call: the bundled template
// KELPA.sqlite is copied into place, then every line of the bundled script
// KELPA.sql is run on the copy as one statement (empty lines and lines of one
// space skipped). A file that exists is used as it is. A failed creation
// leaves no file.
//
// A new object per creation; stateless; runs on the caller's thread. Failures
// are NO; nothing is shown or logged.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class SVSQLiteCreate {
 public:
  // The schema database file of a user.
  static std::filesystem::path databasePathForUser(const std::string& userId);
  // The file of the user signed in now; nothing when nobody is.
  static std::optional<std::filesystem::path> currentDatabasePath();

  // A new creator's doInitializtion: YES when the file exists afterwards.
  static bool createDatasbase();

  bool doInitializtion();
  bool isExist() const;
  // Removes any file, then copies the template into place.
  bool createDatabase();
  // The lines of a script file; nothing when there is no file.
  std::optional<std::vector<std::string>> queryWithFile(const std::filesystem::path& path) const;
  // Runs the lines on the user's file; the first failing line removes the file.
  bool createTables(const std::vector<std::string>& statements);
  void deleteDBFile();
};
