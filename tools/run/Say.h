#pragma once

// One line of the run command's report, printed at once (the conductor reads
// its children's lines as they come).

#include <iostream>
#include <string>

namespace run {

inline void say(const std::string& line) { std::cout << line << std::endl; }

}  // namespace run
