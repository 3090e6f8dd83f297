/*
 * Checks what the base screen gives to the screens built on it: the mark view, the waiting and
 * error panels, and the helpers for the navigation bar. One panel is current at a time: showing
 * another removes the old one at once, and progress() follows the panel on display. Timed panels
 * are tested on a manual clock, where advancing the time and then draining the run loop lets a due
 * hide happen. The last test covers the weak link between a bar button and its screen.
 */
#include "common/base/SVUIViewController.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

// Stands in for a real screen; back is the action for the bar button and counts its calls. The
// platform's class of the same name has to be written ui::Screen here.
class Screen : public SVUIViewController {
 public:
  void back() { ++backs; }
  int backs = 0;
};

class SVUIViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = ui::ViewController::make<Screen>();
    // Asking for the view makes the screen load it, which the tests take as done.
    screen->view();
  }
  // Kept out of SetUp because one test needs to run without a key window.
  std::shared_ptr<ui::Window> keyWindow() {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    return window;
  }
  std::shared_ptr<Screen> screen;
};

TEST_F(SVUIViewControllerTest, LoadedViewHasMarkViewAndBarsThatDoNotExtendOverIt) {
  ASSERT_NE(screen->markView(), nullptr);
  EXPECT_EQ(screen->markView()->frame(), (ui::Rect{{0, 64}, {320, 396}}));
  EXPECT_EQ(screen->markView()->superview(), nullptr);
  EXPECT_FALSE(screen->extendedLayoutIncludesOpaqueBars());
  EXPECT_FALSE(screen->automaticallyAdjustsScrollViewInsets());
  EXPECT_EQ(screen->progress(), nullptr);
}

TEST_F(SVUIViewControllerTest, WaitingPanelCoversKeyWindowBelowBarsAndReplacesTheShownOne) {
  auto window = keyWindow();
  const double height = ui::Screen::mainScreen().bounds().size.height;

  auto first = screen->showWaitingWithTitle("登录...", screen->markView(), true);
  ASSERT_EQ(screen->progress(), first);
  EXPECT_EQ(first->superview(), window);
  EXPECT_EQ(first->frame(), (ui::Rect{{0, 64}, {320, height - 64}}));
  // The mark view passed in is moved to the same area as the panel: all of the window below the
  // bars.
  EXPECT_EQ(screen->markView()->frame(), first->frame());
  EXPECT_EQ(first->yOffset(), -44);
  EXPECT_EQ(first->labelText(), "登录...");
  EXPECT_TRUE(first->isShowing());

  auto second = screen->showWaitingWithTitle("保存...", false);
  EXPECT_NE(second, first);
  EXPECT_EQ(first->superview(), nullptr) << "the old panel goes at once";
  EXPECT_EQ(screen->progress(), second);
  // Counts the window's subviews to show that the replaced panel left nothing behind.
  EXPECT_EQ(window->subviews().size(), 1u);

  screen->progress()->hide(true);
  EXPECT_EQ(screen->progress(), second) << "an animated hide ends on the next turn";
  // The animated hide completes in this turn of the loop, and progress() is cleared with it.
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->progress(), nullptr);
  EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(SVUIViewControllerTest, WithoutKeyWindowThePanelGoesOnTheScreensView) {
  auto panel = screen->showWaitingWithTitle("等待", true);
  // No window was made in this test, so the panel falls back to the screen's own view.
  EXPECT_EQ(panel->superview(), screen->view());

  auto inView = ui::View::create({{0, 0}, {320, 480}});
  auto placed = screen->showWaitingWithTitle("等待", inView);
  EXPECT_EQ(placed->superview(), inView);
  // The panel leaves the top 64 points of the given view free: 480 - 64 = 416.
  EXPECT_EQ(placed->frame(), (ui::Rect{{0, 64}, {320, 416}}));
  EXPECT_EQ(panel->superview(), nullptr);
}

