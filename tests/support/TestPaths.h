#pragma once

// Paths that tests take from their environment (ctest sets them), not from
// compile definitions, so the compiled tests do not depend on the checkout's
// folder and a compiler cache serves a clone elsewhere.

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testing_support {

inline std::string pathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set (ctest sets it)");
  return value;
}

// The checkout's folder, for tests that read the tree's own sources and tables.
inline std::string sourceDir() { return pathFromEnvironment("KELPA_SOURCE_DIR"); }

}  // namespace testing_support
