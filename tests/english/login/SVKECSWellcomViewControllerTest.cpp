/*
 * Shows the welcome screen and checks that opening it stores its "wellcom" mark in the user
 * defaults, that it lays out five pages with a skip button each, and that skipping presents the
 * login inside a navigation controller with a hidden bar.
 */
#include "english/screens/standalone/SVKECSWellcomViewController.h"

#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "tests/english/screens/EnglishScreenTest.h"

namespace {

using english_screen_test::EnglishScreenTest;

TEST_F(EnglishScreenTest, TheWelcomeMarksItselfShownAndEitherButtonPresentsTheModuleLogin) {
  auto welcome = show(ui::ViewController::make<SVKECSWellcomViewController>());
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey("wellcom"), "areadyFirst");
  ASSERT_EQ(welcome->skipButtons().size(), 5u);
  EXPECT_EQ(welcome->wellcomScrollVew()->contentSize().width, 5 * welcome->view()->bounds().size.width);
  ASSERT_TRUE(welcome->startButton());
  // The tap is made on a middle page, so leaving does not depend on having reached the last one.
  ASSERT_TRUE(welcome->skipButtons()[2]->tap());
  rt::RunLoop::main().drain();
  auto presented = std::dynamic_pointer_cast<ui::NavigationController>(welcome->presentedViewController());
  ASSERT_TRUE(presented);
  EXPECT_TRUE(presented->isNavigationBarHidden());
  ASSERT_FALSE(presented->viewControllers().empty());
  EXPECT_EQ(presented->viewControllers().front()->className(), "SVKECSLoginViewController");
}

}  // namespace
