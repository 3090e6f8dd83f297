/*
 * Exercises the welcome pages inside a real window, with a button laid underneath to show whether
 * touches get through. The fixture builds window, button and welcome view, and each test then
 * moves the pages by a different route: a simulated drag, a set offset, finger swipes or script
 * commands. The tests compare the scroll offset with the page dots and end, where they dismiss, by
 * tapping the last page's button. Removal of the view waits for the main run loop, so the tests
 * drain it before they look for the result.
 */
#include "app/welcome/SVKelpaWellcomView.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/driver/ScreenScript.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/AnimationRecorder.h"
#include "platform/ui/views/Window.h"

namespace {

// The welcome pages over a window, as the application delegate lays them.
class SVKelpaWellcomViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = ui::Window::create();
    window->makeKeyAndVisible();
    below = ui::Button::buttonWithType(ui::ButtonType::Custom);
    below->setFrame(ui::Rect{0, 300, 320, 60});
    window->addSubview(below);
    welcome = ui::View::make<SVKelpaWellcomView>(window->bounds());
    welcome->setBackgroundColor(ui::Color::clear());
    // Added after the button below, so it lies on top and takes the touches first; in the other
    // order the checks that the screen below is covered would fail.
    window->addSubview(welcome);
    touch = std::make_unique<ui::TouchSimulator>(window);
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::Button> below;
  std::shared_ptr<SVKelpaWellcomView> welcome;
  std::unique_ptr<ui::TouchSimulator> touch;
};

TEST_F(SVKelpaWellcomViewTest, PicturesAreChosenByTheViewsHeight) {
  EXPECT_EQ(welcome->imageNameArray(),
            (std::array<std::string, 4>{"5wellcom01.png", "5wellcom02.png", "5wellcom03.png", "5wellcom04.png"}));
  // The fixture's view is 568 high and gets the names starting with 5; at a height of 480 the same
  // four pages get those starting with 4.
  auto shorter = ui::View::make<SVKelpaWellcomView>(ui::Rect{0, 0, 320, 480});
  EXPECT_EQ(shorter->imageNameArray()[0], "4wellcom01.png");
  EXPECT_EQ(shorter->imageNameArray()[3], "4wellcom04.png");

  EXPECT_EQ(welcome->wellcomScrollVew()->frame(), (ui::Rect{0, 20, 320, 548}));
  EXPECT_EQ(welcome->wellcomScrollVew()->contentSize(), (ui::Size{1280, 548}));
  EXPECT_EQ(welcome->pageControl()->frame(), (ui::Rect{150, 543, 20, 20}));
  EXPECT_EQ(welcome->pageControl()->numberOfPages(), 4);
  // In content coordinates: three pages of 320 plus 88 put the left edge at 1048, so the button
  // comes into view only when the scroll view is near its last page.
  EXPECT_EQ(welcome->wellcomeButton()->frame(), (ui::Rect{3 * 320 + 88, 477, 130, 38}));
  EXPECT_EQ(welcome->wellcomeButton()->superview(), welcome->wellcomScrollVew()) << "on the last page";
}

TEST_F(SVKelpaWellcomViewTest, SwipesSettleOnWholePagesAndTheDotsFollow) {
  ASSERT_TRUE(welcome->wellcomScrollVew()->simulateDrag(ui::Point{-200, 0}));
  rt::RunLoop::main().drain();
  EXPECT_EQ(welcome->pageControl()->currentPage(), 1);
  EXPECT_DOUBLE_EQ(welcome->wellcomScrollVew()->contentOffset().x, 320);

  // A scroll that comes to rest between pages settles on the page of the
  // offset's integer ratio.
  welcome->wellcomScrollVew()->setContentOffset(ui::Point{2 * 320 + 250, 0});
  // The offset is 2 * 320 + 250 = 890, and 890 / 320 cut to an integer is 2, so the view goes back
  // to 640 although page 3 is nearer.
  welcome->scrollViewDidEndDecelerating(*welcome->wellcomScrollVew());
  EXPECT_EQ(welcome->pageControl()->currentPage(), 2);
  EXPECT_DOUBLE_EQ(welcome->wellcomScrollVew()->contentOffset().x, 640);
}

