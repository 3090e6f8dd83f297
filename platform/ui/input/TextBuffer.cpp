/*
 * Stores UTF-8 text but counts its length and selection in UTF-16 units, so each change of the
 * text recomputes length_ and puts the caret anew. Ranges from outside pass through clamp() before
 * use.
 */
#include "platform/ui/input/TextBuffer.h"

#include <algorithm>

#include "platform/runtime/text/Utf16.h"
#include "platform/ui/text/TextSegmenter.h"

namespace ui {

void TextBuffer::setText(std::string_view text) {
  text_ = std::string(text);
  length_ = rt::utf16Length(text_);
  selection_ = {length_, 0};
}

rt::Range TextBuffer::clamp(rt::Range range) const {
  // A range that was not found becomes the caret at the end, so replacing it appends.
  if (!range.found()) return {length_, 0};
  std::size_t location = std::min(range.location, length_);
  // In a text of 5 units, {3, 10} becomes {3, 2}.
  return {location, std::min(range.length, length_ - location)};
}

void TextBuffer::setSelectedRange(rt::Range range) { selection_ = clamp(range); }

rt::Range TextBuffer::rangeForDeleteBackward() const {
  if (selection_.length > 0) return selection_;
  if (selection_.location == 0) return {};
  auto segmented = TextSegmenter::segment(text_);
  for (auto it = segmented.clusters.rbegin(); it != segmented.clusters.rend(); ++it) {
    // The last cluster that starts before the caret: a two-unit emoji just before it goes whole.
    // With the caret inside a cluster, only the units before the caret go.
    if (it->u16Start < selection_.location) return {it->u16Start, selection_.location - it->u16Start};
  }
  return {};
}

void TextBuffer::replace(rt::Range range, std::string_view replacement) {
  rt::Range r = clamp(range);
  // Converted while text_ is still the old text, since the byte offsets belong to it.
  rt::Range bytes = rt::utf16RangeToUtf8(text_, r);
  text_.replace(bytes.location, bytes.length, replacement);
  length_ = rt::utf16Length(text_);
  selection_ = {std::min(length_, r.location + rt::utf16Length(replacement)), 0};
}

std::vector<std::string> TextBuffer::keystrokes(std::string_view text) {
  std::vector<std::string> out;
  for (const auto& c : TextSegmenter::segment(text).clusters)
    out.emplace_back(text.substr(c.byteStart, c.byteEnd - c.byteStart));
  return out;
}

}  // namespace ui
