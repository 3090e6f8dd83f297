#pragma once

// The class names that rt::ClassRegistry::create() was asked for and had no
// factory for, oldest first (the newest 256 are kept). The crawler reads them
// to name a screen that a tap asked for and nobody registered. Thread-safe.

#include <string>
#include <vector>

namespace rt {

// Takes the names missed since the last call, emptying the record.
std::vector<std::string> takeMissedClassNames();

}  // namespace rt
