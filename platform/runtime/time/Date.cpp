/*
 * Converts a system_clock time point into Date's floating-point seconds, keeping the part below
 * one second.
 */
#include "platform/runtime/time/Date.h"

#include "platform/runtime/dispatch/Clock.h"

namespace rt {

Date Date::now() { return fromTimePoint(Clock::shared().wallNow()); }

Date Date::fromTimePoint(std::chrono::system_clock::time_point t) {
  return Date(std::chrono::duration<double>(t.time_since_epoch()).count());
}

}  // namespace rt
