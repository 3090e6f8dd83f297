/*
 * Collects log entries in one buffer for the file that is open and writes them out in larger
 * pieces. append() opens or rotates the file as needed, adds the entry, then either flushes or
 * leaves it to a delayed flush; openLocked() and closeLocked() both flush first, so the buffer
 * only ever holds bytes of path_. The methods ending in Locked expect mutex_ to be held by the
 * caller. The folder is listed afresh for each rotation and pruning, so no part number is
 * remembered between them.
 */
#include "foundation/files/LogFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

#include "foundation/files/PrivateFiles.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/Regex.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// A log file's name, date and part: 0 for the day's live file, n for the
// n-th part cut off it.
struct LogPartName {
  std::string name;
  std::string date;
  int part = 0;
  std::filesystem::path path;
};

std::optional<LogPartName> parseLogPartName(const std::filesystem::path& path) {
  // Never destroyed: logging threads may still use it while the process exits.
  struct LogPartPattern {
    rt::Regex regex = rt::Regex::create("^(.*)_(\\d{4}-\\d{2}-\\d{2})_Log(?:\\.(\\d+))?\\.txt$").value();
  };
  const rt::Regex& pattern = rt::untilExit<LogPartPattern>().regex;
  auto match = pattern.firstMatch(path.filename().string());
  if (!match) return std::nullopt;
  // Group 3 is empty for a live file: "net_2024-03-05_Log.txt" gives part 0,
  // "net_2024-03-05_Log.2.txt" gives part 2.
  const std::string part = match->text(3);
  return LogPartName{match->text(1), match->text(2), part.empty() ? 0 : rt::intValue(rt::Json(part)), path};
}

std::vector<LogPartName> logPartsIn(const std::filesystem::path& folder) {
  std::vector<LogPartName> files;
  auto names = rt::Files::contentsOfDirectory(folder);
  // A folder that cannot be listed counts as empty, so nothing is pruned and part numbers start at
  // 1.
  if (!names.ok()) return files;
  for (const std::string& name : *names) {
    if (auto parsed = parseLogPartName(folder / name)) files.push_back(std::move(*parsed));
  }
  return files;
}

// Oldest first: by date, then the cut-off parts in their order before the
// live file, then by name.
bool logPartOlder(const LogPartName& a, const LogPartName& b) {
  // Part 0 would sort before part 1, so the live file is ranked last: parts 1, 2 and live become
  // 1, 2, INT_MAX.
  const int rankA = a.part == 0 ? INT_MAX : a.part;
  const int rankB = b.part == 0 ? INT_MAX : b.part;
  return std::tie(a.date, rankA, a.name) < std::tie(b.date, rankB, b.name);
}

// The limit covers the log files of all names in the folder together. With 16 files and a limit of
// 14 the two oldest go; `keep` is counted but passed over, and a file that cannot be removed
// leaves the count as it was, so the next older one is tried instead.
void pruneLogFolder(const std::filesystem::path& keep, std::size_t maxFiles) {
  std::vector<LogPartName> files = logPartsIn(keep.parent_path());
  std::sort(files.begin(), files.end(), logPartOlder);
  std::size_t count = files.size();
  for (const LogPartName& file : files) {
    if (count <= maxFiles) break;
    if (file.path == keep) continue;
    if (rt::Files::removeItem(file.path).ok()) --count;
  }
}

// Renames the live file to its next part.
void rotateLogFile(const std::filesystem::path& path) {
  auto live = parseLogPartName(path);
  if (!live) return;
  int last = 0;
  for (const LogPartName& file : logPartsIn(path.parent_path())) {
    if (file.name == live->name && file.date == live->date) last = std::max(last, file.part);
  }
  // One past the highest part still there, not the first gap: with parts 2 and 3 left after
  // pruning the new one is 4, which keeps the numbers in order of age.
  const std::string partName = live->name + "_" + live->date + "_Log." + std::to_string(last + 1) + ".txt";
  if (!rt::Files::moveItem(path, path.parent_path() / partName).ok()) {
    rt::Log::warn("request log {} could not be rotated", path.filename().string());
  }
}

}  // namespace

LogFileWriter& LogFileWriter::shared() {
  static LogFileWriter& writer = [] () -> LogFileWriter& {
    LogFileWriter& made = rt::untilExit<LogFileWriter>();
    // Registered inside the static's initializer, so the exit flush is set up once however often
    // shared() is called.
    std::atexit([] { LogFileWriter::shared().flush(); });
    return made;
  }();
  writer.resetHook_.arm();
  return writer;
}

