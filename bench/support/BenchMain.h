#pragma once

// The start and end every benchmark program shares: a fresh application
// home in the temporary folder, what the set-up keeps until the program's
// end, and the main() that runs the benchmarks between the two and ends the
// program in order before main() returns: what the set-up kept (latest
// first: sessions logged out, stand-ins stopped), then the client's work
// (rt::Shutdown: the main queue settled, every singleton reset, the exit
// gate closed), then the folders the program made. Nothing of the client is
// left for the exit handlers, which run while the libraries it uses (OpenSSL,
// SQLite) clean up. Header-only; main thread.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/TempFolders.h"
#include "platform/runtime/dispatch/Shutdown.h"

namespace bench {

// KELPA_HOME set to a new folder named after the program in the system's
// temporary folder (TMPDIR, else /tmp); it goes when the program ends.
inline std::filesystem::path freshHome(const std::string& name) {
  const auto home = TempFolders::make(name);
  setenv("KELPA_HOME", home.c_str(), 1);
  return home;
}

// What runs at the program's end, in the order it was given.
inline std::vector<std::function<void()>>& endsOfProgram() {
  static std::vector<std::function<void()>> ends;
  return ends;
}

// Runs `end` at the program's end (endProgram()), before the client's work
// ends: what a global of the program holds (a window, a store) is let go there.
inline void atEnd(std::function<void()> end) { endsOfProgram().push_back(std::move(end)); }

// A T made now and ended by endProgram(); for a set-up reached through a
// function: `static Setup& s = bench::keepUntilEnd<Setup>();`, not used after
// the end. A plain static would be destroyed among the exit handlers instead.
template <typename T, typename... Args>
T& keepUntilEnd(Args&&... args) {
  auto kept = std::make_shared<T>(std::forward<Args>(args)...);
  T& made = *kept;
  atEnd([kept]() mutable { kept.reset(); });
  return made;
}

// The program's end, in order (see above); answers `status`.
inline int endProgram(int status) {
  auto& ends = endsOfProgram();
  while (!ends.empty()) {
    auto end = std::move(ends.back());
    ends.pop_back();
    end();
  }
  const int code = rt::Shutdown::beforeExit(status);
  TempFolders::removeAll();
  return code;
}

// The body of main(): the program's set-up once, then its benchmarks, then
// its end.
template <typename SetUp>
int runBenchmarks(int argc, char** argv, SetUp setUp) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return endProgram(1);
  setUp();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return endProgram(0);
}

inline int runBenchmarks(int argc, char** argv) {
  return runBenchmarks(argc, argv, [] {});
}

}  // namespace bench
