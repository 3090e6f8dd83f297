#pragma once

// imm: an image view that always stands at x 295; setFrame keeps the given
// y, width and height. Main thread only.

#include "platform/ui/views/ImageView.h"

class imm : public ui::ImageView {
 public:
  static constexpr double kX = 295;
  std::string className() const override { return "imm"; }
  void setFrame(const ui::Rect& frame) override;
};
