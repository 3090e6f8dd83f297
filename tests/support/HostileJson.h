#pragma once

// JSON texts built to overflow a reader that takes a tree of any depth: the
// parser keeps its levels on the heap, but a copy, comparison or write of the
// tree recurses once per level, wherever the tree goes after the read.

#include <cstddef>
#include <string>

namespace testing_support {

inline constexpr std::size_t kDeepJsonLevels = 200000;

// Arrays each holding only the next one, `levels` deep: "[[[...]]]", two bytes
// a level (400 KB at the default).
inline std::string deepJsonArray(std::size_t levels = kDeepJsonLevels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

// A reply in the API's envelope whose "data" object holds the deep array under
// "nested", so that readers of a "data" object and of a "data" list both take it.
inline std::string deepJsonReply(std::size_t levels = kDeepJsonLevels) {
  return R"({"ret":0,"errcode":0,"msg":"","data":{"nested":)" + deepJsonArray(levels) + "}}";
}

}  // namespace testing_support
