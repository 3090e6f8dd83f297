/*
 * Carries out a screen script one line at a time: execute cuts off the first word, picks a handler
 * by it and returns an Outcome with a success flag and a text. Handlers that act on the screen
 * find their view with findTarget or the screen queries, act through TouchSimulator, the focused
 * KeyboardInput or a controller, and then drain the main queue, so that the work they caused runs
 * before the next line. The idle, pages, wait and gone commands let the application run until a
 * condition holds or time is up. The callbacks onActiveChanged and pngWriter are optional, and the
 * code tests them before use.
 */
#include "platform/ui/driver/ScreenScript.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/driver/MainQueueWaits.h"
#include "platform/ui/driver/ScreenQueries.h"
#include "platform/ui/driver/ScriptCommands.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/driver/VisiblePages.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/Responder.h"
#include "platform/ui/views/Window.h"

namespace ui {

namespace {

using Outcome = ScreenScript::Outcome;
using script::splitCommand;
using script::wholeNumber;

// Adds the "error: " prefix, so messages passed in go without it. A failed Outcome from another
// handler is returned as it is, since wrapping it again would double the prefix.
Outcome failure(const std::string& why) { return {false, "error: " + why}; }

}  // namespace

// The script holds the window weakly and does not prolong its life between commands.
ScreenScript::ScreenScript(const std::shared_ptr<Window>& window) : window_(window) {}

// Blank lines and lines starting with '#' give the same empty Outcome as a command that succeeds
// with nothing to say.
ScreenScript::Outcome ScreenScript::execute(const std::string& line) {
  const auto [command, rest] = splitCommand(line);
  if (command.empty() || command.front() == '#') return {};
  if (command == "quit") {
    // Raises the flag and no more: execute does not test it, so whoever feeds the lines has to
    // stop.
    quit_ = true;
    return {};
  }
  if (command == "help") return help();
  if (command == "idle") return idle(rest);
  if (command == "pages") return pages(rest);
  if (command == "button") return button(rest);
  // Commands dispatched above this point can run without a window. For those below, this strong
  // reference lives until the handler returns, which is why handlers such as swipe and back lock
  // window_ again without testing it. A handler called from elsewhere would need its own test.
  auto window = window_.lock();
  if (!window) return failure("the window is gone");
  if (command == "tree") {
    return {true, viewTreeText(window) + modalViewsText()};
  }
  if (command == "tap") return tap(rest);
  if (command == "tap-at") return tapAt(rest);
  // Both commands share one handler: longpress has a fixed length, while hold reads its seconds
  // from the arguments.
  if (command == "longpress") return hold(rest, true);
  if (command == "hold") return hold(rest, false);
  if (command == "field") return tapField(rest);
  if (command == "wait") return waitFor(rest, true);
  if (command == "gone") return waitFor(rest, false);
  if (command == "tabs") return tabs();
  if (command == "open-tabs") return openTabs(rest);
  if (command == "background") return lifecycle(false);
  if (command == "foreground") return lifecycle(true);
  if (command == "type") return type(rest);
  if (command == "backspace") return backspace(rest);
  if (command == "clear") return clear();
  if (command == "return") return pressReturn();
  if (command == "swipe") return swipe(rest);
  if (command == "back") return back();
  if (command == "png") return png(rest);
  return failure(fmt::format("unknown command \"{}\" ({})", command, script::commandNames()));
}

ScreenScript::Outcome ScreenScript::help() { return {true, script::commandHelpText()}; }

// Tries the readings of a target from the most exact to the loosest: tag, text of a control, text
// of another view, class name. Returns null for an empty target or when nothing visible fits.
std::shared_ptr<View> ScreenScript::findTarget(const std::string& target) const {
  auto window = window_.lock();
  if (!window || target.empty()) return nullptr;
  // A number with no visible view of that tag falls through to the text searches, so "7" can still
  // reach a keypad button that reads 7.
  if (const auto tag = wholeNumber(target)) {
    if (auto view = findOnTop(window, [&](const View& v) { return v.tag() == *tag; })) return view;
  }
  // A control (a button, a field) before a label of the same text: a
  // screen's title often repeats its button's.
  if (auto control = findOnTop(window, [&](const View& v) {
        return dynamic_cast<const Control*>(&v) && visibleTextOf(v) == target;
      })) {
    return control;
  }
  if (auto view = findOnTop(window, [&](const View& v) { return visibleTextOf(v) == target; })) return view;
  // The class name comes last, so a view showing that very word wins over a view of that class.
  return findOnTop(window, [&](const View& v) { return v.className() == target; });
}

// Touches the centre of the view and leaves it to the simulated touch to decide what receives it;
// the view itself is not called.
ScreenScript::Outcome ScreenScript::tap(const std::string& target) {
  auto window = window_.lock();
  if (target.empty()) return failure("tap what? give a tag or a text");
  const auto view = findTarget(target);
  if (!view) return failure(fmt::format("no visible view with the tag or text \"{}\"", target));
  const Point centre = TouchSimulator::centerOf(view);
  // findOnTop looks at hidden and alpha but not at position, so a view scrolled out of the window
  // can be found and has to be refused here.
  if (!window->bounds().containsPoint(centre)) return failure(fmt::format("\"{}\" is off the screen", target));
  TouchSimulator(window).tap(centre);
  rt::RunLoop::main().drain();
  return {true, fmt::format("tapped {} at {:g},{:g}", view->className(), centre.x, centre.y)};
}

// Puts a finger down on the view's centre, keeps it there for the given time and lifts it. All
// arguments are checked before the touch starts, so a refused command leaves no finger down.
ScreenScript::Outcome ScreenScript::hold(const std::string& arguments, bool longPress) {
  // A long press lasts past the recognisers' half second.
  constexpr double kLongPress = 0.8;
  constexpr double kLongestHold = 120;
  double seconds = kLongPress;
  std::string target = arguments;
  if (!longPress) {
    const auto [amount, rest] = splitCommand(arguments);
    char* end = nullptr;
    seconds = std::strtod(amount.c_str(), &end);
    // The test of *end refuses trailing characters, as in "3s". Writing !(seconds > 0) instead of
    // seconds <= 0 also refuses "nan", which strtod accepts; "inf" fails the upper limit.
    if (amount.empty() || *end != '\0' || !(seconds > 0) || seconds > kLongestHold)
      return failure("hold takes seconds (more than 0, at most 120) and a view: hold <seconds> <tag, text or class>");
    target = rest;
  }
  if (target.empty()) return failure(fmt::format("{} which view? give a tag, a text or a class", longPress ? "longpress" : "hold"));
  auto window = window_.lock();
  const auto view = findTarget(target);
  if (!view) return failure(fmt::format("no visible view with the tag or text \"{}\"", target));
  const Point centre = TouchSimulator::centerOf(view);
  if (!window->bounds().containsPoint(centre)) return failure(fmt::format("\"{}\" is off the screen", target));
  TouchSimulator finger(window);
  finger.touchDown(centre);
  // Lets the application react to the touch before any time passes for it.
  rt::RunLoop::main().drain();
  if (rt::Clock::shared().isManual()) {
    finger.pause(seconds);  // advances the clock; the timers of the hold fire
  } else {
    // The finger stays down while the application runs (a recording, a timer).
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Drains the queue about every 5 ms of real time, so timers and replies are handled while the
    // finger is down; a hold of 0.8 s makes at most 160 rounds.
    while (std::chrono::steady_clock::now() < until) {
      rt::RunLoop::main().drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    finger.pause(seconds);
  }
  finger.touchesUp();
  rt::RunLoop::main().drain();
  return {true, fmt::format("held {} at {:g},{:g} for {:g} s", view->className(), centre.x, centre.y, seconds)};
}

// With no count one character is deleted. The deletions are made one by one, and a refusal midway
// leaves the earlier ones in place.
ScreenScript::Outcome ScreenScript::backspace(const std::string& count) {
  long times = 1;
  if (!count.empty()) {
    const auto number = wholeNumber(count);
    if (!number || *number < 1) return failure("backspace takes how many characters to delete, from 1");
    times = *number;
  }
  KeyboardInput* input = focusedKeyboardInput();
  if (!input) return failure("no text field has the focus (tap one first)");
  for (long i = 0; i < times; ++i) {
    if (!input->deleteBackward()) return failure("the field refused the deletion");
    // The deletion may move the focus, for instance through a delegate. The raw pointer is used
    // again only while it is still the focused input, so this test must stay between two
    // deletions.
    if (focusedKeyboardInput() != input) break;  // editing ended meanwhile
  }
  rt::RunLoop::main().drain();
  return {};
}

// Empties the focused input by repeated deletion, so its owner sees the same edits as from a
// person at the keyboard.
ScreenScript::Outcome ScreenScript::clear() {
  KeyboardInput* input = focusedKeyboardInput();
  if (!input) return failure("no text field has the focus (tap one first)");
  // As a person does: delete from the end until nothing is left (each
  // deletion takes at least one character, so the text's length bounds it).
  const auto text = [] {
    // Read afresh from the first responder at each call, since every deletion changes the text. No
    // responder, or one that is not a view, counts as empty text.
    const auto view = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    return view ? visibleTextOf(*view) : std::string();
  };
  // size() counts bytes, so characters of several bytes only make the bound larger than needed;
  // the test for empty text then ends the loop early. The bound matters when deletions report
  // success but the text stays.
  for (std::size_t left = text().size(); left > 0 && !text().empty(); --left) {
    if (!input->deleteBackward() || focusedKeyboardInput() != input) break;
  }
  rt::RunLoop::main().drain();
  // Success is judged by the text that is left, not by how the loop ended.
  if (!text().empty()) return failure("the field refused the deletion");
  return {};
}

// Taps a bare point in the window's coordinates, without looking for a view there.
ScreenScript::Outcome ScreenScript::tapAt(const std::string& point) {
  auto window = window_.lock();
  std::istringstream in(point);
  double x = 0;
  double y = 0;
  std::string extra;
  // Both numbers must parse and nothing may follow them: "10 20" passes, "10" and "10 20 5" are
  // refused.
  if (!(in >> x >> y) || (in >> extra)) return failure("tap-at takes a point: tap-at <x> <y>");
  if (!window->bounds().containsPoint(Point{x, y})) return failure(fmt::format("{:g},{:g} is off the screen", x, y));
  TouchSimulator(window).tap(Point{x, y});
  rt::RunLoop::main().drain();
  return {true, fmt::format("tapped at {:g},{:g}", x, y)};
}

// The text goes to the input in a single typeText call, not character by character, and a false
// result is reported as a refusal.
ScreenScript::Outcome ScreenScript::type(const std::string& text) {
  KeyboardInput* input = focusedKeyboardInput();
  if (!input) return failure("no text field has the focus (tap one first)");
  if (!input->typeText(text)) return failure("the field refused the text");
  rt::RunLoop::main().drain();
  return {};
}

// The TextField test comes first so that a field gets tapReturn and not a typed line break.
ScreenScript::Outcome ScreenScript::pressReturn() {
  // As the window's Return key: a field's return key; in a text view a line
  // break, which its delegate may take as "send".
  if (auto field = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder())) {
    field->tapReturn();
  } else if (auto* input = focusedKeyboardInput()) {
    if (!input->typeText("\n")) return failure("the text view refused the return key");
  } else {
    return failure("no text field has the focus");
  }
  rt::RunLoop::main().drain();
  return {};
}

// The direction is that of the finger, not of the content: "up" starts low and ends high, which
// moves a scrolled page on.
ScreenScript::Outcome ScreenScript::swipe(const std::string& direction) {
  auto window = window_.lock();
  const Rect bounds = window->bounds();
  const Point middle{bounds.midX(), bounds.midY()};
  // The finger travels the same distance on both sides of the middle and stays clear of the edges.
  // In a window of 320 by 480 at the origin, dx is 112 and dy is 144: "left" goes from x 272 to x
  // 48, "up" from y 384 to y 96.
  const double dx = bounds.size.width * 0.35;
  const double dy = bounds.size.height * 0.3;
  Point from = middle, to = middle;
  if (direction == "left") {
    from.x += dx, to.x -= dx;
  } else if (direction == "right") {
    from.x -= dx, to.x += dx;
  } else if (direction == "up") {
    from.y += dy, to.y -= dy;
  } else if (direction == "down") {
    from.y -= dy, to.y += dy;
  } else {
    return failure("swipe left, right, up or down");
  }
  TouchSimulator(window).swipe(from, to);
  rt::RunLoop::main().drain();
  return {};
}

// Pops the visible navigation stack directly instead of tapping its back button, so it also works
// where the bar or the button is hidden.
ScreenScript::Outcome ScreenScript::back() {
  auto window = window_.lock();
  auto navigation = visibleNavigation(window->rootViewController());
  // A stack with one controller shows its first screen, which cannot be popped.
  if (!navigation || navigation->viewControllers().size() < 2) return failure("there is no screen to go back to");
  // An animated pop makes its did-calls on the next turn of the main queue, which the drain below
  // gives it.
  navigation->popViewControllerAnimated(true);
  rt::RunLoop::main().drain();
  return {};
}

// Takes the number as the tree command prints it, from 0. An alert is served before a sheet and a
// sheet before the edit menu; with an alert up, a number it lacks is an error and is not tried on
// the sheet.
ScreenScript::Outcome ScreenScript::button(const std::string& index) {
  const auto number = wholeNumber(index);
  if (!number) return failure("button takes the index of a button of the alert or sheet on top");
  bool tapped = false;
  if (auto alert = AlertView::topVisibleAlert()) {
    tapped = alert->tapButtonAtIndex(*number);
  } else if (auto sheet = ActionSheet::topVisibleSheet()) {
    tapped = sheet->tapButtonAtIndex(*number);
  } else if (auto& menu = MenuController::sharedMenuController(); menu.isMenuVisible()) {
    const auto& actions = menu.visibleActions();
    // Alerts and sheets get the number as given and report whether it fits. For the menu it
    // indexes the actions here, so the range is checked first, and the && keeps tapMenuItem from
    // running on a bad index.
    tapped = *number >= 0 && static_cast<std::size_t>(*number) < actions.size() &&
             menu.tapMenuItem(actions[static_cast<std::size_t>(*number)]);
  } else {
    return failure("no alert, sheet or edit menu is showing");
  }
  if (!tapped) return failure(fmt::format("no button {} on the alert, sheet or menu on top", *number));
  rt::RunLoop::main().drain();
  return {};
}

// Without a limit it waits up to 2000 ms. The limit has to leave room for the 50 ms of quiet that
// runUntilQuiet asks for.
ScreenScript::Outcome ScreenScript::idle(const std::string& limit) {
  long milliseconds = 2000;
  if (!limit.empty()) {
    const auto number = wholeNumber(limit);
    if (!number || *number < 0) return failure("idle takes a number of milliseconds");
    milliseconds = *number;
  }
  // A timer due after the limit does not make this fail: runUntilIdle then returns true at once,
  // as the queue itself is quiet.
  if (!runUntilIdle(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)))
    return failure(fmt::format("the main queue was still busy after {} ms", milliseconds));
  return {};
}

