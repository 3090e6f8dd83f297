#pragma once

// The module's screens make room for the status bar on system version 7 and
// later: 20 points there, 0 before (20 x (major version / 7)).

#include <cstdlib>

#include "platform/device/Application.h"

inline double englishStatusShift() {
  const int major = std::atoi(device::Application::shared().systemVersion().c_str());
  return 20.0 * (major / 7);
}
