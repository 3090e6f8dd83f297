#pragma once

// EmoticonTable: the 60 emoticon codes that travel inside ordinary text ("/微笑"
// ... "/干杯", a slash and a short name) and their images "f000.png" to
// "f059.png", in one table that the emoticon panel, the rich text runs and
// every text field's delete key read. No code is the beginning of another.
//
// codePattern() is the 60 codes joined by "|", matched case-insensitively
// (so "/ok" is found although only "/OK" has an image: lookups by code are
// exact). deleteBackward() is the delete key of every owner of the panel:
// it works at the end of the text, never at the caret, and removes a
// trailing code as a whole, otherwise the last character (a whole code
// point: an emoji's surrogate pair is never split).
//
// Static and immutable; thread-safe.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text/Regex.h"

class EmoticonTable {
 public:
  static constexpr std::size_t kCount = 60;

  static const std::vector<std::string>& codes();
  static const std::vector<std::string>& imageNames();
  // "f" and the index in three digits, ".png"; "" outside the table.
  static std::string imageNameAtIndex(std::size_t index);
  // The index of exactly this code, or nothing.
  static std::optional<std::size_t> indexOfCode(std::string_view code);
  // The image of exactly this code, or "".
  static std::string imageNameForCode(std::string_view code);

  static const std::string& codePattern();
  // The compiled pattern, case-insensitive.
  static const rt::Regex& codeRegex();

  // The text after one press of the delete key.
  static std::string deleteBackward(std::string_view text);
};
