#pragma once

// SVNavRootController: every navigation stack of the application (the
// window's root stack, each tab's stack, the stacks feature screens open),
// with an SVNavBar of style 2 and dark status-bar content, over a view of
// RGB(37, 45, 59).
//
// Made with create(root) or make<SVNavRootController>(SVNavBar::makeBar, {});
// owned by whoever shows it. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/controllers/NavigationController.h"

class SVNavRootController : public ui::NavigationController {
 public:
  // A stack with an SVNavBar and `root` as its only controller (none when null).
  static std::shared_ptr<SVNavRootController> create(const std::shared_ptr<ui::ViewController>& root = nullptr);

  std::string className() const override { return "SVNavRootController"; }
  void viewDidLoad() override;
  ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::Default; }
};
