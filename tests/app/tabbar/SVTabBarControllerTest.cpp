/*
 * Follows the frame of the content view, the controller's first subview, as the tab bar is hidden
 * and shown again.
 */
#include "app/tabbar/SVTabBarController.h"

#include <gtest/gtest.h>

#include "platform/ui/controllers/TabBar.h"

namespace {

TEST(SVTabBarControllerTest, HidingGivesTheContentTheWholeViewAndShowingTakesTheBarsHeightBack) {
  auto tabs = ui::ViewController::make<SVTabBarController>();
  tabs->setViewControllers({ui::ViewController::create(), ui::ViewController::create()});
  const ui::Rect bounds = tabs->view()->bounds();
  const auto content = tabs->view()->subviews()[0];
  // The first subview has to be the content: if the bar came first, the frame checks below would
  // measure the wrong view.
  ASSERT_FALSE(std::dynamic_pointer_cast<ui::TabBar>(content));

  tabs->setHideTabBar(true);
  EXPECT_EQ(content->frame(), bounds);
  EXPECT_FALSE(tabs->tabBar()->isHidden()) << "the bar itself stays";
  tabs->setHideTabBar(false);
  EXPECT_EQ(content->frame(), (ui::Rect{0, 0, bounds.size.width, bounds.size.height - 49}));
}

}  // namespace