TEST_F(SVKelpaWellcomViewTest, TheLastPagesButtonFadesTheViewOutAndFreesTheScreenBelow) {
  EXPECT_NE(touch->tap(ui::Point{160, 10}), below) << "the status bar strip is the welcome view's, clear";
  EXPECT_NE(touch->tap(ui::Point{160, 330}), below) << "the pictures cover the screen below";

  welcome->wellcomScrollVew()->setContentOffset(ui::Point{3 * 320, 0});
  // The button's middle in window coordinates. At offset 960 its left edge shows at 88, half its
  // width adds 65, and vertically the scroll view's top of 20 is added to 477 and half the height,
  // 19: the point (153, 516).
  auto hit = touch->tap(ui::Point{88 + 65, 20 + 477 + 19});
  EXPECT_EQ(hit, welcome->wellcomeButton());
  // The alpha already reads 0 straight after the tap, before the run loop has turned, while the
  // view stays in the window until the drain below.
  EXPECT_DOUBLE_EQ(welcome->alpha(), 0);
  ASSERT_TRUE(ui::AnimationRecorder::shared().last().has_value());
  EXPECT_DOUBLE_EQ(ui::AnimationRecorder::shared().last()->duration, 0.35);
  EXPECT_EQ(welcome->superview(), window) << "removed when the fade completes";
  rt::RunLoop::main().drain();
  EXPECT_EQ(welcome->superview(), nullptr);
  EXPECT_EQ(touch->tap(ui::Point{160, 330}), below);
}

// A finger pages the pictures as the drag drivers do; the dots follow and
// the last page's button dismisses the view.
TEST_F(SVKelpaWellcomViewTest, FingerSwipesPageToTheLastPictureWhoseButtonDismisses) {
  auto scroll = welcome->wellcomScrollVew();
  // The same point that dismisses the view on the last page; here the button is still three pages
  // to the right, so the tap must leave the alpha at 1.
  EXPECT_NE(touch->tap(ui::Point{153, 516}), welcome->wellcomeButton()) << "not on the first page";
  EXPECT_DOUBLE_EQ(welcome->alpha(), 1);

  for (int page = 1; page <= 3; ++page) {
    touch->swipe(ui::Point{270, 300}, ui::Point{50, 300});
    rt::RunLoop::main().drain();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, page * 320.0);
    EXPECT_EQ(welcome->pageControl()->currentPage(), page);
  }
  touch->swipe(ui::Point{270, 300}, ui::Point{50, 300});
  rt::RunLoop::main().drain();
  EXPECT_EQ(welcome->pageControl()->currentPage(), 3) << "no page after the last";

  touch->swipe(ui::Point{50, 300}, ui::Point{270, 300});
  rt::RunLoop::main().drain();
  EXPECT_EQ(welcome->pageControl()->currentPage(), 2) << "back one page";
  // Returns to the last page, since the button is under the tapped point only there.
  touch->swipe(ui::Point{270, 300}, ui::Point{50, 300});
  rt::RunLoop::main().drain();

  EXPECT_EQ(touch->tap(ui::Point{153, 516}), welcome->wellcomeButton());
  EXPECT_DOUBLE_EQ(welcome->alpha(), 0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(welcome->superview(), nullptr);
}

// The terminal driver's swipes and point tap, as the demo script uses them.
TEST_F(SVKelpaWellcomViewTest, ScreenScriptSwipesLeftThroughThePagesAndTapsTheButton) {
  ui::ScreenScript script(window);
  for (int page = 1; page <= 3; ++page) {
    // The page is checked with no drain in between, so the script command has to return with the
    // swipe already settled.
    ASSERT_TRUE(script.execute("swipe left").ok);
    EXPECT_EQ(welcome->pageControl()->currentPage(), page);
  }
  ASSERT_TRUE(script.execute("tap-at 153 516").ok);
  rt::RunLoop::main().drain();
  EXPECT_EQ(welcome->superview(), nullptr);
}

}  // namespace
