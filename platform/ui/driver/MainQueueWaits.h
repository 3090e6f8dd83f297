#pragma once

// How the screen driver waits on the application: running the main queue
// until it goes quiet, and until no timer is due soon. Main thread only.

#include <chrono>

namespace ui {

// Runs the main queue until 50 ms of real time bring no work (replies from
// loopback arrive within that) or the deadline passes; true when it went quiet.
bool runUntilQuiet(std::chrono::steady_clock::time_point deadline);

// Runs the main queue until it is quiet and no timer is due within 0.5 s of
// the call, waiting for the timers due sooner (on the manual clock none: its
// test moves it); false when the queue was still busy at `until`.
bool runUntilIdle(std::chrono::steady_clock::time_point until);

}  // namespace ui
