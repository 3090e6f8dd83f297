#pragma once

// Keyboard: the software keyboard, as far as screens see it: whether it is up,
// its frame, and the notifications posted on the default notification centre
// as it comes and goes. Responders that want the keyboard (text fields, text
// views) drive it when they gain and lose first-responder status:
//
//   a field becomes first responder, keyboard down:
//     UIKeyboardWillChangeFrameNotification, UIKeyboardWillShowNotification,
//     UIKeyboardDidChangeFrameNotification, UIKeyboardDidShowNotification
//   focus moves to another field, keyboard up:
//     UIKeyboardWillChangeFrameNotification, UIKeyboardDidChangeFrameNotification
//   the field resigns and nothing takes the keyboard:
//     UIKeyboardWillChangeFrameNotification, UIKeyboardWillHideNotification,
//     UIKeyboardDidChangeFrameNotification, UIKeyboardDidHideNotification
//
// The animation finishes at once, so the "did" notifications follow their
// "will" ones immediately. Every notification has no object and this user info:
//   "UIKeyboardFrameBeginUserInfoKey", "UIKeyboardFrameEndUserInfoKey":
//       the keyboard's frame in screen coordinates before and after, each a
//       rect encoded as {"x": .., "y": .., "width": .., "height": ..}
//       (encodeRect / rectFromUserInfo);
//   "UIKeyboardAnimationDurationUserInfoKey": 0.25 (seconds);
//   "UIKeyboardAnimationCurveUserInfoKey": 7.
// The keyboard is the screen's width wide and kDefaultHeight (216) points
// high; shown, it lies at the bottom of the main screen, hidden just below it.
//
// A process-wide singleton (reset between tests), main thread only.

#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/ui/geometry/Geometry.h"

namespace ui {

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* UIKeyboardWillChangeFrameNotification =
    "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* UIKeyboardDidChangeFrameNotification =
    "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey =
    "UIKeyboardAnimationCurveUserInfoKey";

class Keyboard {
 public:
  static constexpr double kDefaultHeight = 216;
  static constexpr double kAnimationDuration = 0.25;
  static constexpr int kAnimationCurve = 7;

  static Keyboard& shared();

  bool isVisible() const { return visible_; }
  // Where the keyboard is now (below the screen while hidden).
  Rect frame() const;
  double height() const { return height_; }
  // A taller keyboard (another input method) for tests; a visible keyboard
  // announces the new frame.
  void setHeight(double height);

  // Driven by responders that want the keyboard.
  void show();
  void hide();
  void changeFrame();

  // {"x","y","width","height"} and back; a malformed value gives Rect::zero().
  static rt::Json encodeRect(const Rect& rect);
  static Rect decodeRect(const rt::Json& value);
  // The rect under `key` of a keyboard notification's user info.
  static Rect rectFromUserInfo(const rt::Json& userInfo, const std::string& key);

 private:
  Rect shownFrame() const;
  Rect hiddenFrame() const;
  void post(const char* name, const Rect& begin, const Rect& end) const;
  void announce(const char* willName, const char* didName, const Rect& begin, const Rect& end);

  bool visible_ = false;
  double height_ = kDefaultHeight;
};

}  // namespace ui
