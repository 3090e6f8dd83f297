#pragma once

// Every test runs in a fresh application home: a new temporary folder given to
// the program through KELPA_HOME, with every singleton reset before and after.

#include <filesystem>

namespace testing_support {

// The home folder of the running test.
const std::filesystem::path& currentTestHome();

}  // namespace testing_support
