#pragma once

// SVFZDoneToolbar: an SVFZBackToolbar with a right button (270, 0, 44, 44,
// tag 1) without title or picture: the owner supplies them. Main thread only.

#include "common/toolbar/SVFZBackToolbar.h"

class SVFZDoneToolbar : public SVFZBackToolbar {
 public:
  std::string className() const override { return "SVFZDoneToolbar"; }
  void initWithFrame(const ui::Rect& frame) override;
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }

 private:
  std::shared_ptr<ui::Button> rightButton_;
};