// Waits up to 15000 ms by default for the visible web pages, then gives the queue up to 2 s more
// to settle. The result of that second wait is dropped, because the pages themselves are already
// done.
ScreenScript::Outcome ScreenScript::pages(const std::string& limit) {
  long milliseconds = 15000;
  if (!limit.empty()) {
    const auto number = wholeNumber(limit);
    if (!number || *number < 0) return failure("pages takes a number of milliseconds");
    milliseconds = *number;
  }
  if (!waitForVisiblePages(window_.lock(), std::chrono::milliseconds(milliseconds)))
    return failure(fmt::format("a web page was still loading, or not drawn, after {} ms", milliseconds));
  (void)runUntilQuiet(std::chrono::steady_clock::now() + std::chrono::seconds(2));
  return {};
}

// Picks an input by its place on the screen, for fields with no tag or text to name them by.
// Numbers count from 1, so "field 2" takes inputs[1].
ScreenScript::Outcome ScreenScript::tapField(const std::string& number) {
  const auto index = wholeNumber(number);
  if (!index || *index < 1) return failure("field takes the number of a visible text field, from 1");
  auto window = window_.lock();
  // Visible text inputs in drawing order, back to front.
  std::vector<std::shared_ptr<View>> inputs;
  // A std::function, because a lambda held by auto could not call itself by name. A parent is
  // added before its subviews and the subviews go first to last, the reverse of findOnTop's order.
  std::function<void(const std::shared_ptr<View>&)> collect = [&](const std::shared_ptr<View>& view) {
    if (view->isHidden() || view->alpha() <= 0) return;
    if (dynamic_cast<TextField*>(view.get()) || dynamic_cast<TextView*>(view.get())) inputs.push_back(view);
    for (const auto& child : view->subviews()) collect(child);
  };
  collect(window);
  if (static_cast<std::size_t>(*index) > inputs.size())
    return failure(fmt::format("there is no text field {} (the screen shows {})", *index, inputs.size()));
  const auto& view = inputs[static_cast<std::size_t>(*index - 1)];
  const Point centre = TouchSimulator::centerOf(view);
  // Inputs scrolled out of the window still take up a number, so scrolling does not renumber the
  // others; tapping one of them fails here.
  if (!window->bounds().containsPoint(centre)) return failure(fmt::format("text field {} is off the screen", *index));
  TouchSimulator(window).tap(centre);
  rt::RunLoop::main().drain();
  return {true, fmt::format("tapped {} at {:g},{:g}", view->className(), centre.x, centre.y)};
}

