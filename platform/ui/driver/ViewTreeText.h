#pragma once

// The text a person reads on a view (a label's text, a button's current title,
// a text field's or text view's text) and an indented dump of a view tree:
// one line per visible view with its class, its frame in the window, its tag
// when set and its text when it has one. Used by the terminal driver.

#include <memory>
#include <string>

namespace ui {

class KeyboardInput;
class View;

// Empty for views that show no text of their own.
std::string visibleTextOf(const View& view);
// Hidden and fully transparent views and their subtrees are left out.
std::string viewTreeText(const std::shared_ptr<View>& root);
// The text field, text view or page that has the focus, for typing into; nullptr
// when the first responder takes no text.
KeyboardInput* focusedKeyboardInput();

}  // namespace ui
