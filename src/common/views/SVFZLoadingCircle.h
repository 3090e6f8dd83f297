#pragma once

// SVFZLoadingCircle: a full-screen loading backdrop: `bgView`, black at alpha
// 0.2, with a white spinner. showLoading(view) covers `view` below the bars
// (the controller's view takes the view's frame moved down by 64 points and
// made 64 lower; bgView reaches back up over the whole area) and adds itself
// to it; the caller keeps the controller and removes its view when done.
//
// Made with ui::ViewController::make<SVFZLoadingCircle>(); main thread only.

#include <memory>

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/ActivityIndicatorView.h"

class SVFZLoadingCircle : public ui::ViewController {
 public:
  std::string className() const override { return "SVFZLoadingCircle"; }
  void viewDidLoad() override;
  void showLoading(const std::shared_ptr<ui::View>& view);

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }

 private:
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
};
