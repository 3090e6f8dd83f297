#pragma once

// KeyboardInput: the keyboard's side of an editable text (text fields and
// text views): typing one character at a time, pasting, deleting backwards,
// each through the owner's edit step, which asks its delegate and applies the
// change. It holds the owner's text buffer. A mixin of the text classes; main
// thread only. The drivers take the focus first and answer false when they
// could not.

#include <string>

#include "platform/runtime/text/Range.h"
#include "platform/ui/input/TextBuffer.h"

namespace ui {

class KeyboardInput {
 public:
  virtual ~KeyboardInput() = default;

  // One edit per character; stops when the focus goes meanwhile.
  bool typeText(const std::string& text);
  // The whole text as one edit.
  bool pasteText(const std::string& text);
  // The selection, or the character before the caret.
  bool deleteBackward();

 protected:
  // Becomes first responder if it is not; false when refused.
  virtual bool takeFocus() = 0;
  virtual bool hasFocus() const = 0;
  // Asks, applies and reports one edit; false when refused.
  virtual bool applyEdit(rt::Range range, const std::string& replacement) = 0;

  TextBuffer buffer_;
};

}  // namespace ui
