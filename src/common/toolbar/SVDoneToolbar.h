#pragma once

// SVDoneToolbar: an SVBackToolbar with a right-hand button (tag 1) at
// (271, 4, 44, 36): yellow background, title colour RGB (33, 92, 155), bold
// system font 14; the owner sets its title. Its tap reports index 1.
// Main thread only.

#include "common/toolbar/SVBackToolbar.h"

class SVDoneToolbar : public SVBackToolbar {
 public:
  std::string className() const override { return "SVDoneToolbar"; }
  void initWithFrame(const ui::Rect& frame) override;
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }

 private:
  std::shared_ptr<ui::Button> rightButton_;
};
