/*
 * Drives gesture recognisers with simulated fingers and compares the actions they fire with an
 * expected text log. A Scene supplies the window, the view, the fingers and a manually advanced
 * clock, so timed gestures depend on wait() and not on real time. Touches go in through the
 * simulator, recognisers change state, and their actions append "label state" entries that
 * joined() turns into one string. Controls placed inside the view show who ends up with the touch:
 * the control or a recogniser on its ancestor.
 */
#include "platform/ui/gestures/GestureRecognizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/PinchGestureRecognizer.h"
#include "platform/ui/gestures/SwipeGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/Window.h"

namespace ui {
namespace {

// The text ends up in the log and so in the expected strings; "?" covers a value outside the
// listed enumerators.
const char* name(GestureRecognizerState s) {
  switch (s) {
    case GestureRecognizerState::Possible: return "possible";
    case GestureRecognizerState::Began: return "began";
    case GestureRecognizerState::Changed: return "changed";
    case GestureRecognizerState::Ended: return "ended";
    case GestureRecognizerState::Cancelled: return "cancelled";
    case GestureRecognizerState::Failed: return "failed";
  }
  return "?";
}

// A window with a 200 x 200 view at (50, 50); recognisers log their actions.
struct Scene {
  // Must stay declared before fingers, whose initialiser uses it; members are initialised in
  // declaration order.
  std::shared_ptr<Window> window = Window::create();
  std::shared_ptr<View> view = View::create(RectMake(50, 50, 200, 200));
  TouchSimulator fingers{window};
  std::vector<std::string> log;

