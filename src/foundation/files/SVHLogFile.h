#pragma once

// SVHLogFile: the plain-text request log, one file per name and day in
// Documents/Log/<name>_<yyyy-MM-dd>_Log.txt (the name is the signed-in user's
// id unless another is given, "(null)" with nobody signed in; the day is
// today's local date). The HTTP reply path makes one for each entry, so the
// file of the day and of the user of the moment is always used.
//
// Entries (UTF-8, appended):
//   WriteLogFileString   "\n时间:<yyyy-MM-dd HH:mm:ss>++++++内容 <text>\n"
//   WriteLogFileData     "\n用户ID：时间:<time>++++++内容:<data as UTF-8>\n"
//   WriteLogFileBData    "<time><data>\n"
// Every entry first passes through rt::redactSecrets, so no password, token or
// client key reaches the file.
//
// Entries are buffered and written whole by one process-wide LogFileWriter,
// which keeps the file open (see there for when the buffer goes out; flush()
// writes it at once). The time texts come from formatters that are kept.
//
// The log is bounded. When an entry would take the day's file past the size
// limit, the file is first renamed <name>_<date>_Log.<n>.txt (n counting up
// from 1, higher is newer) and the entry starts a new file. Whenever a file is
// started, the oldest log files of the folder (by date, then by part) go until
// at most the file limit are left. Defaults: 1 MiB per file, 14 files.
//
// Thread-safe: entries written at the same moment from several threads stay
// whole. No operation reports an error: an entry that cannot be written is
// dropped.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/LogFileWriter.h"

class SVHLogFile {
 public:
  static constexpr const char* kLogFolderName = "Log";
  static constexpr std::uint64_t kDefaultMaxFileBytes = LogFileWriter::kDefaultMaxFileBytes;
  static constexpr std::size_t kDefaultMaxFiles = LogFileWriter::kDefaultMaxFiles;

  // The log of the signed-in user and today.
  SVHLogFile();
  // The log of that name and today (initWithFileName).
  explicit SVHLogFile(std::string_view name);

  // The day's file; nothing when the log folder could not be made.
  const std::optional<std::filesystem::path>& filePath() const { return filePath_; }

  // The path "<name>_<date>_Log.txt" in Documents/Log (the signed-in user's id
  // when no name is given), with the folder and an empty file made when
  // missing; nothing when the folder could not be made.
  static std::optional<std::filesystem::path> applicationDocumentsDirectory(std::optional<std::string_view> name);

  void WriteLogFileString(std::string_view text) const;
  void WriteLogFileData(std::string_view data) const;
  void WriteLogFileBData(std::string_view data) const;

  // Changes the limits for the rest of the run (until a reset brings back the defaults).
  static void setRotationLimits(std::uint64_t maxFileBytes, std::size_t maxFiles);
  // Writes the buffered entries of every log file now.
  static void flush();

 private:
  void append(const std::string& entry) const;

  std::optional<std::filesystem::path> filePath_;
};
