/*
 * Escapes through a lookup table built from the caller's set, and decodes in one pass that gives
 * up at the first malformed escape. Decoded bytes are checked as UTF-8 only once all are joined,
 * because one character may span several escapes.
 */
#include "platform/runtime/text/PercentEscape.h"

#include <array>

#include "platform/runtime/text/Utf16.h"

namespace rt {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string percentEscape(std::string_view s, std::string_view allowed) {
  std::array<bool, 128> keep{};
  for (char c : allowed) {
    auto u = static_cast<unsigned char>(c);
    if (u < 128) keep[u] = true;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u < 128 && keep[u]) {
      out += c;
    } else {
      out += '%';
      // High nibble first: "é", the bytes C3 A9, becomes "%C3%A9".
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    }
  }
  return out;
}

std::optional<std::string> percentUnescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must exist: in "a%4" i is 1 and i + 2 equals the size 3, so nothing is returned.
    if (i + 2 >= s.size()) return std::nullopt;
    int hi = hexDigit(s[i + 1]);
    int lo = hexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

}  // namespace rt