LogFileWriter::LogFileWriter()
    : resetHook_([this] {
        std::lock_guard<std::mutex> guard(mutex_);
        closeLocked();
        // Cleared along with the new generation, or the next append would wait for a delayed flush
        // that no longer does anything.
        flushScheduled_ = false;
        ++flushGeneration_;  // pending delayed flushes are forgotten by the reset
        maxFileBytes_ = kDefaultMaxFileBytes;
        maxFiles_ = kDefaultMaxFiles;
      }) {}

bool LogFileWriter::prepare(const std::filesystem::path& file) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (file == path_) return true;
  if (rt::Files::exists(file)) return true;
  if (!PrivateFiles::makeFile(file)) return false;  // owner-only: the log holds private traffic
  pruneLogFolder(file, maxFiles_);
  return true;
}

void LogFileWriter::append(const std::filesystem::path& file, std::string_view entry) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (file != path_ && !openLocked(file)) return;
  // An entry larger than the limit still goes whole into an empty file, since size_ > 0 fails
  // there. With the limit 1048576 and size_ 1048000, an entry of 576 bytes still fits and one of
  // 577 rotates.
  if (size_ > 0 && size_ + entry.size() > maxFileBytes_) {
    // A copy, because closeLocked() clears path_ and the name is needed for both the rename and
    // the reopening.
    const std::filesystem::path live = path_;
    closeLocked();
    rotateLogFile(live);
    if (!openLocked(live)) return;
  }
  buffer_.append(entry);
  size_ += entry.size();
  if (buffer_.size() >= kFlushBytes) {
    flushLocked();
  } else {
    scheduleFlushLocked();
  }
}

void LogFileWriter::flush() {
  std::lock_guard<std::mutex> guard(mutex_);
  flushLocked();
}

// Nothing is rotated or pruned here; the new limits count from the next append or the next started
// file.
void LogFileWriter::setRotationLimits(std::uint64_t maxFileBytes, std::size_t maxFiles) {
  std::lock_guard<std::mutex> guard(mutex_);
  maxFileBytes_ = maxFileBytes;
  maxFiles_ = maxFiles;
}

bool LogFileWriter::openLocked(const std::filesystem::path& file) {
  closeLocked();
  // Made (owner-only) by the file layer when missing, then opened to append.
  const int fd = PrivateFiles::makeFile(file) ? ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
  if (fd < 0) {
    rt::Log::warn("request log {} cannot be opened", file.filename().string());
    return false;
  }
  struct stat st {};
  // An empty file counts as just started, including one that prepare() made earlier.
  const bool started = ::fstat(fd, &st) == 0 && st.st_size == 0;
  fd_ = fd;
  path_ = file;
  // Bytes from an earlier run count towards the rotation limit too.
  size_ = static_cast<std::uint64_t>(st.st_size);
  if (started) pruneLogFolder(file, maxFiles_);
  return true;
}

void LogFileWriter::closeLocked() {
  flushLocked();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
  size_ = 0;
}

void LogFileWriter::flushLocked() {
  // With no file open there is nowhere to write, so the buffer is emptied rather than carried over
  // to the next file.
  if (buffer_.empty() || fd_ < 0) {
    buffer_.clear();
    return;
  }
  // O_APPEND: each write lands whole at the end; a short write goes on where it stopped.
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    // A signal arrived before anything was written; the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      rt::Log::warn("request log {}: {} bytes dropped", path_.filename().string(), rest.size());
      break;
    }
    // If 20000 of 32768 bytes were taken, the next round writes the remaining 12768.
    rest.remove_prefix(static_cast<size_t>(n));
  }
  buffer_.clear();
}

void LogFileWriter::scheduleFlushLocked() {
  // One timer at a time, started by the first waiting entry: an entry that comes 0.4 s later is
  // written after 0.6 s. A flush by size does not cancel the timer, which then writes whatever has
  // gathered since.
  if (flushScheduled_) return;
  flushScheduled_ = true;
  rt::afterDelay(kFlushDelay, rt::globalQueue(rt::QueuePriority::Background), [generation = flushGeneration_] {
    LogFileWriter& writer = LogFileWriter::shared();
    std::lock_guard<std::mutex> guard(writer.mutex_);
    if (generation != writer.flushGeneration_) return;
    writer.flushScheduled_ = false;
    writer.flushLocked();
  });
}
