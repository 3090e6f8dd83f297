/*
 * Holds the keyboard's state as two values, whether it is up and how high it is, and works out its
 * frames from these and the main screen's bounds when asked. show(), hide() and setHeight() change
 * the state first, then announce the old and new frames, then pass the band to
 * KeyboardView::follow(). announce() sets the order of the notifications and post() packs the two
 * frames and the animation values into the user info.
 */
#include "platform/ui/input/Keyboard.h"

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/KeyboardView.h"
#include "platform/ui/views/Screen.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {

Keyboard& Keyboard::shared() {
  struct Holder {
    Keyboard keyboard;
    // Assigned in place, so a reference from shared() stays valid across a reset and sees the
    // default state.
    rt::ResetHook hook{[this] { keyboard = Keyboard(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.keyboard;
}

Rect Keyboard::shownFrame() const {
  Rect screen = Screen::mainScreen().bounds();
  // On a screen 568 points high with the default height of 216, the top edge is at 352.
  return RectMake(0, screen.maxY() - height_, screen.size.width, height_);
}

Rect Keyboard::hiddenFrame() const {
  Rect screen = Screen::mainScreen().bounds();
  // Same size as the shown frame, so coming and going is a plain vertical move by height_.
  return RectMake(0, screen.maxY(), screen.size.width, height_);
}

Rect Keyboard::frame() const { return visible_ ? shownFrame() : hiddenFrame(); }

void Keyboard::setHeight(double height) {
  if (height <= 0 || height == height_) return;
  // Read before height_ changes, because frame() is computed from it.
  Rect begin = frame();
  height_ = height;
  if (visible_) announce(nullptr, nullptr, begin, shownFrame());
  // Called while hidden too, so the recorded band has the new height.
  KeyboardView::follow(visible_, shownFrame());
}

void Keyboard::show() {
  if (visible_) {
    // Already up, as when focus moves between fields: the begin and end frames are equal, and the
    // drawn keyboard is refreshed for the new responder.
    changeFrame();
    KeyboardView::follow(true, shownFrame());
    return;
  }
  // Set before the notifications go out, so an observer that asks for frame() gets the end frame.
  visible_ = true;
  announce(UIKeyboardWillShowNotification, UIKeyboardDidShowNotification, hiddenFrame(),
           shownFrame());
  KeyboardView::follow(true, shownFrame());
}

void Keyboard::hide() {
  if (!visible_) return;
  visible_ = false;
  announce(UIKeyboardWillHideNotification, UIKeyboardDidHideNotification, shownFrame(),
           hiddenFrame());
  // The band stays the shown frame; the false is what takes the drawn keyboard away.
  KeyboardView::follow(false, shownFrame());
}

void Keyboard::changeFrame() {
  if (!visible_) return;
  announce(nullptr, nullptr, shownFrame(), shownFrame());
}

void Keyboard::announce(const char* willName, const char* didName, const Rect& begin,
                        const Rect& end) {
  post(UIKeyboardWillChangeFrameNotification, begin, end);
  // A null name leaves just the change-frame pair, as for a new height or a change of field.
  if (willName) post(willName, begin, end);
  post(UIKeyboardDidChangeFrameNotification, begin, end);
  if (didName) post(didName, begin, end);
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end) const {
  rt::Json info = rt::Json::object();
  info[UIKeyboardFrameBeginUserInfoKey] = encodeRect(begin);
  info[UIKeyboardFrameEndUserInfoKey] = encodeRect(end);
  info[UIKeyboardAnimationDurationUserInfoKey] = kAnimationDuration;
  info[UIKeyboardAnimationCurveUserInfoKey] = kAnimationCurve;
  rt::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(info));
}

rt::Json Keyboard::encodeRect(const Rect& rect) {
  return rt::Json{{"x", rect.origin.x},
                  {"y", rect.origin.y},
                  {"width", rect.size.width},
                  {"height", rect.size.height}};
}

Rect Keyboard::decodeRect(const rt::Json& value) {
  if (!value.is_object()) return Rect::zero();
  for (const char* key : {"x", "y", "width", "height"}) {
    // One missing or non-numeric entry discards the whole rect, so the conversions below meet
    // numbers alone.
    if (!value.contains(key) || !value[key].is_number()) return Rect::zero();
  }
  return RectMake(value["x"].get<double>(), value["y"].get<double>(),
                  value["width"].get<double>(), value["height"].get<double>());
}

Rect Keyboard::rectFromUserInfo(const rt::Json& userInfo, const std::string& key) {
  if (!userInfo.is_object() || !userInfo.contains(key)) return Rect::zero();
  return decodeRect(userInfo[key]);
}

}  // namespace ui