// Serves both wait (shown is true) and gone (shown is false): it ends as soon as textShown agrees
// with shown. The application's main queue advances during the wait because each round drains it.
ScreenScript::Outcome ScreenScript::waitFor(const std::string& text, bool shown) {
  if (text.empty()) return failure(fmt::format("{} takes a text", shown ? "wait" : "gone"));
  const auto deadline = std::chrono::steady_clock::now() + waitBound;
  auto& loop = rt::RunLoop::main();
  // Remembered so that an alert already up does not end the wait: after a tap that raised an
  // alert, "gone" can still wait for its title to disappear.
  const auto alertBefore = AlertView::topVisibleAlert();
  for (;;) {
    loop.drain();
    auto window = window_.lock();
    if (!window) return failure("the window is gone");
    // Tested before the new alert, so waiting for the title or message of an alert that is about
    // to come up succeeds instead of failing on that alert.
    if (textShown(window, text) == shown) return {};
    // An alert that came up meanwhile needs an answer first: the wait ends.
    if (auto alert = AlertView::topVisibleAlert(); alert && alert != alertBefore) {
      return failure(fmt::format("\"{}\" {}: an alert came up saying \"{}\" \"{}\"", text,
                                 shown ? "did not show" : "is still shown", alert->title(), alert->message()));
    }
    // The deadline comes after the tests, so the text is looked for at least once, even with a
    // bound of zero.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string why = fmt::format("\"{}\" {} after {} ms", text, shown ? "did not show" : "is still shown",
                                waitBound.count());
  // An alert found here was already up when the wait began, as a new one would have ended the
  // loop. The list of shown texts is added for wait alone; for gone, the text in question is known
  // to be on the screen.
  if (auto alert = AlertView::topVisibleAlert()) {
    why += fmt::format(" (the alert on top says \"{}\" \"{}\")", alert->title(), alert->message());
  } else if (auto window = window_.lock(); window && shown) {
    why += fmt::format("; the screen shows {}", shownTexts(window));
  }
  return failure(why);
}

