#pragma once

// The seed corpus of a fuzz target (fuzz/corpus/<name>/), for the tests of the
// ordinary build that replay it: every input, with its file name, in name order.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fuzz_corpus {

// The tests name the checkout in KELPA_SOURCE_DIR (ctest sets it); without it
// fuzz/corpus/<name> is looked up from the working folder upward. __FILE__ is
// relative to the checkout (the build maps the folder away so that a compiler
// cache serves clones elsewhere), so it cannot say where the checkout is.
inline std::filesystem::path folder(const std::string& name) {
  const auto relative = std::filesystem::path("fuzz") / "corpus" / name;
  if (const char* source = std::getenv("KELPA_SOURCE_DIR"); source && *source) return source / relative;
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
