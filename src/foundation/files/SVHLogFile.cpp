/*
 * Builds the path of a day's log file and shapes the text of each entry before it goes to the
 * shared LogFileWriter. The path is worked out once, in the constructor, so an object kept past
 * midnight or past a change of user goes on using its first file. Each write method formats its
 * entry and hands it to append, which redacts it and passes it on. The process-wide clock helper
 * supplies both the day in the file name and the time in the entries.
 */
#include "foundation/files/SVHLogFile.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "foundation/files/LogFileWriter.h"
#include "foundation/files/PrivateFiles.h"
#include "foundation/files/SafePathName.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/time/TimeZone.h"

namespace {

// The day and the time of the moment as the log writes them, formatted once
// per second and time zone by formatters that are kept.
class LogClockText {
 public:
  static LogClockText& shared() { return rt::untilExit<LogClockText>(); }
  // "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" of now.
  std::pair<std::string, std::string> now() {
    const rt::Date date = rt::Date::now();
    const double second = std::floor(date.timeIntervalSince1970());
    const rt::TimeZone zone = rt::TimeZone::defaultTimeZone();
    std::lock_guard<std::mutex> guard(mutex_);
    // Two calls at 12.3 s and 12.9 s both floor to 12 and share one pair of texts. A changed time
    // zone forces new texts even within the same second, because both the day and the hour may
    // differ.
    if (second != second_ || zone.identifier() != zoneId_) {
      if (zone.identifier() != zoneId_) {
        day_.setTimeZone(zone);
        stamp_.setTimeZone(zone);
        zoneId_ = zone.identifier();
      }
      second_ = second;
      dayText_ = day_.stringFromDate(date);
      stampText_ = stamp_.stringFromDate(date);
    }
    // The pair is copied while the lock is still held, so a caller never sees a day from one
    // moment with a time from another.
    return {dayText_, stampText_};
  }

 private:
  std::mutex mutex_;  // guards everything below
  rt::DateFormatter day_{"yyyy-MM-dd"};
  rt::DateFormatter stamp_{"yyyy-MM-dd HH:mm:ss"};
  std::string zoneId_;
  double second_ = -1;
  std::string dayText_;
  std::string stampText_;
};

std::string timestamp() { return LogClockText::shared().now().second; }

}  // namespace

SVHLogFile::SVHLogFile() : filePath_(applicationDocumentsDirectory(std::nullopt)) {}

SVHLogFile::SVHLogFile(std::string_view name) : filePath_(applicationDocumentsDirectory(name)) {}

std::optional<std::filesystem::path> SVHLogFile::applicationDocumentsDirectory(std::optional<std::string_view> name) {
  std::string fileName;
  if (name) {
    fileName = std::string(*name);
  } else {
    fileName = CurrentUser::currentUserId().value_or("(null)");
  }
  // The name becomes part of a file name, so one that is not a safe single path segment yields no
  // path, and append then drops every entry.
  if (!SafePathName::isSafeSegment(fileName)) return std::nullopt;
  const std::string date = LogClockText::shared().now().first;
  const std::filesystem::path folder = rt::Home::shared().documents() / kLogFolderName;
  const std::filesystem::path path = folder / (fileName + "_" + date + "_Log.txt");
  // The writer is tried first, and the folder is made only when that fails. The second try then
  // covers a first run or a folder deleted meanwhile.
  if (LogFileWriter::shared().prepare(path)) return path;
  if (!PrivateFiles::makeFolder(folder)) return std::nullopt;
  if (LogFileWriter::shared().prepare(path)) return path;
  return std::nullopt;
}

void SVHLogFile::WriteLogFileString(std::string_view text) const {
  append("\n时间:" + timestamp() + "++++++内容 " + std::string(text) + "\n");
}

void SVHLogFile::WriteLogFileData(std::string_view data) const {
  // Bytes that are not valid UTF-8 are replaced as a whole, which keeps the log file readable as
  // text.
  const std::string text = rt::isValidUtf8(data) ? std::string(data) : "(null)";
  append("\n用户ID：时间:" + timestamp() + "++++++内容:" + text + "\n");
}

void SVHLogFile::WriteLogFileBData(std::string_view data) const { append(timestamp() + std::string(data) + "\n"); }

void SVHLogFile::setRotationLimits(std::uint64_t maxFileBytes, std::size_t maxFiles) {
  LogFileWriter::shared().setRotationLimits(maxFileBytes, maxFiles);
}

void SVHLogFile::flush() { LogFileWriter::shared().flush(); }

void SVHLogFile::append(const std::string& entry) const {
  if (!filePath_) return;
  LogFileWriter::shared().append(*filePath_, rt::redactSecrets(entry));
}