// Numbers count from 1 here, unlike those of the button command, and match the file numbers of
// open-tabs. Two tabs give a line like [1] "Home" (selected) [2] "Map". A screen with no tabs is
// an answer, not a failure.
ScreenScript::Outcome ScreenScript::tabs() {
  auto bar = visibleTabBar(window_.lock());
  if (!bar || bar->items().empty()) return {true, "the screen has no tab items"};
  std::string text;
  for (std::size_t i = 0; i < bar->items().size(); ++i) {
    text += fmt::format("{}[{}] \"{}\"{}", i ? " " : "", i + 1, tabTitle(*bar, i),
                        bar->items()[i] == bar->selectedItem() ? " (selected)" : "");
  }
  return {true, text};
}

// Opens tabs in turn and writes a picture of each. The first word is the prefix of the file names;
// further words are titles to open instead of the tab bar's items. With the prefix "shots", the
// first two tabs go to shots-1.png and shots-2.png.
ScreenScript::Outcome ScreenScript::openTabs(const std::string& arguments) {
  std::vector<std::string> words;
  for (std::string rest = arguments; !rest.empty();) {
    auto [word, after] = splitCommand(rest);
    // Stops when what is left holds no further word; without this an empty word would be stored as
    // a title.
    if (word.empty()) break;
    words.push_back(word);
    rest = after;
  }
  if (words.empty()) return failure("open-tabs takes the prefix of the PNG files");
  const std::string prefix = words.front();
  auto window = window_.lock();
  if (words.size() > 1) return openTabsByTitle(prefix, {words.begin() + 1, words.end()});
  auto bar = visibleTabBar(window);
  if (!bar || bar->items().empty()) return {true, "the screen has no tab items; no tab opened"};
  std::string text;
  // A copy, so the loop and the later comparison keep to the items the bar had at the start,
  // whatever a tapped tab does to it.
  const auto items = bar->items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string title = tabTitle(*bar, i);
    // The bar may have fewer item views than items, and without a view there is nothing to tap.
    if (i >= bar->itemViews().size()) return failure(fmt::format("tab \"{}\" has no item on the bar", title));
    TouchSimulator(window).tap(TouchSimulator::centerOf(bar->itemViews()[i]));
    runUntilQuiet(std::chrono::steady_clock::now() + std::chrono::seconds(5));
    // The tab bar of the screen shown now (a tab may have pushed one of its own).
    auto shownBar = visibleTabBar(window);
    // Having no tab bar after the tap is accepted, since the opened screen may hide it. If a bar
    // is shown, its selected item must be the very one tapped.
    if (shownBar && shownBar->selectedItem() != items[i])
      return failure(fmt::format("tapping tab \"{}\" did not select it", title));
    const std::string path = fmt::format("{}-{}.png", prefix, i + 1);
    const auto written = png(path);
    if (!written.ok) return written;
    text += fmt::format("{}opened tab {} \"{}\": {}", i ? "\n" : "", i + 1, title, written.text);
  }
  return {true, text};
}

