/*
 * Works on the UTF-8 bytes directly where byte equality is enough (prefixes, splitting, joining,
 * replacing), walks code points to trim, and converts to ICU's UTF-16 strings for case folding,
 * case mapping and range search. Both trims share one helper and differ only in the predicate they
 * hand it.
 */
#include "platform/runtime/text/StringOps.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "platform/runtime/text/IcuString.h"

namespace rt {
namespace {

// Removes leading and trailing characters for which `strip` holds.
template <typename Pred>
std::string trimWhere(std::string_view s, Pred strip) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t length = icuLength(s.size());
  int32_t begin = 0;
  while (begin < length) {
    // U8_NEXT moves its index past the character it reads, so a copy is advanced and `begin` takes
    // it over only when that character is stripped.
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(p, next, length, c);
    if (!strip(c)) break;
    begin = next;
  }
  int32_t end = length;
  // Stopping at `begin` keeps the two walks from crossing: a text made only of stripped characters
  // ends with begin == end and gives "".
  while (end > begin) {
    int32_t prev = end;
    UChar32 c;
    U8_PREV(p, begin, prev, c);
    if (!strip(c)) break;
    end = prev;
  }
  return std::string(s.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

}  // namespace

int caseInsensitiveCompare(std::string_view a, std::string_view b) {
  int8_t r = toIcu(a).caseCompare(toIcu(b), U_FOLD_CASE_DEFAULT);
  return (r > 0) - (r < 0);
}

Range rangeOfString(std::string_view s, std::string_view needle, unsigned options) {
  if (needle.empty()) return Range{};
  icu::UnicodeString hay = toIcu(s);
  icu::UnicodeString pin = toIcu(needle);
  int32_t n = hay.length();
  int32_t m = pin.length();
  if (m > n) return Range{};

  const bool backwards = options & Search::Backwards;
  const bool folded = options & Search::CaseInsensitive;
  // Bounds of the candidate starts. For "ab" in "abcab", n is 5 and m is 2, so last is 3: a
  // forward search answers location 0, a backward one 3. Anchored narrows the bounds to a single
  // start.
  int32_t first = 0, last = n - m;
  if (options & Search::Anchored) {
    if (backwards) first = last;
    else last = first;
  }
  auto matchesAt = [&](int32_t i) {
    return folded ? hay.caseCompare(i, m, pin, U_FOLD_CASE_DEFAULT) == 0 : hay.compare(i, m, pin) == 0;
  };
  for (int32_t k = 0; k <= last - first; ++k) {
    int32_t i = backwards ? last - k : first + k;
    if (matchesAt(i)) return Range{static_cast<size_t>(i), static_cast<size_t>(m)};
  }
  return Range{};
}

bool hasPrefix(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

bool hasSuffix(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

std::string trim(std::string_view s, std::string_view characters) {
  std::u32string set;
  const auto* p = reinterpret_cast<const uint8_t*>(characters.data());
  int32_t length = icuLength(characters.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(p, i, length, c);
    // A malformed sequence enters the set as U+FFFD, and the predicate below maps the text's own
    // the same way, so the two match each other.
    set.push_back(static_cast<char32_t>(c < 0 ? 0xFFFD : c));
  }
  return trimWhere(s, [&](UChar32 c) {
    return set.find(static_cast<char32_t>(c < 0 ? 0xFFFD : c)) != std::u32string::npos;
  });
}

std::string trimWhitespace(std::string_view s) {
  // A malformed sequence reads as a negative c, which counts as no white space and ends the
  // trimming there.
  return trimWhere(s, [](UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); });
}

std::vector<std::string> split(std::string_view s, std::string_view separator) {
  std::vector<std::string> parts;
  if (separator.empty()) {
    parts.emplace_back(s);
    return parts;
  }
  size_t start = 0;
  for (size_t at; (at = s.find(separator, start)) != std::string_view::npos; start = at + separator.size()) {
    parts.emplace_back(s.substr(start, at - start));
  }
  // The rest is added even when empty, so a text ending in a separator gives a last part "".
  parts.emplace_back(s.substr(start));
  return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  size_t start = 0;
  for (size_t at; (at = s.find(from, start)) != std::string_view::npos; start = at + from.size()) {
    out.append(s.substr(start, at - start));
    // The replacement goes straight to the output and is not searched again, so replacing "a" by
    // "aa" ends.
    out.append(to);
  }
  out.append(s.substr(start));
  return out;
}

std::string toLower(std::string_view s) { return fromIcu(toIcu(s).toLower(icu::Locale::getRoot())); }

std::string toUpper(std::string_view s) { return fromIcu(toIcu(s).toUpper(icu::Locale::getRoot())); }

}  // namespace rt
