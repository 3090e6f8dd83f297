#pragma once

// NSStringEnumrateCharater: walks a UTF-8 text one UTF-16 unit at a time,
// first to last; the block may set its stop flag to end the walk. Nothing is
// called for an empty text. Thread-safe.

#include <functional>
#include <string>

class NSStringEnumrateCharater {
 public:
  using Block = std::function<void(char16_t unit, bool& stop)>;
  static void enumerateCharaterUsingBlock(const std::string& text, const Block& block);
};
