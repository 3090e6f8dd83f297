#pragma once

// Every test runs in a fresh application home: a new temporary folder given to
// the program through KELPA_HOME, with every singleton reset before and after,
// and with the device time zone set to kTestTimeZone, whatever the machine's
// (so that time texts are the same on every machine).

#include <filesystem>

namespace testing_support {

inline constexpr const char* kTestTimeZone = "Asia/Shanghai";

// The home folder of the running test.
const std::filesystem::path& currentTestHome();

}  // namespace testing_support
