#pragma once

// The seed corpus of a fuzz target (fuzz/corpus/<name>/), for the tests of the
// ordinary build that replay it: every input, with its file name, in name order.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fuzz_corpus {

// __FILE__ may be relative to the build folder the compiler ran in (ccache
// rewrites paths so); then fuzz/corpus/<name> is looked up from the working
// folder upward.
inline std::filesystem::path folder(const std::string& name) {
  const auto here = std::filesystem::path(__FILE__).parent_path() / "corpus" / name;
  if (here.is_absolute()) return here;
  const auto relative = std::filesystem::path("fuzz") / "corpus" / name;
  std::error_code ec;
  auto base = std::filesystem::current_path(ec);
  for (int up = 0; up < 8 && !base.empty(); ++up, base = base.parent_path()) {
    if (std::filesystem::is_directory(base / relative, ec)) return base / relative;
  }
  return relative;
}

inline std::vector<std::pair<std::string, std::string>> inputs(const std::string& name) {
  const auto folder = fuzz_corpus::folder(name);
  std::vector<std::pair<std::string, std::string>> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::ifstream file(entry.path(), std::ios::binary);
    found.emplace_back(entry.path().filename().string(),
                       std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace fuzz_corpus
