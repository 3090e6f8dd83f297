/*
 * Switches the content view between the full bounds and the bounds less the tab bar's height; with
 * fewer than two subviews it changes nothing.
 */
#include "app/tabbar/SVTabBarController.h"

#include "platform/ui/controllers/TabBar.h"

void SVTabBarController::setHideTabBar(bool hide) {
  const auto& subviews = view()->subviews();
  if (subviews.size() < 2) return;
  // The tab bar may be the first subview, so its type decides which of the two is the content.
  const auto& content =
      std::dynamic_pointer_cast<ui::TabBar>(subviews[0]) ? subviews[1] : subviews[0];
  const ui::Rect bounds = view()->bounds();
  if (hide) {
    content->setFrame(bounds);
  } else {
    content->setFrame(ui::Rect{bounds.origin.x, bounds.origin.y, bounds.size.width,
                               bounds.size.height - tabBar()->frame().size.height});
  }
}
