/*
 * Covers a view that registers for a notification in a hook and stops listening when it is
 * destroyed, an overlay that lets touches through or redirects them, and a view with a fixed x.
 * The first two are judged by counters kept outside the views and by the hit-test result, the last
 * by its frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/views/OverLayView.h"
#include "common/views/SVUIView.h"
#include "common/views/imm.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Button.h"

namespace {

// A view that counts a notification it registers in its hook.
class CountingView : public SVUIView {
 public:
  void addNotification() override {
    // The callback holds its own copy of the counter pointer and not the view, so a call that came
    // after the view's end would be counted instead of touching a dead object.
    rt::NotificationCenter::defaultCenter().addObserver(this, "smallViewsPing", nullptr,
                                                        [counter = counter](const rt::Notification&) { ++*counter; });
  }
  std::shared_ptr<int> counter = std::make_shared<int>(0);
};

// Sends every touch on the overlay to one chosen view.
struct OverlayRouter : OverLayViewDelegate {
  std::shared_ptr<ui::View> overLayView(OverLayView&, ui::Point, const std::shared_ptr<ui::Event>&) override {
    return target;
  }
  std::shared_ptr<ui::View> target;
};

TEST(SmallViewsTest, SVUIViewRegistersInItsHookAndStopsListeningWhenItGoes) {
  auto counter = std::make_shared<int>(0);
  {
    auto view = std::make_shared<CountingView>();
    // Must come before initWithFrame, which runs the hook. The callback copies the pointer it
    // finds at that moment, so a later swap would leave it counting on the old counter.
    view->counter = counter;
    view->initWithFrame({{0, 0}, {10, 10}});
    view->setUserDatas(std::string("data"));
    rt::NotificationCenter::defaultCenter().postNotificationName("smallViewsPing");
    EXPECT_EQ(*counter, 1);
  }
  rt::NotificationCenter::defaultCenter().postNotificationName("smallViewsPing");
  EXPECT_EQ(*counter, 1) << "no observer outlives its view";
}

TEST(SmallViewsTest, OverlayPassesTouchesThroughOrToTheViewItsDelegateChooses) {
  auto root = ui::View::create({{0, 0}, {320, 480}});
  auto below = ui::Button::create({{0, 0}, {320, 480}});
  int belowTaps = 0;
  below->addTarget(nullptr, [&](ui::Control&) { ++belowTaps; }, ui::ControlEventTouchUpInside);
  root->addSubview(below);
  auto overlay = ui::View::make<OverLayView>({{0, 0}, {320, 480}});
  root->addSubview(overlay);
  ui::TouchSimulator touch(root);

  // The overlay lies over the whole button, so the tap can reach the button only if the overlay
  // declines the hit.
  touch.tap({100, 100});
  EXPECT_EQ(belowTaps, 1) << "with no delegate the overlay is not hit";

  auto router = std::make_shared<OverlayRouter>();
  auto other = ui::Button::create({{0, 0}, {10, 10}});
  int otherTaps = 0;
  other->addTarget(nullptr, [&](ui::Control&) { ++otherTaps; }, ui::ControlEventTouchUpInside);
  // This button covers only the first 10 by 10 points. The point (100, 100) lies outside it, so
  // the hit test can return it only by way of the overlay's delegate.
  root->addSubview(other);
  router->target = other;
  overlay->setDelegate(router);
  EXPECT_EQ(root->hitTest({100, 100}), other);
}

TEST(SmallViewsTest, ImmAlwaysStandsAtX295) {
  auto view = ui::View::make<imm>({{10, 20}, {15, 16}});
  // Only x is replaced, 10 here and 0 in setFrame below; y, width and height pass through
  // unchanged.
  EXPECT_EQ(view->frame(), (ui::Rect{{295, 20}, {15, 16}}));
  view->setFrame({{0, 5}, {20, 30}});
  EXPECT_EQ(view->frame(), (ui::Rect{{295, 5}, {20, 30}}));
}

}  // namespace
