#include "foundation/files/SVHLogFile.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <tuple>
#include <vector>

#include "foundation/session/SVCurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/Regex.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

struct LogState {
  std::mutex mutex;  // serialises file creation, rotation, pruning and appends of every log
  std::uint64_t maxFileBytes = SVHLogFile::kDefaultMaxFileBytes;
  std::size_t maxFiles = SVHLogFile::kDefaultMaxFiles;
  rt::ResetHook resetHook{[] {
    auto& state = shared();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.maxFileBytes = SVHLogFile::kDefaultMaxFileBytes;
    state.maxFiles = SVHLogFile::kDefaultMaxFiles;
  }};

  static LogState& shared() {
    auto& state = rt::untilExit<LogState>();
    state.resetHook.arm();
    return state;
  }
};

// A log file's name, date and part: 0 for the day's live file, n for the
// n-th part cut off it.
struct LogFileName {
  std::string name;
  std::string date;
  int part = 0;
  std::filesystem::path path;
};

std::optional<LogFileName> parseLogFileName(const std::filesystem::path& path) {
  // Never destroyed: logging threads may still use it while the process exits.
  static const rt::Regex& pattern =
      *new rt::Regex(rt::Regex::create("^(.*)_(\\d{4}-\\d{2}-\\d{2})_Log(?:\\.(\\d+))?\\.txt$").value());
  auto match = pattern.firstMatch(path.filename().string());
  if (!match) return std::nullopt;
  const std::string part = match->text(3);
  return LogFileName{match->text(1), match->text(2), part.empty() ? 0 : rt::intValue(rt::Json(part)), path};
}

std::vector<LogFileName> logFilesIn(const std::filesystem::path& folder) {
  std::vector<LogFileName> files;
  auto names = rt::Files::contentsOfDirectory(folder);
  if (!names.ok()) return files;
  for (const std::string& name : *names) {
    if (auto parsed = parseLogFileName(folder / name)) files.push_back(std::move(*parsed));
  }
  return files;
}

// Oldest first: by date, then the cut-off parts in their order before the
// live file, then by name.
bool olderThan(const LogFileName& a, const LogFileName& b) {
  const int rankA = a.part == 0 ? INT_MAX : a.part;
  const int rankB = b.part == 0 ? INT_MAX : b.part;
  return std::tie(a.date, rankA, a.name) < std::tie(b.date, rankB, b.name);
}

void pruneLocked(const std::filesystem::path& keep, std::size_t maxFiles) {
  std::vector<LogFileName> files = logFilesIn(keep.parent_path());
  std::sort(files.begin(), files.end(), olderThan);
  std::size_t count = files.size();
  for (const LogFileName& file : files) {
    if (count <= maxFiles) break;
    if (file.path == keep) continue;
    if (rt::Files::removeItem(file.path).ok()) --count;
  }
}

// Renames the live file to its next part.
void rotateLocked(const std::filesystem::path& path) {
  auto live = parseLogFileName(path);
  if (!live) return;
  int last = 0;
  for (const LogFileName& file : logFilesIn(path.parent_path())) {
    if (file.name == live->name && file.date == live->date) last = std::max(last, file.part);
  }
  const std::string partName = live->name + "_" + live->date + "_Log." + std::to_string(last + 1) + ".txt";
  if (!rt::Files::moveItem(path, path.parent_path() / partName).ok()) {
    rt::Log::warn("request log {} could not be rotated", path.filename().string());
  }
}

std::string timestamp() { return rt::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(rt::Date::now()); }

}  // namespace

SVHLogFile::SVHLogFile() : filePath_(applicationDocumentsDirectory(std::nullopt)) {}

SVHLogFile::SVHLogFile(std::string_view name) : filePath_(applicationDocumentsDirectory(name)) {}

std::optional<std::filesystem::path> SVHLogFile::applicationDocumentsDirectory(std::optional<std::string_view> name) {
  std::string fileName;
  if (name) {
    fileName = std::string(*name);
  } else {
    fileName = SVCurrentUser::currentUserId().value_or("(null)");
  }
  const std::string date = rt::DateFormatter("yyyy-MM-dd").stringFromDate(rt::Date::now());
  const std::filesystem::path folder = rt::Home::shared().documents() / kLogFolderName;
  if (!rt::Files::exists(folder) && !rt::Files::createDirectories(folder).ok()) return std::nullopt;
  const std::filesystem::path path = folder / (fileName + "_" + date + "_Log.txt");
  LogState& state = LogState::shared();
  std::lock_guard<std::mutex> guard(state.mutex);
  if (!rt::Files::exists(path) && rt::Files::createFile(path, "").ok()) pruneLocked(path, state.maxFiles);
  return path;
}

void SVHLogFile::WriteLogFileString(std::string_view text) const {
  append("\n时间:" + timestamp() + "++++++内容 " + std::string(text) + "\n");
}

void SVHLogFile::WriteLogFileData(std::string_view data) const {
  const std::string text = rt::isValidUtf8(data) ? std::string(data) : "(null)";
  append("\n用户ID：时间:" + timestamp() + "++++++内容:" + text + "\n");
}

void SVHLogFile::WriteLogFileBData(std::string_view data) const { append(timestamp() + std::string(data) + "\n"); }

void SVHLogFile::setRotationLimits(std::uint64_t maxFileBytes, std::size_t maxFiles) {
  LogState& state = LogState::shared();
  std::lock_guard<std::mutex> guard(state.mutex);
  state.maxFileBytes = maxFileBytes;
  state.maxFiles = maxFiles;
}

void SVHLogFile::append(const std::string& entry) const {
  if (!filePath_) return;
  const std::string line = rt::redactSecrets(entry);
  LogState& state = LogState::shared();
  std::lock_guard<std::mutex> guard(state.mutex);
  const std::uint64_t size = rt::Files::fileSize(*filePath_).valueOr(0);
  if (size > 0 && size + line.size() > state.maxFileBytes) rotateLocked(*filePath_);
  const bool started = !rt::Files::exists(*filePath_);
  if (!rt::Files::append(*filePath_, line).ok()) return;
  if (started) pruneLocked(*filePath_, state.maxFiles);
}
