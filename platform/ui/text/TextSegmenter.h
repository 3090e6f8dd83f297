#pragma once

// TextSegmenter: splits UTF-8 text into grapheme clusters with their byte and
// UTF-16 ranges, their kind (space, line break) and the line break
// opportunities before each (ICU character and line break iterators). Invalid UTF-8 bytes become U+FFFD clusters covering the bad bytes. Stateless;
// any thread (break iterators are cached per thread).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct TextCluster {
  std::size_t byteStart = 0, byteEnd = 0;
  std::size_t u16Start = 0, u16End = 0;
  bool isSpace = false;      // white space that hangs at a line end
  bool isNewline = false;    // ends a line
  bool breakBefore = false;  // a word-wrap opportunity lies before this cluster
};

struct SegmentedText {
  std::u16string utf16;
  std::vector<TextCluster> clusters;
};

class TextSegmenter {
 public:
  static SegmentedText segment(std::string_view utf8);
  // UTF-16 form of UTF-8 text (invalid bytes as U+FFFD).
  static std::u16string toUtf16(std::string_view utf8);
  static std::string toUtf8(std::u16string_view utf16);
};

}  // namespace ui
