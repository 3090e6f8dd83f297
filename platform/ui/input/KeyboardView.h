#pragma once

// KeyboardView: the software keyboard drawn in the band that the keyboard
// notifications reserve, for a person at the desktop window: with drawn
// keyboards on (setDrawn; the window host turns them on), one KeyboardView
// lies on top of the key window while the keyboard (Keyboard) is up. Its keys are
// buttons that act on the first responder as the hardware keyboard does:
// letters (shift for one capital), a page of digits and signs, space, delete,
// and return (a text field's return key, a line break in a text view, which
// the chat input takes as "send"); the return key is named after the
// responder's return-key type. Tapping a key never takes the focus.
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/View.h"

namespace ui {

class Button;

class KeyboardView : public View {
 public:
  static constexpr const char* kShiftKey = "⇧";
  static constexpr const char* kDeleteKey = "删除";
  static constexpr const char* kDigitsKey = "123";
  static constexpr const char* kLettersKey = "ABC";
  static constexpr const char* kSpaceKey = "空格";
  // The return key's name for press(); its title follows the responder.
  static constexpr const char* kReturnKey = "\n";

  // Whether the keyboard is drawn; off by default and after a reset.
  static void setDrawn(bool drawn);
  static bool isDrawn();
  // The drawn keyboard while the keyboard is up; nothing otherwise.
  static std::shared_ptr<KeyboardView> shown();
  // Keyboard's calls as it comes, changes or goes: puts the drawn keyboard
  // in the band, on top of the key window, or takes it away.
  static void follow(bool up, const Rect& band);

  std::string className() const override { return "KeyboardView"; }
  void initWithFrame(const Rect& frame) override;
  void layoutSubviews() override;

  // What pressing the key of this name does, as a tap on it would (a letter
  // key's name is its lower-case letter).
  void press(const std::string& key);
  // Titles again for the responder now (its return-key type).
  void refresh();
  // The title of the return key for the first responder now.
  static std::string returnKeyTitle();
  const std::vector<std::shared_ptr<Button>>& keys() const { return keys_; }

 private:
  void buildKeys();

  bool shifted_ = false;
  bool digits_ = false;
  std::vector<std::shared_ptr<Button>> keys_;
};

}  // namespace ui
