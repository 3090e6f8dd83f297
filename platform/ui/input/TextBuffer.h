#pragma once

// TextBuffer: the text and selection of an editable text (text field, text
// view), with ranges in UTF-16 code units as the delegates see them. It does
// the editing arithmetic only; asking delegates and sending events is its
// owner's job. A plain value owned by its text control; main thread only.
// Ranges beyond the text are clamped to it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text/Range.h"

namespace ui {

class TextBuffer {
 public:
  const std::string& text() const { return text_; }
  // Replaces everything; the caret goes to the end.
  void setText(std::string_view text);
  std::size_t length() const { return length_; }

  rt::Range selectedRange() const { return selection_; }
  void setSelectedRange(rt::Range range);
  // Where typed text goes: the selection (empty at the caret).
  rt::Range insertionRange() const { return selection_; }
  // What a backward delete removes: the selection, else the character before
  // the caret (a whole emoji or combined character); NotFound at the start.
  rt::Range rangeForDeleteBackward() const;
  // Replaces `range` (clamped) and puts the caret after the new text.
  void replace(rt::Range range, std::string_view replacement);

  // Typed text as a keyboard sends it: one character (grapheme) at a time.
  static std::vector<std::string> keystrokes(std::string_view text);

 private:
  rt::Range clamp(rt::Range range) const;

  std::string text_;
  std::size_t length_ = 0;
  rt::Range selection_{0, 0};
};

}  // namespace ui
