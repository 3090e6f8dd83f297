#pragma once

// Between our UTF-8 texts and ICU's UTF-16 strings, for the code of this
// library that calls ICU. Invalid UTF-8 becomes U+FFFD; lone surrogates
// become U+FFFD on the way back.

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace rt {

inline int32_t icuLength(size_t n) {
  return static_cast<int32_t>(std::min<size_t>(n, std::numeric_limits<int32_t>::max()));
}

inline icu::UnicodeString toIcu(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), icuLength(s.size())));
}

inline std::string fromIcu(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace rt
