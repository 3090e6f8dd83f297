#pragma once

// Everyday operations on UTF-8 texts: case-insensitive compare and search
// (ranges in UTF-16 units), prefixes, trimming, splitting, joining, replacing
// and full Unicode case mapping. Free functions, thread-safe; invalid UTF-8
// is read as U+FFFD where characters matter.

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text/Range.h"

namespace rt {

// Options of rangeOfString, combined with "|".
struct Search {
  enum Option : unsigned {
    None = 0,
    CaseInsensitive = 1,  // by Unicode case folding, "É" finds "é"
    Backwards = 4,        // the last occurrence
    Anchored = 8,         // only at the start (with Backwards: only at the end)
  };
};

// -1, 0 or 1 as `a` sorts before, with or after `b` once both are case folded.
int caseInsensitiveCompare(std::string_view a, std::string_view b);

// The UTF-16 range of the first (or last) occurrence of `needle` in `s`;
// Range{} (NotFound) when there is none or the needle is empty.
Range rangeOfString(std::string_view s, std::string_view needle, unsigned options = Search::None);

bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);

// Removes from both ends every character found in `characters` (a UTF-8 set).
std::string trim(std::string_view s, std::string_view characters);
// Removes Unicode white space and line breaks from both ends.
std::string trimWhitespace(std::string_view s);

// The parts between the separators, empty parts kept: "a,,b" gives
// {"a", "", "b"}, "" gives {""}; an empty separator gives {s}.
std::vector<std::string> split(std::string_view s, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Every non-overlapping occurrence of `from`, left to right; an empty `from` changes nothing.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

// Full Unicode case mapping, independent of any locale ("ß" upper-cases to "SS").
std::string toLower(std::string_view s);
std::string toUpper(std::string_view s);

}  // namespace rt
