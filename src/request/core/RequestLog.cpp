/*
 * Writes log entries through one shared slot that caches the log object with the user and whole
 * second it was made for. write() compares both under the mutex, rebuilds on a mismatch, and does
 * the writing after unlocking.
 */
#include "request/core/RequestLog.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/files/SVHLogFile.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/time/Date.h"

namespace {

struct KeptLog {
  std::mutex mutex;  // guards everything below
  std::shared_ptr<const SVHLogFile> log;
  std::optional<std::string> user;
  std::int64_t second = std::numeric_limits<std::int64_t>::min();
  // A reset may bring another home folder: the log is found again.
  rt::ResetHook resetHook{[] {
    auto& kept = shared();
    std::lock_guard<std::mutex> guard(kept.mutex);
    // A null log alone forces a rebuild, so the old user and second may stay.
    kept.log.reset();
  }};

  static KeptLog& shared() { return rt::untilExit<KeptLog>(); }
};

}  // namespace

void RequestLog::write(std::string_view text) {
  std::optional<std::string> user = CurrentUser::currentUserId();
  const auto second = static_cast<std::int64_t>(std::floor(rt::Date::now().timeIntervalSince1970()));
  auto& kept = KeptLog::shared();
  kept.resetHook.arm();
  std::shared_ptr<const SVHLogFile> log;
  {
    std::lock_guard<std::mutex> guard(kept.mutex);
    if (!kept.log || kept.user != user || kept.second != second) {
      kept.log = std::make_shared<const SVHLogFile>(user ? std::string_view(*user) : std::string_view("(null)"));
      kept.user = std::move(user);
      kept.second = second;
    }
    // This copy keeps the log alive if a reset or another thread replaces the cached one during
    // the write.
    log = kept.log;
  }
  log->WriteLogFileString(text);
}
