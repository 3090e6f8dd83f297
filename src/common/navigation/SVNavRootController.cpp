/*
 * Builds navigation stacks that use SVNavBar: create passes the bar factory and an empty toolbar
 * factory to the base class, and viewDidLoad sets the colours and bar style once the view exists.
 */
#include "common/navigation/SVNavRootController.h"

#include "common/navigation/SVNavBar.h"

std::shared_ptr<SVNavRootController> SVNavRootController::create(const std::shared_ptr<ui::ViewController>& root) {
  auto navigation = make<SVNavRootController>(&SVNavBar::makeBar, ui::NavigationController::ToolbarFactory());
  if (root) navigation->setViewControllers({root});
  return navigation;
}

void SVNavRootController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  setNeedsStatusBarAppearanceUpdate();
  navigationBar()->setBarStyle(ui::BarStyle::BlackTranslucent);
}
