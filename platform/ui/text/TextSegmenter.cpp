#include "platform/ui/text/TextSegmenter.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>

namespace ui {

namespace {

enum class Kind { Character, Line };

// ICU break iterators are costly to make; one of each per thread.
icu::BreakIterator* iterator(Kind kind) {
  thread_local std::unique_ptr<icu::BreakIterator> character;
  thread_local std::unique_ptr<icu::BreakIterator> line;
  auto& slot = kind == Kind::Character ? character : line;
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    slot.reset(kind == Kind::Character
                   ? icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status)
                   : icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) slot.reset();
  }
  return slot.get();
}

// A code point that joins no neighbour into a cluster: with only such code
// points, every code point is its own cluster (a CR before an LF aside), so the
// character iterator has nothing to find.
bool standsAlone(UChar32 c) {
  if (c < 0x80) return true;  // ASCII letters, digits, marks of punctuation, controls
  switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_OTHER:
    case U_GCB_CONTROL:
    case U_GCB_CR:
    case U_GCB_LF:
      return true;
    default:
      return false;
  }
}

bool isNewlineChar(UChar32 c) {
  return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029 || c == 0x0B || c == 0x0C ||
         c == 0x85;
}

}  // namespace

std::u16string TextSegmenter::toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) c = 0xFFFD;
    if (U16_LENGTH(c) == 1) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
  }
  return out;
}

std::string TextSegmenter::toUtf8(std::u16string_view utf16) {
  std::string out;
  icu::UnicodeString(false, reinterpret_cast<const UChar*>(utf16.data()),
                     static_cast<int32_t>(utf16.size()))
      .toUTF8String(out);
  return out;
}

SegmentedText TextSegmenter::segment(std::string_view utf8) {
  SegmentedText result;
  // byteAt[k]: UTF-8 offset of UTF-16 unit k (and one past the end).
  std::vector<std::size_t> byteAt;
  byteAt.reserve(utf8.size() + 1);
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  bool alone = true;
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) c = 0xFFFD;
    alone = alone && standsAlone(c);
    for (int k = 0; k < U16_LENGTH(c); ++k) byteAt.push_back(static_cast<std::size_t>(start));
    if (U16_LENGTH(c) == 1) {
      result.utf16.push_back(static_cast<char16_t>(c));
    } else {
      result.utf16.push_back(static_cast<char16_t>(U16_LEAD(c)));
      result.utf16.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
  }
  byteAt.push_back(utf8.size());
  if (result.utf16.empty()) return result;

  const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(result.utf16.data()),
                                static_cast<int32_t>(result.utf16.size()));
  icu::BreakIterator* chars = alone ? nullptr : iterator(Kind::Character);
  // Line break opportunities, walked once in order: asking the iterator about
  // each cluster's start costs a search per cluster.
  std::vector<bool> lineBoundary;
  if (icu::BreakIterator* lines = iterator(Kind::Line)) {
    lineBoundary.assign(result.utf16.size() + 1, false);
    lines->setText(text);
    for (int32_t at = lines->first(); at != icu::BreakIterator::DONE; at = lines->next())
      lineBoundary[static_cast<std::size_t>(at)] = true;
  }
  auto addCluster = [&](std::size_t from, std::size_t to) {
    TextCluster cl;
    cl.u16Start = from;
    cl.u16End = to;
    cl.byteStart = byteAt[from];
    cl.byteEnd = byteAt[to];
    const std::u16string_view units(result.utf16.data() + from, to - from);
    UChar32 first;
    std::size_t k = 0;
    U16_NEXT(units.data(), k, units.size(), first);
    cl.isNewline = isNewlineChar(first);
    cl.isSpace = !cl.isNewline && (first == '\t' || u_charType(first) == U_SPACE_SEPARATOR) &&
                 first != 0x3000 && first != 0xA0;
    cl.breakBefore = lineBoundary.empty() || lineBoundary[from];
    result.clusters.push_back(cl);
  };
  result.clusters.reserve(result.utf16.size());
  if (chars) {
    chars->setText(text);
    int32_t from = chars->first();
    for (int32_t to = chars->next(); to != icu::BreakIterator::DONE; to = chars->next()) {
      addCluster(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
      from = to;
    }
  } else {
    // One cluster per code point (a CR with the LF after it), which is also
    // the fallback when no character iterator could be made.
    const std::u16string& units = result.utf16;
    for (std::size_t k = 0; k < units.size();) {
      std::size_t next = k;
      U16_FWD_1(units.data(), next, units.size());
      if (alone && units[k] == u'\r' && next < units.size() && units[next] == u'\n') ++next;
      addCluster(k, next);
      k = next;
    }
  }
  return result;
}

}  // namespace ui
