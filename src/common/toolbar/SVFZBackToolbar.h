#pragma once

// SVFZBackToolbar: an SVFZToolbar with a title (65, 11, width - 130, 22), a
// subtitle (65, 24, 178, 16) and a left button "返回" (5, 0, 44, 44, tag 0).
// Main thread only.

#include "common/toolbar/SVFZToolbar.h"
#include "platform/ui/views/Label.h"

class SVFZBackToolbar : public SVFZToolbar {
 public:
  std::string className() const override { return "SVFZBackToolbar"; }
  void initWithFrame(const ui::Rect& frame) override;
  // The title label becomes 40 high with the subtitle hidden, 22 with it shown.
  void setHiddenSubTitleLabel(bool hidden);

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
  const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> subTitleLabel_;
  std::shared_ptr<ui::Button> leftButton_;
};
