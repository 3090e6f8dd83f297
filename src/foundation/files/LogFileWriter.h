#pragma once

// LogFileWriter: the buffered appender behind the request log (SVHLogFile).
// It keeps the log file of the moment open and collects whole entries in a
// buffer that leaves in one write() when it passes kFlushBytes, when another
// file is written or the file is rotated, on flush(), when the singletons are
// reset and at exit; a delayed flush on the runtime's clock writes what waits
// kFlushDelay after it came. Entries are written whole, so a crash can lose the
// buffered entries but never tears one.
//
// Rotation and pruning: when an entry would take the file past the size limit,
// the file is renamed <name>_<date>_Log.<n>.txt (n counting up from 1) and the
// entry starts a new one; whenever a file is started, the oldest log files of
// its folder (by date, then part) go until at most the file limit are left.
//
// Process-wide (shared(), made by rt::untilExit: logging threads may still
// write while the process exits); thread-safe, one mutex. Nothing reports an error:
// what cannot be written is dropped (a line in the program log says so).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/ResetHook.h"

class LogFileWriter {
 public:
  static constexpr std::size_t kFlushBytes = 32 * 1024;
  static constexpr rt::Clock::Duration kFlushDelay = std::chrono::seconds(1);
  static constexpr std::uint64_t kDefaultMaxFileBytes = 1024 * 1024;
  static constexpr std::size_t kDefaultMaxFiles = 14;

  static LogFileWriter& shared();

  // Makes the file, empty, when it is missing (pruning the folder then);
  // false when it can be neither found nor made. The folder must exist.
  bool prepare(const std::filesystem::path& file);
  // Appends the entry to the file's buffer (the file is made when missing).
  void append(const std::filesystem::path& file, std::string_view entry);
  // Writes out what is buffered.
  void flush();
  // Changes the limits for the rest of the run (until a reset brings back the defaults).
  void setRotationLimits(std::uint64_t maxFileBytes, std::size_t maxFiles);

 private:
  template <typename T>
  friend T& rt::untilExit();
  LogFileWriter();
  // Makes `file` the open one (flushing and closing another first).
  bool openLocked(const std::filesystem::path& file);
  void closeLocked();
  void flushLocked();
  void scheduleFlushLocked();

  std::mutex mutex_;  // guards everything below
  std::filesystem::path path_;  // the open file; empty when none
  int fd_ = -1;
  std::uint64_t size_ = 0;  // on disk plus buffered
  std::string buffer_;
  bool flushScheduled_ = false;
  std::uint64_t flushGeneration_ = 0;  // a delayed flush of an older generation does nothing
  std::uint64_t maxFileBytes_ = kDefaultMaxFileBytes;
  std::size_t maxFiles_ = kDefaultMaxFiles;
  rt::ResetHook resetHook_;
};
