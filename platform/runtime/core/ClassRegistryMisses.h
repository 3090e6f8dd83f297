#pragma once

// The class names that rt::ClassRegistry::create() was asked for and had no
// factory for, and the names whose second registration it refused, oldest
// first (the newest 256 of each are kept). The crawler reads the first to
// name a screen that a tap asked for and nobody registered; every test
// process checks the second after each test. Thread-safe.

#include <string>
#include <vector>

namespace rt {

// Takes the names missed since the last call, emptying the record.
std::vector<std::string> takeMissedClassNames();
// Adds a name to the missed ones: a maker by name that found the name but
// could not use what it made says so here.
void noteMissedClassName(const std::string& name);
// Takes the names refused since the last call, emptying the record.
std::vector<std::string> takeRefusedRegistrations();

}  // namespace rt