TEST_F(SVUIViewControllerTest, ErrorPanelShowsNoSpinnerAndHidesAfterTwoSeconds) {
  // Set before the panel appears, so that its two seconds pass when the test says so.
  rt::Clock::shared().setManual(true);
  keyWindow();
  auto panel = screen->showErrorWithTitle("服务器出错", false);
  EXPECT_EQ(panel->mode(), ui::ProgressHUDMode::CustomView);
  EXPECT_NE(panel->customView(), nullptr);

  // The panel is checked on both sides of its limit: at 1.9 seconds it is still there, at 1.9 +
  // 0.2 = 2.1 it is gone.
  rt::Clock::shared().advance(rt::seconds(1.9));
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->progress(), panel);

  rt::Clock::shared().advance(rt::seconds(0.2));
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->progress(), nullptr);
  EXPECT_EQ(panel->superview(), nullptr);
}

TEST_F(SVUIViewControllerTest, AReplacedErrorPanelRunningOutLeavesThePanelOfTheLastFailureAlone) {
  rt::Clock::shared().setManual(true);
  auto window = keyWindow();
  auto first = screen->showErrorWithTitle("网络错误", false);
  rt::Clock::shared().advance(rt::seconds(1.5));
  rt::RunLoop::main().drain();
  // The first panel would be due at 2.0 seconds and this one, shown at 1.5, at 3.5. The clock next
  // stops at 2.5, between the two, and then at 3.6, after both.
  auto second = screen->showErrorWithTitle("服务器出错", false);
  EXPECT_EQ(first->superview(), nullptr);

  // The first panel's two seconds run out: the second stays.
  rt::Clock::shared().advance(rt::seconds(1.0));
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->progress(), second);
  EXPECT_EQ(second->superview(), window);
  EXPECT_TRUE(second->isShowing());

  // The second runs its own full two seconds.
  rt::Clock::shared().advance(rt::seconds(1.1));
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->progress(), nullptr);
  EXPECT_EQ(second->superview(), nullptr);

  // A wait panel shown over a running error panel is not taken away either.
  auto error = screen->showErrorWithTitle("失败", false);
  auto waiting = screen->showWaitingWithTitle("加载中", false);
  // Runs past the two seconds of the replaced error panel. The waiting panel has no time limit of
  // its own and must stay.
  rt::Clock::shared().advance(rt::seconds(2.5));
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->progress(), waiting);
  EXPECT_EQ(error->superview(), nullptr);
}

TEST_F(SVUIViewControllerTest, BarHelpersSetTitleAndBackButtonThatCallsItsTargetWeakly) {
  screen->setBarTitle("选择学校");
  EXPECT_EQ(screen->navigationItem()->title(), "选择学校");

  screen->setBarLeftTarget(screen, &Screen::back);
  auto item = screen->navigationItem()->leftBarButtonItem();
  ASSERT_NE(item, nullptr);
  // The bar item wraps an ordinary button as its custom view, and that button is what gets tapped.
  auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
  ASSERT_NE(button, nullptr);
  EXPECT_NE(button->imageForState(ui::ControlStateNormal), nullptr) << "no title: the back image";
  EXPECT_FALSE(button->titleForState(ui::ControlStateNormal).has_value());
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(screen->backs, 1);

  screen->setBarLeftTarget(screen, &Screen::back, std::string("返回"));
  // The second call put a new item in the bar, so the button has to be fetched again.
  auto titled = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem()->leftBarButtonItem()->customView());
  EXPECT_EQ(titled->titleForState(ui::ControlStateNormal), "返回");
  EXPECT_TRUE(titled->tap());
  EXPECT_EQ(screen->backs, 2);

  // The button does not keep its screen alive.
  std::weak_ptr<Screen> weak = screen;
  // Drops the fixture's reference. The test still holds the button, so the screen can go away only
  // if the button's target is not an owning reference.
  screen.reset();
  EXPECT_TRUE(weak.expired());
  // The tap is still accepted with the target gone; there is just no screen left to call.
  EXPECT_TRUE(titled->tap());
}

}  // namespace
