/*
 * Drives a control with simulated touches and with direct calls, and compares the events it sends
 * with the expected sequence. A log registers one named action per event, so the order of arrival
 * can be read back as a single string. The fixture puts the control in a window because touches
 * are delivered from there. Later tests cover how targets are removed and what happens when an
 * action takes the control out of its window.
 */
#include "platform/ui/views/Control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Window.h"

namespace ui {
namespace {

// Records the events a control sends, in the order they arrive.
struct EventLog {
  std::vector<std::string> events;

  // The log's address serves both as the target and as the capture, so the log must stay where it
  // is for as long as the control may send events.
  void attach(Control& control) {
    const std::vector<std::pair<ControlEvents, const char*>> names = {
        {ControlEventTouchDown, "down"},          {ControlEventTouchDownRepeat, "downRepeat"},
        {ControlEventTouchDragInside, "dragIn"},  {ControlEventTouchDragOutside, "dragOut"},
        {ControlEventTouchDragEnter, "enter"},    {ControlEventTouchDragExit, "exit"},
        {ControlEventTouchUpInside, "upIn"},      {ControlEventTouchUpOutside, "upOut"},
        {ControlEventTouchCancel, "cancel"},      {ControlEventValueChanged, "changed"},
    };
    for (const auto& [event, name] : names) {
      // Each action owns a copy of its name, since the loop's bindings are gone by the time an
      // event arrives.
      control.addTarget(this, [this, name = std::string(name)](Control&) { events.push_back(name); }, event);
    }
  }
  // Gives an empty string when nothing was sent, and puts a space only between names, so a tap
  // reads "down upIn".
  std::string joined() const {
    std::string s;
    for (const auto& e : events) s += (s.empty() ? "" : " ") + e;
    return s;
  }
};

struct ControlInWindow {
  // The window has to be declared before the simulator, because members are initialised in
  // declaration order and the simulator is built from the window.
  std::shared_ptr<Window> window = Window::create();
  std::shared_ptr<Control> control = View::make<Control>(RectMake(100, 100, 50, 50));
  TouchSimulator fingers{window};
  EventLog log;
  ControlInWindow() {
    window->addSubview(control);
    log.attach(*control);
  }
};

TEST(ControlEvents, TouchSequencesSendThePlatformsEvents) {
  struct Case {
    const char* name;
    std::vector<Point> path;  // down at the first point, moves through the rest, then up
    bool cancel;
    std::string expected;
  };
  // The control ends at x = 150. The nearby point lies 20 past that edge and must still count as
  // inside; the far one lies 150 past it and must not.
  const Point inside{125, 125}, nearby{170, 125} /* within the slop */, far{300, 125};
  // Crossing the limit sends two events for one move, first the drag and then the crossing:
  // "dragOut exit" on the way out, "dragIn enter" on the way back.
  const std::vector<Case> cases = {
      {"tap", {inside}, false, "down upIn"},
      {"release just outside the bounds still counts inside", {inside, nearby}, false,
       "down dragIn upIn"},
      {"drag away and release", {inside, far}, false, "down dragOut exit upOut"},
      {"leave and come back", {inside, far, inside}, false,
       "down dragOut exit dragIn enter upIn"},
      {"cancelled touch", {inside}, true, "down cancel"},
  };
  for (const auto& c : cases) {
    // A new fixture per case starts with an empty log and no touch history, so an earlier tap
    // cannot turn the next one into a repeat.
    ControlInWindow t;
    t.fingers.touchDown(c.path.front());
    EXPECT_TRUE(t.control->isHighlighted()) << c.name;
    // The first point was the touch-down, so a path of one point makes no moves.
    for (std::size_t i = 1; i < c.path.size(); ++i) t.fingers.moveTo(c.path[i]);
    if (c.cancel) t.fingers.touchesCancel();
    else t.fingers.touchesUp();
    EXPECT_EQ(t.log.joined(), c.expected) << c.name;
    EXPECT_FALSE(t.control->isHighlighted()) << c.name;
    EXPECT_FALSE(t.control->isTracking()) << c.name;
  }

  ControlInWindow t;
  // The second touch-down sends the plain event and then the repeat, so listeners for either one
  // are told.
  t.fingers.tap({125, 125}, 2);
  EXPECT_EQ(t.log.joined(), "down upIn down downRepeat upIn") << "a quick second tap repeats";
}

TEST(ControlEvents, OnlyAnEnabledVisibleControlTakesTaps) {
  ControlInWindow t;
  EXPECT_TRUE(t.control->tap());
  EXPECT_EQ(t.log.joined(), "down upIn");

  struct Case {
    const char* name;
    std::function<void(ControlInWindow&)> change;
  };
  const std::vector<Case> cases = {
      {"disabled", [](ControlInWindow& c) { c.control->setEnabled(false); }},
      {"hidden", [](ControlInWindow& c) { c.control->setHidden(true); }},
      {"inside a hidden superview",
       [](ControlInWindow& c) {
         // Adding the control to the container takes it out of the window's own subviews. The
         // container starts at (0, 0), so the control stays under the point (125, 125) and only
         // the hidden ancestor can stop the tap.
         auto container = View::create(RectMake(0, 0, 320, 480));
         c.window->addSubview(container);
         container->addSubview(c.control);
         container->setHidden(true);
       }},
      {"without user interaction", [](ControlInWindow& c) { c.control->setUserInteractionEnabled(false); }},
  };
  for (const auto& c : cases) {
    ControlInWindow fresh;
    c.change(fresh);
    EXPECT_FALSE(fresh.control->tap()) << c.name;
    // The direct call and a real touch take different routes in, so both are tried.
    fresh.fingers.tap({125, 125});
    EXPECT_TRUE(fresh.log.events.empty()) << c.name << ": " << fresh.log.joined();
  }
}

TEST(ControlEvents, TargetsAreRemovedPerTargetAndEvent) {
  auto control = View::make<Control>(RectMake(0, 0, 10, 10));
  int a = 0, b = 0;
  // The addresses of the counters only identify the targets; one registration can cover several
  // events through the combined mask.
  control->addTarget(&a, [&](Control&) { ++a; }, ControlEventTouchUpInside | ControlEventValueChanged);
  control->addTarget(&b, [&](Control&) { ++b; }, ControlEventTouchUpInside);
  EXPECT_EQ(control->allControlEvents(), ControlEventTouchUpInside | ControlEventValueChanged);

  // Takes one event out of a's mask and leaves the other, so the combined send below reaches a
  // through value-changed and b through touch-up, once each.
  control->removeTarget(&a, ControlEventTouchUpInside);
  control->sendActionsForControlEvents(ControlEventTouchUpInside | ControlEventValueChanged);
  EXPECT_EQ(a, 1) << "a keeps its value-changed action";
  EXPECT_EQ(b, 1);

  // A null target with no event named clears the whole table, so the sum stays at 1 + 1 = 2 after
  // sending everything.
  control->removeTarget(nullptr);
  control->sendActionsForControlEvents(ControlEventAllEvents);
  EXPECT_EQ(a + b, 2);
  EXPECT_EQ(control->allControlEvents(), 0u);
}

TEST(ControlEvents, AnActionMayRemoveTheControlWhileItRuns) {
  auto window = Window::create();
  auto control = View::make<Control>(RectMake(0, 0, 40, 40));
  window->addSubview(control);
  std::weak_ptr<Control> weak = control;
  int after = 0;
  control->addTarget(nullptr, [](Control& c) { c.removeFromSuperview(); }, ControlEventTouchUpInside);
  control->addTarget(nullptr, [&](Control&) { ++after; }, ControlEventTouchUpInside);
  // Leaves the window's reference as the one keeping the control alive. The first action drops it,
  // so sending must itself hold the control until the second action has run.
  control.reset();
  // The simulator is a temporary and dies at the end of this statement, so it cannot keep the
  // control alive for the expiry check.
  TouchSimulator(window).tap({20, 20});
  EXPECT_EQ(after, 1) << "the remaining actions still run";
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace ui