// Taps views by their text, for screens whose tabs are not items of a tab bar. A title that is not
// shown is noted and skipped, while a failed tap or picture ends the run.
ScreenScript::Outcome ScreenScript::openTabsByTitle(const std::string& prefix, const std::vector<std::string>& titles) {
  std::string text;
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    auto window = window_.lock();
    if (!window) return failure("the window is gone");
    if (!findOnTop(window, [&](const View& v) { return visibleTextOf(v) == titles[i]; })) {
      missing.push_back(titles[i]);
      continue;
    }
    const auto tapped = tap(titles[i]);
    if (!tapped.ok) return tapped;
    runUntilQuiet(std::chrono::steady_clock::now() + std::chrono::seconds(5));
    // The file number is the title's place in the list, not a count of pictures: if the second of
    // three titles is missing, the files end in -1 and -3.
    const auto written = png(fmt::format("{}-{}.png", prefix, i + 1));
    if (!written.ok) return written;
    // Tests text and not i for the line break, because the first titles may have been skipped.
    text += fmt::format("{}opened tab {} \"{}\": {}", text.empty() ? "" : "\n", i + 1, titles[i], written.text);
  }
  // Missing titles are listed in the text of a successful Outcome, so a script that needs them all
  // has to read it.
  if (!missing.empty()) {
    std::string names;
    for (const auto& title : missing) names += (names.empty() ? "" : ", ") + title;
    text += fmt::format("{}not on the screen: {}", text.empty() ? "" : "\n", names);
  }
  return {true, text};
}

