#pragma once

// Texts are stored as UTF-8; the client counts their lengths and ranges in
// UTF-16 code units (an emoji is 2, a Chinese character 1). These functions go
// between the two. Invalid UTF-8 counts and converts as U+FFFD per bad
// sequence; a UTF-16 range that cuts a surrogate pair gives U+FFFD for the
// half it keeps. Free functions, thread-safe.

#include <string>
#include <string_view>

#include "platform/runtime/text/Range.h"

namespace rt {

size_t utf16Length(std::string_view s);

// Whether every byte sequence of `s` is well-formed UTF-8.
bool isValidUtf8(std::string_view s);

// The UTF-16 range [location, location + length), clamped to the text.
std::string utf16Substring(std::string_view s, size_t location, size_t length);
inline std::string utf16Substring(std::string_view s, Range r) { return utf16Substring(s, r.location, r.length); }

// A UTF-16 range as a byte range of the UTF-8 text, clamped to the text; a
// boundary inside a character moves to that character's start. NotFound stays NotFound.
Range utf16RangeToUtf8(std::string_view s, Range utf16);
// A byte range of the UTF-8 text as a UTF-16 range; the inverse of the above.
Range utf8RangeToUtf16(std::string_view s, Range utf8);

std::u16string toUtf16(std::string_view s);
std::string fromUtf16(std::u16string_view s);

}  // namespace rt
