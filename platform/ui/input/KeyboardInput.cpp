/*
 * Turns typing, pasting and deleting into edits at the buffer's current range, each made by the
 * owner's applyEdit() once the focus is held.
 */
#include "platform/ui/input/KeyboardInput.h"

namespace ui {

bool KeyboardInput::typeText(const std::string& text) {
  if (!takeFocus()) return false;
  for (const auto& key : TextBuffer::keystrokes(text)) {
    if (!hasFocus()) break;  // a delegate may end editing midway
    // The range is read again for each key, since the edit before it moved the caret.
    applyEdit(buffer_.insertionRange(), key);
  }
  return true;
}

bool KeyboardInput::pasteText(const std::string& text) {
  if (!takeFocus()) return false;
  applyEdit(buffer_.insertionRange(), text);
  return true;
}

bool KeyboardInput::deleteBackward() {
  if (!takeFocus()) return false;
  rt::Range range = buffer_.rangeForDeleteBackward();
  // At the start of the text there is nothing to remove, yet the answer is true.
  if (range.found()) applyEdit(range, "");
  return true;
}

}  // namespace ui
