#pragma once

// The earliest deadline among the scheduled timers (rt::Clock time), or
// nothing when none is scheduled: what a wait for work coming due soon waits
// for. Thread-safe.

#include <optional>

#include "platform/runtime/dispatch/Clock.h"

namespace rt {

std::optional<Clock::TimePoint> nextTimerDeadline();

}  // namespace rt
