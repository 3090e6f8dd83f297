#pragma once

// SVFileMange: the per-user folder tree under Documents, for the users of this
// device side by side:
//   Documents/User<uid>/            the user's folder
//                       DataBase/   database area
//                       Kelpa/      the messaging app's area
//                       KelpaEnglish/  the English-learning module's area
//                       Tessko/     the photo-drawing feature's area
// and small helpers that create, read and append to files in the areas. The
// user is the one signed in at each call (CurrentUser); with nobody signed in
// there is no user folder, so the path operations answer nothing and the file
// operations fail. Names given to the area operations are relative paths
// inside the area; a name that climbs out of it ("..") is refused.
//
// The class operations are stateless and thread-safe (the file system is the
// state); an instance only remembers the user it was made for. Failures are
// values: nothing or NO, never an error object.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class SVFileMange {
 public:
  using Path = std::filesystem::path;

  // Remembers the signed-in user (strUserID).
  SVFileMange();
  const std::optional<std::string>& strUserID() const { return strUserID_; }

  // Makes the user's folder and its four areas when the user's folder does not
  // exist yet (an existing folder is left as it is); answers the Documents
  // folder. The argument is not used.
  static Path createFileDir(std::string_view unused = {});
  // No caller: kept because the database folder is offered to whoever opens a store.
  static std::optional<Path> getDataBase_FilePath();
  static std::optional<Path> getKelpa_FilePath();
  static std::optional<Path> getTessko_FilePath();
  // The English-learning area, created when missing the first time it is asked
  // for (per user, per run); nothing when that fails.
  static std::optional<Path> getKelpaEnglish_FilePath();

  // YES when the folder exists or could be made with its parents.
  static bool creatDirectoryAtPath(const Path& path);
  // Creates the file with the data only when nothing exists at the path (an
  // existing file is never overwritten); the path, or nothing.
  static std::optional<Path> createFile(const Path& path, std::string_view data);
  // An empty file named by the area path plus the name.
  // No caller: kept because each area gets the same create, read and write helpers.
  static std::optional<Path> createKelpaFile(std::string_view name);
  static std::optional<Path> createKelpaEnglishFile(std::string_view name);
  static std::optional<Path> createTesskoFile(std::string_view name);
  // The file named by the area path plus the name, with the data.
  static std::optional<Path> createAndWriteKelpaFile(std::string_view name, std::string_view data);
  static std::optional<Path> createAndWriteTesskoFile(std::string_view name, std::string_view data);
  // As above, but a name that already holds the area path is used as the full
  // path, and the file's folder is created first when the file is new.
  static std::optional<Path> createAndWriteKelpaEnglishFile(std::string_view name, std::string_view data);

  // The whole file; nothing when it cannot be read.
  // No caller: kept because each area gets the same create, read and write helpers.
  std::optional<std::string> readFileWithData(const Path& path) const;
  // The whole file as UTF-8 text; nothing when it cannot be read or is no UTF-8.
  std::optional<std::string> readFileWithString(const Path& path) const;
  std::optional<std::string> readKelpaFileWithData(std::string_view name) const;
  std::optional<std::string> readKelpaEnglishFileWithData(std::string_view name) const;
  std::optional<std::string> readTesskoFileWithData(std::string_view name) const;
  std::optional<std::string> readKelpaFileWithString(std::string_view name) const;
  std::optional<std::string> readKelpaEnglishFileWithString(std::string_view name) const;
  std::optional<std::string> readTesskoFileWithString(std::string_view name) const;

  // Appends the data to an existing file; NO (and nothing written) when the
  // file does not exist.
  // No caller: kept because each area gets the same create, read and write helpers.
  bool writeFileWithData(const Path& path, std::string_view data) const;
  bool writeFileWithString(const Path& path, std::string_view text) const;
  bool WriteKelpaFileWithData(std::string_view name, std::string_view data) const;
  bool WriteKelpaEnglishFileWithData(std::string_view name, std::string_view data) const;
  bool WriteTesskoFileWithData(std::string_view name, std::string_view data) const;
  // No caller: kept because each area gets the same create, read and write helpers.
  bool WriteKelpaFileWithString(std::string_view name, std::string_view text) const;
  bool WriteKelpaEnglishFileWithString(std::string_view name, std::string_view text) const;
  bool WriteTesskoFileWithString(std::string_view name, std::string_view text) const;

 private:
  std::optional<std::string> strUserID_;
};
