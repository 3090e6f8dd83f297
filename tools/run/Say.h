#pragma once

// One line of the run command's report, printed at once (the conductor reads
// its children's lines as they come). Lines come from several threads (the
// link state is announced on the IM stream's queue), so each is written whole
// under one lock, never interleaved with another.

#include <iostream>
#include <mutex>
#include <string>

namespace run {

inline void say(const std::string& line) {
  static std::mutex mutex;
  std::string whole = line;
  whole += '\n';
  std::lock_guard lock(mutex);
  std::cout.write(whole.data(), static_cast<std::streamsize>(whole.size()));
  std::cout.flush();
}

// Says that a step failed; answers the exit code of a failed run.
inline int fail(const std::string& step) {
  say("failed: " + step);
  return 1;
}

}  // namespace run
