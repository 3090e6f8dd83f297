#pragma once

// SVNavBar: the navigation bar of every stack of the application: a light bar
// (RGB 248, 248, 248, also over the 20 points of the status bar above it)
// with a dark bold title (RGB 76, 76, 76, bold 18) and a 0.5-point line of
// RGB 178, 178, 178 along its bottom.
//
// Made by SVNavRootController's bar factory; owned by its navigation
// controller. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/views/ImageView.h"

class SVNavBar : public ui::NavigationBar {
 public:
  static std::shared_ptr<ui::NavigationBar> makeBar() { return make<SVNavBar>(); }

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVNavBar"; }

  // The bar-coloured strip at (0, -20), 320 x 20, over the status bar.
  const std::shared_ptr<ui::ImageView>& statusBarBackground() const { return statusBarBackground_; }

 private:
  std::shared_ptr<ui::ImageView> statusBarBackground_;
};
