#pragma once

// Bounds for tests that wait on real threads: long enough for a loaded two-core
// machine running the sanitizer build, short enough that a hang fails the test
// rather than the whole run.

#include <chrono>

namespace testing_support {

// The most a test waits for work on another thread to arrive.
inline constexpr auto kBound = std::chrono::seconds(10);
// A short real wait during which something must NOT happen.
inline constexpr auto kBrief = std::chrono::milliseconds(20);

}  // namespace testing_support
