/*
 * Counts sessions from the background and foreground times its caller passes in. A negative
 * backgroundSince_ means no background stay is open, so a stay is counted once at most.
 */
#include "platform/device/UsageStatistics.h"

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace device {

UsageStatistics& UsageStatistics::defaultInstance() {
  struct Holder {
    UsageStatistics statistics;
    rt::ResetHook hook{[this] { statistics = UsageStatistics(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.statistics;
}

void UsageStatistics::startWithAppId(const std::string& appId) {
  if (isStarted() || appId.empty()) return;
  appId_ = appId;
  sessions_ = 1;
}

void UsageStatistics::applicationDidEnterBackground(double now) {
  if (isStarted()) backgroundSince_ = now;
}

void UsageStatistics::applicationWillEnterForeground(double now) {
  if (!isStarted() || backgroundSince_ < 0) return;
  // Strictly more: at 30 seconds, a stay from 100 to 130 adds nothing.
  if (now - backgroundSince_ > settings_.sessionResumeInterval) ++sessions_;
  backgroundSince_ = -1;
}

}  // namespace device
