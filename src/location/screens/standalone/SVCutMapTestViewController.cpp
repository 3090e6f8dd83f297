/*
 * Shows one button and, at each tap, pushes a new screen of map pictures onto the navigation
 * stack.
 */
#include "location/screens/standalone/SVCutMapTestViewController.h"

#include "common/base/ControlActions.h"
#include "location/screens/standalone/SVSkipViewController.h"
#include "platform/ui/controllers/NavigationController.h"

void SVCutMapTestViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  button_ = ui::Button::create(ui::RectMake(100, 100, 100, 40));
  button_->setBackgroundColor(ui::Color::red());
  onTouchUpInside(button_, self<SVCutMapTestViewController>(), &SVCutMapTestViewController::skip);
  view()->addSubview(button_);
}

void SVCutMapTestViewController::skip() {
  // On a screen shown outside a navigation controller there is nothing to push onto, and the tap
  // does nothing.
  if (auto navigation = navigationController())
    navigation->pushViewController(ui::ViewController::make<SVSkipViewController>(), true);
}
