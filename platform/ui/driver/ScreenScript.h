#pragma once

// ScreenScript: drives a window from lines of text, as a person at a terminal
// or a script file would: print the screen as an indented view tree, tap a
// view by its tag or its visible text, type into the focused field, swipe, go
// back, answer an alert or a sheet, wait until the main queue is idle, write
// the screen to a PNG, quit.
//
//   tree                      the view tree (alerts, sheets and the edit menu drawn on top
//                             are in it), then a line per alert, sheet and edit menu
//                             with its texts and numbered buttons
//   tap <target>              taps the centre of the view; a target is a tag (a number),
//                             a visible text (a control of that text before any other
//                             view of it), or a class name as the tree shows it
//   tap-at <x> <y>            taps the screen at a point (views with no tag or text)
//   longpress <target>        holds a finger on the view long enough for a long press
//   hold <seconds> <target>   holds a finger on the view that long, then lifts it
//                             (press and hold to talk)
//   field <n>                 taps the n-th visible text field or text view (from 1)
//   type <text>               types into the first responder
//   backspace [n]             deletes the character before the caret, n times (1)
//   clear                     deletes the whole text of the first responder
//   return                    the return key of the focused field; in a text view a line
//                             break, which the chat input takes as its send key
//   swipe left|right|up|down  across the middle of the screen
//   back                      pops the visible navigation stack
//   button <index>            taps a button of the top alert or sheet, else an entry of the edit menu
//   idle [ms]                 runs the main queue until it stays empty and no timer is due
//                             within 0.5 s of the command (default 2000 ms at most)
//   wait <text>               runs the main queue until a view with the text shows (10 s at most)
//   gone <text>               runs the main queue until no view shows the text (10 s at most);
//                             for both, an alert coming up meanwhile ends the wait with an
//                             error naming it; a time-out names the alert on top, if any
//   pages [ms]                runs the main queue until every visible web view has loaded
//                             and drawn its page (default 15000 ms at most)
//   tabs                      the titles of the visible tab bar's items
//   open-tabs <prefix> [titles]  taps each tab in turn, waits for idle and writes
//                             <prefix>-<n>.png: with titles, the visible views showing
//                             them (n is the title's place in the list; titles not on
//                             the screen are skipped and named), without, the items of
//                             the visible tab bar; a screen without tabs opens none
//   png <file>                writes the window as a PNG (missing folders are made)
//   background | foreground   the application leaves or comes back to the front
//   help                      lists the commands
//   quit                      ends the script
//
// Blank lines and lines starting with '#' do nothing. Every failure (unknown
// command, a view that is not there, nothing to go back to) is one line
// starting with "error: ", never a crash. Main thread only; the window is held
// weakly.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"

namespace ui {

class View;
class Window;

class ScreenScript {
 public:
  struct Outcome {
    bool ok = true;
    std::string text;  // what the command prints; for a failure, "error: ..."
  };

  explicit ScreenScript(const std::shared_ptr<Window>& window);

  Outcome execute(const std::string& line);
  bool quitRequested() const { return quit_; }

  // What "background" (false) and "foreground" (true) call; without it both
  // are errors.
  std::function<void(bool active)> onActiveChanged;
  // Writes the screen for "png" (a window host writes what it shows); without
  // it the window is rendered.
  std::function<rt::Status(const std::string& path)> pngWriter;
  // The bound of "wait" and "gone".
  std::chrono::milliseconds waitBound{10000};

 private:
  // The view a target names (see tap), or nothing.
  std::shared_ptr<View> findTarget(const std::string& target) const;
  Outcome help();
  Outcome tap(const std::string& target);
  Outcome hold(const std::string& arguments, bool longPress);
  Outcome backspace(const std::string& count);
  Outcome clear();
  Outcome tapAt(const std::string& point);
  Outcome tapField(const std::string& number);
  Outcome waitFor(const std::string& text, bool shown);
  Outcome tabs();
  Outcome openTabs(const std::string& arguments);
  Outcome openTabsByTitle(const std::string& prefix, const std::vector<std::string>& titles);
  Outcome lifecycle(bool active);
  Outcome type(const std::string& text);
  Outcome pressReturn();
  Outcome swipe(const std::string& direction);
  Outcome back();
  Outcome button(const std::string& index);
  Outcome idle(const std::string& limit);
  Outcome pages(const std::string& limit);
  Outcome png(const std::string& path);

  std::weak_ptr<Window> window_;
  bool quit_ = false;
};

}  // namespace ui
