#pragma once

// SVKECSWellcomViewController: the first-launch welcome of the module run as
// an application of its own: five paged pictures, each with "跳过指引", the
// last with "开 始 体 验"; both buttons present the module login in a
// navigation controller with a hidden bar. Loading marks the welcome as shown
// ("wellcom" = "areadyFirst"); nothing decides here whether it appears.
// Made with ui::ViewController::make<SVKECSWellcomViewController>(); main
// thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"

class SVKECSWellcomViewController : public ui::ViewController {
 public:
  static constexpr const char* kShownKey = "wellcom";
  static constexpr int kPages = 5;

  std::string className() const override { return "SVKECSWellcomViewController"; }
  void viewDidLoad() override;
  void skipWellcom();

  const std::shared_ptr<ui::ScrollView>& wellcomScrollVew() const { return wellcomScrollVew_; }
  const std::vector<std::shared_ptr<ui::Button>>& skipButtons() const { return skipButtons_; }
  const std::shared_ptr<ui::Button>& startButton() const { return startButton_; }

 private:
  std::shared_ptr<ui::ScrollView> wellcomScrollVew_;
  std::vector<std::shared_ptr<ui::Button>> skipButtons_;
  std::shared_ptr<ui::Button> startButton_;
};
