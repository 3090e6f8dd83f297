/*
 * Keeps the process-wide screen and its resettable settings, from which the application frame is
 * computed on each call.
 */
#include "platform/ui/views/Screen.h"

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {

Screen& Screen::mainScreen() {
  struct Holder {
    Screen screen;
    rt::ResetHook hook{[this] { screen.restoreDefaults(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.screen;
}

void Screen::setSize(Size size) {
  if (size.width > 0 && size.height > 0) size_ = size;
}

void Screen::setScale(double scale) {
  if (scale > 0) scale_ = scale;
}

Rect Screen::applicationFrame() const {
  double bar = statusBarHidden_ ? 0 : kStatusBarHeight;
  // A 320 by 568 screen gives (0, 20, 320, 548), or the full screen with the bar hidden.
  return RectMake(0, bar, size_.width, size_.height - bar);
}

// Assigns in place, so references from mainScreen() stay valid.
void Screen::restoreDefaults() { *this = Screen(); }

}  // namespace ui