  Scene() {
    // Manual mode keeps long press and double tap timeouts from running on real time.
    rt::Clock::shared().setManual(true);
    window->addSubview(view);
  }
  // Attaches the recogniser to the given view, or to the scene's own when none is passed. The
  // action captures this, so the Scene has to outlive any gesture that can still fire; the label
  // is copied.
  template <typename T>
  std::shared_ptr<T> add(const std::string& label, const std::shared_ptr<View>& on = nullptr) {
    auto r = GestureRecognizer::make<T>(this, [this, label](GestureRecognizer& g) {
      log.push_back(label + " " + name(g.state()));
    });
    (on ? on : view)->addGestureRecognizer(r);
    return r;
  }
  std::string joined() const {
    std::string s;
    for (const auto& l : log) s += (s.empty() ? "" : ", ") + l;
    return s;
  }
  // Advancing the clock only makes timers due; draining the main run loop afterwards lets their
  // callbacks run before the test looks at the log.
  void wait(double seconds) {
    rt::Clock::shared().advance(rt::seconds(seconds));
    rt::RunLoop::main().drain();
  }
};

TEST(TapGesture, RecognisesTapsNotDrags) {
  Scene s;
  auto tap = s.add<TapGestureRecognizer>("tap");
  s.fingers.tap({100, 100});
  s.fingers.pan({100, 100}, {180, 100});
  EXPECT_EQ(s.joined(), "tap ended") << "a drag is no tap";
  EXPECT_EQ(tap->state(), GestureRecognizerState::Possible) << "reset after the touches ended";
  // The view starts at (50, 50), so this tap misses it and the log keeps its single entry.
  s.fingers.tap({10, 10});
  EXPECT_EQ(s.log.size(), 1u) << "outside the view";
}

TEST(TapGesture, SingleTapWaitsForTheDoubleTapToFail) {
  Scene s;
  auto single = s.add<TapGestureRecognizer>("single");
  auto doubleTap = s.add<TapGestureRecognizer>("double");
  doubleTap->setNumberOfTapsRequired(2);
  // Holds back the single tap's action until the double tap has failed, which happens once the tap
  // interval passes without a second tap.
  single->requireGestureRecognizerToFail(doubleTap);

  s.fingers.tap({100, 100});
  EXPECT_EQ(s.joined(), "") << "the double tap may still come";
  s.wait(TapGestureRecognizer::kMaximumTapInterval);
  EXPECT_EQ(s.joined(), "single ended");

  s.log.clear();
  s.fingers.tap({100, 100}, 2);
  // Leaves ample time for a late single tap to show up, proving that the double tap's success
  // ruled it out.
  s.wait(1);
  EXPECT_EQ(s.joined(), "double ended");
}

TEST(LongPressGesture, BeginsAfterTheMinimumDurationOnTheClock) {
  Scene s;
  auto press = s.add<LongPressGestureRecognizer>("press");
  press->setMinimumPressDuration(0.5);
  // Fills the view, so the same touch reaches both the control and the press recogniser on its
  // ancestor.
  auto control = View::make<Control>(RectMake(0, 0, 200, 200));
  s.view->addSubview(control);
  std::vector<std::string> controlEvents;
  control->addTarget(nullptr, [&](Control&) { controlEvents.push_back("down"); }, ControlEventTouchDown);
  control->addTarget(nullptr, [&](Control&) { controlEvents.push_back("cancel"); }, ControlEventTouchCancel);
  control->addTarget(nullptr, [&](Control&) { controlEvents.push_back("up"); }, ControlEventTouchUpInside);

  s.fingers.touchDown({100, 100});
  s.wait(0.4);
  EXPECT_EQ(s.joined(), "");
  // Brings the total to 0.4 + 0.1 = 0.5 seconds, exactly the minimum duration.
  s.wait(0.1);
  EXPECT_EQ(s.joined(), "press began");
  EXPECT_EQ(controlEvents, (std::vector<std::string>{"down", "cancel"})) << "the press took the touch";
  // Once the press has begun, movement is reported as a change and no longer makes it fail.
  s.fingers.moveTo({120, 100});
  s.fingers.touchesUp();
  EXPECT_EQ(s.joined(), "press began, press changed, press ended");
  // Still just "down" and "cancel": after the cancellation the lift does not reach the control as
  // a touch up.
  EXPECT_EQ(controlEvents.size(), 2u);

  s.log.clear();
  s.fingers.longPress({100, 100}, 0.3);
  EXPECT_EQ(s.joined(), "") << "lifted too early";
  s.fingers.touchDown({100, 100});
  s.fingers.moveTo({100, 130});
  s.wait(1);
  s.fingers.touchesUp();
  EXPECT_EQ(s.joined(), "") << "moved too far before the time was up";
}

TEST(PanGesture, ReportsTranslationAndVelocity) {
  Scene s;
  auto pan = s.add<PanGestureRecognizer>("pan");
  std::vector<Point> translations;
  // A second action beside the logging one, sampling the translation while each action runs.
  pan->addTarget(&translations, [&](GestureRecognizer&) { translations.push_back(pan->translationInView(s.view)); });

  s.fingers.touchDown({100, 100});
  s.fingers.moveTo({105, 100});
  EXPECT_EQ(s.joined(), "") << "within the hysteresis";
  s.fingers.pause(0.1);
  s.fingers.moveTo({120, 110});
  EXPECT_EQ(pan->state(), GestureRecognizerState::Began);
  // Translation counts from the touch down at (100, 100), so the 5 points spent within the
  // hysteresis are included.
  EXPECT_EQ(pan->translationInView(s.view), PointMake(20, 10));
  // Velocity comes from the latest move: (120 - 105) / 0.1 = 150 across and (110 - 100) / 0.1 =
  // 100 down.
  EXPECT_NEAR(pan->velocityInView(s.view).x, 150, 1e-6);
  EXPECT_NEAR(pan->velocityInView(s.view).y, 100, 1e-6);
  // Makes the current position the new origin, so the next move from x = 120 to 130 reads as 10
  // and not 30.
  pan->setTranslation(PointZero, s.view);
  s.fingers.moveTo({130, 110});
  EXPECT_EQ(pan->translationInView(s.view), PointMake(10, 0));
  // A window repeats the release point just before the lift: the flick keeps its speed.
  const Point flick = pan->velocityInView(s.view);
  EXPECT_GT(flick.x, 0);
  s.fingers.pause(0.01);
  s.fingers.moveTo({130, 110});
  EXPECT_EQ(pan->velocityInView(s.view), flick);
  s.fingers.touchesUp();
  // The repeated point counts as a change too, which is why "pan changed" appears twice.
  EXPECT_EQ(s.joined(), "pan began, pan changed, pan changed, pan ended");

  // A finger that rested before lifting has no speed left.
  s.fingers.touchDown({100, 100});
  s.fingers.pause(0.05);
  s.fingers.moveTo({140, 100});
  // Same repeated point as before, but after half a second instead of 0.01, long enough for the
  // speed to drop to zero.
  s.fingers.pause(0.5);
  s.fingers.moveTo({140, 100});
  EXPECT_EQ(pan->velocityInView(s.view), PointZero);
  s.fingers.touchesUp();
  s.log.clear();

  // At double scale, the 40 points travelled in the window are 20 in the view's own coordinates.
  s.view->setTransform(AffineTransform::makeScale(2, 2));
  translations.clear();
  s.fingers.pan({150, 150}, {190, 150}, 4);
  ASSERT_FALSE(translations.empty());
  EXPECT_EQ(translations.back(), PointMake(20, 0)) << "in the scaled view's own units";
}

TEST(SwipeGesture, RecognisesOnlyItsDirections) {
  Scene s;
  auto right = s.add<SwipeGestureRecognizer>("right");
  auto left = s.add<SwipeGestureRecognizer>("left");
  left->setDirection(SwipeGestureRecognizerDirectionLeft);
  // Directions form a bit mask, so this recogniser also answers the upward swipe below and logs
  // "right" a second time.
  right->setDirection(SwipeGestureRecognizerDirectionRight | SwipeGestureRecognizerDirectionUp);
  s.fingers.swipe({80, 150}, {200, 150});
  s.fingers.swipe({200, 150}, {80, 150});
  s.fingers.swipe({150, 200}, {150, 80});
  s.fingers.pan({80, 150}, {200, 150}, 10, 2.0);  // too slow
  s.fingers.swipe({80, 150}, {110, 150});        // too short
  EXPECT_EQ(s.joined(), "right ended, left ended, right ended");
}

TEST(PinchGesture, ScalesWithTheDistanceBetweenTheFingers) {
  Scene s;
  auto pinch = s.add<PinchGestureRecognizer>("pinch");
  double lastScale = 0;
  // Records the scale during the action, so the last value kept is the one seen when the pinch
  // ended: 100 / 40 = 2.5.
  pinch->addTarget(&lastScale, [&](GestureRecognizer&) { lastScale = pinch->scale(); });
  s.fingers.pinch({150, 150}, 40, 100);
  EXPECT_DOUBLE_EQ(lastScale, 2.5);
  // Only the first and last entries are checked, leaving the number of changes in between open.
  EXPECT_EQ(s.log.front(), "pinch began");
  EXPECT_EQ(s.log.back(), "pinch ended");
}

// Answers each delegate question from a plain flag. The two gestureRecognizer overloads differ
// only in their second parameter: with a Touch it decides whether the touch is received, with
// another recogniser whether both may run together. By default everything is allowed except
// running together.
class Refusing : public GestureRecognizerDelegate {
 public:
  bool receive = true, begin = true, together = false;
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
  bool gestureRecognizer(GestureRecognizer&, Touch&) override { return receive; }
  bool gestureRecognizer(GestureRecognizer&, GestureRecognizer&) override { return together; }
};

TEST(GestureDelegate, MayRefuseTouchesBeginningAndCompany) {
  struct Case {
    const char* name;
    bool receive, begin, together;
    std::string expected;
    bool viewSawTheEnd;
  };
  // Each row sets the three flags, then gives the expected log and whether the control still sees
  // the touch up inside it.
  const std::vector<Case> cases = {
      {"accepted: the pan wins, the press fails", true, true, false, "pan began, pan changed, pan ended", false},
      {"touch refused: nothing, the view gets the touch", false, true, false, "", true},
      {"beginning refused: nothing, the view keeps the touch", true, false, false, "", true},
      {"simultaneous: both", true, true, true,
       "pan began, press began, pan changed, press changed, pan ended, press ended", false},
  };
  for (const auto& c : cases) {
    Scene s;
    auto delegate = std::make_shared<Refusing>();
    delegate->receive = c.receive;
    delegate->begin = c.begin;
    delegate->together = c.together;
    auto pan = s.add<PanGestureRecognizer>("pan");
    pan->setDelegate(delegate);
    auto press = s.add<LongPressGestureRecognizer>("press");
    press->setDelegate(delegate);
    // Wide enough for the 40 points moved below, so movement alone cannot make the press fail; in
    // the first row it is the pan's start that rules it out.
    press->setAllowableMovement(100);
    press->setMinimumPressDuration(0.1);
    auto control = View::make<Control>(RectMake(0, 0, 200, 200));
    s.view->addSubview(control);
    bool ended = false;
    // Set only if the touch was not taken from the control; the lift at (140, 100) is well inside
    // its bounds.
    control->addTarget(nullptr, [&](Control&) { ended = true; }, ControlEventTouchUpInside);

    s.fingers.touchDown({100, 100});
    s.fingers.moveTo({130, 100});
    // Passes the press's 0.1 seconds after the pan has had its chance to begin, which is why "pan
    // began" precedes "press began" when both may run.
    s.wait(0.2);
    s.fingers.moveTo({140, 100});
    s.fingers.touchesUp();
    EXPECT_EQ(s.joined(), c.expected) << c.name;
    EXPECT_EQ(ended, c.viewSawTheEnd) << c.name;
  }
}

TEST(GestureAndControls, ASingleTapBelongsToTheButton) {
  Scene s;
  s.add<TapGestureRecognizer>("tap");
  auto doubleTap = s.add<TapGestureRecognizer>("double");
  doubleTap->setNumberOfTapsRequired(2);
  // Covers window points 50 to 110 both ways, so (80, 80) hits the button while (200, 200) hits
  // only the view around it.
  auto button = View::make<Button>(RectMake(0, 0, 60, 60));
  s.view->addSubview(button);
  int taps = 0;
  button->addTarget(nullptr, [&](Control&) { ++taps; }, ControlEventTouchUpInside);

  s.fingers.tap({80, 80});
  // Lets the double tap time out, so this tap is not counted as the first of the pair that
  // follows.
  s.wait(1);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(s.joined(), "") << "the ancestor's single tap is refused";
  s.fingers.tap({80, 80}, 2);
  EXPECT_EQ(s.joined(), "double ended") << "a double tap is not the button's";
  // No wait is needed before checking, since here the single tap was not told to require the
  // double tap's failure.
  s.fingers.tap({200, 200});
  EXPECT_EQ(s.joined(), "double ended, tap ended") << "away from the button";
}

}  // namespace
}  // namespace ui
