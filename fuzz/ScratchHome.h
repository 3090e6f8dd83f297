#pragma once

// A temporary folder for a fuzz target's whole run, made at its start: the
// application home (KELPA_HOME) of the targets that reach it, or the folder a
// target writes its input files into. Left behind on purpose: libFuzzer ends
// the process without unwinding it.

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <string>

namespace fuzz_scratch {

inline std::filesystem::path makeFolder(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

inline std::filesystem::path makeHome(const char* name) {
  auto home = makeFolder(name);
  ::setenv("KELPA_HOME", home.c_str(), 1);
  return home;
}

}  // namespace fuzz_scratch
