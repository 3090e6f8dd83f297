#pragma once

// The module's screens make room for the status bar on system version 7 and
// later: 20 points there, 0 before (on every later version too, not a
// multiple of 20 per seven versions).

#include <cstdlib>

#include "platform/device/Application.h"

inline double englishStatusShift() {
  const int major = std::atoi(device::Application::shared().systemVersion().c_str());
  return major >= 7 ? 20.0 : 0.0;
}