// Hands the change to the callback, true for foreground and false for background, and drains the
// queue so the application's reaction is done before the next command.
ScreenScript::Outcome ScreenScript::lifecycle(bool active) {
  if (!onActiveChanged) return failure("this driver has no application to send to the background");
  onActiveChanged(active);
  rt::RunLoop::main().drain();
  return {true, active ? "the application is active" : "the application is in the background"};
}

// Also called by both forms of open-tabs, which pass its failed Outcome on unchanged.
ScreenScript::Outcome ScreenScript::png(const std::string& path) {
  auto window = window_.lock();
  if (!window) return failure("the window is gone");
  if (path.empty()) return failure("png takes a file name");
  // A script's pictures go into folders it names ("screens/login.png").
  if (const auto folder = std::filesystem::path(path).parent_path(); !folder.empty()) {
    // A bare file name has an empty parent path and skips this step. The status code is turned
    // into words as a generic (errno) error number.
    if (const rt::Status made = rt::Files::createDirectories(folder); !made.ok()) {
      return failure(fmt::format("cannot make the folder {}: {}", folder.string(),
                                 std::generic_category().message(made.code())));
    }
  }
  // A pngWriter, when set, replaces the built-in renderer and receives the path alone, so it has
  // to know by itself what to draw.
  const auto written = pngWriter ? pngWriter(path) : ScreenRenderer::renderToPng(*window, path);
  if (!written.ok()) return failure(written.toString());
  return {true, "wrote " + path};
}

}  // namespace ui
