#include "platform/runtime/text/Utf16.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "platform/runtime/text/IcuString.h"

namespace rt {
namespace {

// Walks the characters of a UTF-8 text, calling visit(byteStart, byteEnd,
// unitsBefore, width) with the character's UTF-16 width (a bad sequence is one
// U+FFFD) until visit answers false. Answers the UTF-16 units walked.
template <typename Visit>
size_t walkUtf8(std::string_view s, Visit visit) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t length = icuLength(s.size());
  int32_t i = 0;
  size_t units = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(p, i, length, c);
    size_t width = (c >= 0) ? U16_LENGTH(c) : 1;
    if (!visit(static_cast<size_t>(start), static_cast<size_t>(i), units, width)) break;
    units += width;
  }
  return units;
}

// Byte offset of the character that holds UTF-16 unit `unit` (the text's end when past it).
size_t byteOffsetOfUnit(std::string_view s, size_t unit) {
  size_t offset = s.size();
  walkUtf8(s, [&](size_t start, size_t, size_t before, size_t width) {
    if (before + width <= unit) return true;
    offset = start;
    return false;
  });
  return offset;
}

// UTF-16 units before byte offset `byte`; an offset inside a character counts up to its start.
size_t unitsBeforeByte(std::string_view s, size_t byte) {
  return walkUtf8(s, [&](size_t, size_t end, size_t, size_t) { return end <= byte; });
}

size_t saturatedEnd(Range r) { return r.length > Range::NotFound - r.location ? Range::NotFound : r.end(); }

}  // namespace

size_t utf16Length(std::string_view s) {
  return walkUtf8(s, [](size_t, size_t, size_t, size_t) { return true; });
}

bool isValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t length = icuLength(s.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(p, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::string utf16Substring(std::string_view s, size_t location, size_t length) {
  icu::UnicodeString text = toIcu(s);
  if (location >= static_cast<size_t>(text.length())) return "";
  return fromIcu(text.tempSubString(icuLength(location), icuLength(length)));
}

Range utf16RangeToUtf8(std::string_view s, Range utf16) {
  if (!utf16.found()) return utf16;
  size_t begin = byteOffsetOfUnit(s, utf16.location);
  size_t end = std::max(begin, byteOffsetOfUnit(s, saturatedEnd(utf16)));
  return Range{begin, end - begin};
}

Range utf8RangeToUtf16(std::string_view s, Range utf8) {
  if (!utf8.found()) return utf8;
  size_t begin = unitsBeforeByte(s, utf8.location);
  size_t end = std::max(begin, unitsBeforeByte(s, saturatedEnd(utf8)));
  return Range{begin, end - begin};
}

std::u16string toUtf16(std::string_view s) {
  icu::UnicodeString text = toIcu(s);
  return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

std::string fromUtf16(std::u16string_view s) {
  return fromIcu(icu::UnicodeString(false, s.data(), icuLength(s.size())));  // read-only alias
}

}  // namespace rt
