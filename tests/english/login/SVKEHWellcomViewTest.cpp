/*
 * Checks the five-page welcome view twice: alone, with a counting delegate, and as the app
 * delegate lays it over the login at a first launch. The view reports its end through
 * wellconUnlockerView, and the app delegate answers by taking it off the window, which leaves the
 * login root in view. A key in the user defaults, stored during the launch, decides whether the
 * welcome is shown, so the launch test removes it first.
 */
#include "english/screens/standalone/SVKEHWellcomView.h"

#include <gtest/gtest.h>

#include "english/screens/standalone/SVCSAppDelegate.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/views/Screen.h"
#include "tests/english/screens/EnglishScreenTest.h"

namespace {

using english_screen_test::EnglishScreenTest;

// Counts how often the welcome reports its end, so that one tap can be told from several.
class CountingWelcomeDelegate : public SVHWellcomViewDelegate {
 public:
  void wellconUnlockerView() override { ++ends; }
  int ends = 0;
};

TEST(SVKEHWellcomViewTest, FivePagesWithTheirPicturesADotPerPageAndTheEndOnTheLastPage) {
  struct Case {
    double height;
    const char* first;
    const char* last;
  } cases[] = {{568, "5wellcom01.png", "5wellcom05.png"},
               {480, "4wellcom01.png", "4wellcom05.png"},
               {667, "4wellcom01.png", "4wellcom05.png"}};
  // Of the heights tried, 568 gets the pictures with the prefix 5, while both the smaller 480 and
  // the larger 667 get those with the prefix 4.
  for (const auto& c : cases) {
    const auto names = SVKEHWellcomView::imageNamesForHeight(c.height);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names.front(), c.first) << c.height;
    EXPECT_EQ(names.back(), c.last) << c.height;
  }

  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  auto welcome = ui::View::make<SVKEHWellcomView>(ui::RectMake(0, 0, screen.width, screen.height));
  const double width = screen.width;
  EXPECT_EQ(welcome->wellcomScrollVew()->frame().origin.y, 20);
  EXPECT_EQ(welcome->wellcomScrollVew()->contentSize().width, 5 * width);
  // The view is made with the size of the main screen, so its pictures must be those chosen for
  // that height.
  EXPECT_EQ(welcome->imageNameArray(), SVKEHWellcomView::imageNamesForHeight(screen.height));
  const auto& dots = welcome->pageControl();
  EXPECT_EQ(dots->numberOfPages(), 5);
  EXPECT_EQ(dots->currentPage(), 0);
  EXPECT_FALSE(dots->isUserInteractionEnabled());
  EXPECT_EQ(dots->frame().origin.y, screen.height - 25);
  // The start button lies in the scrolled content, so its x counts from the first page: with a
  // width of 320 it is 4 * 320 + 60 = 1340.
  EXPECT_EQ(welcome->startButton()->frame().origin.x, 4 * width + 60) << "on the last page";

  // A swipe that comes to rest between pages snaps to the page it shows most of.
  welcome->wellcomScrollVew()->setContentOffset(ui::PointMake(2.6 * width, 0));
  welcome->scrollViewDidEndDecelerating(*welcome->wellcomScrollVew());
  // An offset of 2.6 widths gives page index 2, the whole part of the number, and the dot changes
  // at once.
  EXPECT_EQ(dots->currentPage(), 2);
  // The offset is polled for up to two seconds, which leaves room for an animated scroll back to 2
  // * width.
  EXPECT_TRUE(rt::RunLoop::main().runUntil(
      [&] { return welcome->wellcomScrollVew()->contentOffset().x == 2 * width; },
      std::chrono::seconds(2)));

  welcome->skipWellcom();  // no delegate: nothing
  CountingWelcomeDelegate delegate;
  welcome->setDelegate(&delegate);
  ASSERT_TRUE(welcome->startButton()->tap());
  EXPECT_EQ(delegate.ends, 1);
}

class SVKEHWellcomViewLaunchTest : public EnglishScreenTest {
 protected:
  // Looks through the direct subviews of the window and returns null when no welcome is among
  // them, which is how the tests recognise that it is gone or was never shown.
  static std::shared_ptr<SVKEHWellcomView> welcomeOn(const SVCSAppDelegate& delegate) {
    for (const auto& view : delegate.window()->subviews()) {
      if (auto welcome = std::dynamic_pointer_cast<SVKEHWellcomView>(view)) return welcome;
    }
    return nullptr;
  }
  static std::string rootClass(const SVCSAppDelegate& delegate) {
    auto root = std::dynamic_pointer_cast<ui::NavigationController>(
        delegate.window()->rootViewController());
    return root && !root->viewControllers().empty() ? root->viewControllers().front()->className()
                                                    : "";
  }
};

TEST_F(SVKEHWellcomViewLaunchTest,
       TheFirstStandaloneRunOpensOnTheWelcomeWhoseEndLeavesTheModuleLogin) {
  // Without the stored key this launch counts as the first one.
  rt::UserDefaults::standard().removeObjectForKey(SVCSAppDelegate::kWelcomedKey);
  SVCSAppDelegate delegate;
  ASSERT_TRUE(
      delegate.didFinishLaunchingWithOptions(ui::Window::create(ui::RectMake(0, 0, 320, 568))));
  auto welcome = welcomeOn(delegate);
  ASSERT_TRUE(welcome) << "laid over the login the first time";
  EXPECT_EQ(welcome->delegate(), &delegate);
  // The key is already stored while the welcome is still showing, so an app closed before its end
  // would not show it again.
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey(SVCSAppDelegate::kWelcomedKey),
            "areadyFirst");
  // The tap goes through the delegate to wellconUnlockerView; the removal is checked after the
  // loop has been drained.
  ASSERT_TRUE(welcome->startButton()->tap());
  rt::RunLoop::main().drain();
  EXPECT_FALSE(welcomeOn(delegate));
  EXPECT_EQ(rootClass(delegate), "SVKECSLoginViewController");

  // A second delegate starts from the same user defaults, where the key now stands, and so goes
  // directly to the login.
  SVCSAppDelegate again;
  ASSERT_TRUE(
      again.didFinishLaunchingWithOptions(ui::Window::create(ui::RectMake(0, 0, 320, 568))));
  EXPECT_FALSE(welcomeOn(again)) << "shown once";
  EXPECT_EQ(rootClass(again), "SVKECSLoginViewController");
}

}  // namespace
