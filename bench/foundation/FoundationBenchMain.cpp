// Runs the foundation benchmarks in a fresh temporary application home.

#include "bench/support/BenchMain.h"

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] { bench::freshHome("foundation"); });
}
