#pragma once

// SVTabBarController: a second tab bar controller that can give its content
// the whole view: setHideTabBar(true) stretches the content view over the
// view's bounds, false gives the tab bar its height back at the bottom. The
// tab bar itself stays where it is.
//
// Made with ui::ViewController::make<SVTabBarController>(). Main thread only.
// No caller: kept because it belongs to the tab bar family screens may use.

#include <string>

#include "platform/ui/controllers/TabBarController.h"

class SVTabBarController : public ui::TabBarController {
 public:
  std::string className() const override { return "SVTabBarController"; }
  void setHideTabBar(bool hide);
  void addNotification() {}
  void removeNotificatioin() {}
};
