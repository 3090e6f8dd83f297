#pragma once

// SVKESCountView: the round count badge of the module's side menu: a filled
// ellipse (red, or RGB 36, 126, 183 when `redOrBule` is not 0) with the count
// in white bold 12 on it. A count whose text is wider than the badge widens
// it to the text's width + 5; it never narrows again. Callers hide a badge
// whose count is below 1. Made with create(frame, count) or
// ui::View::make<SVKESCountView>(frame) (no label); main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/Label.h"

class SVKESCountView : public ui::View {
 public:
  static std::shared_ptr<SVKESCountView> create(const ui::Rect& frame, int count);
  std::string className() const override { return "SVKESCountView"; }
  void initWithFrame(const ui::Rect& frame) override;
  void drawContent(ui::GraphicsContext& context) const override;

  void updateTheMessageCount(int count);
  // The bounce of the number: the label's centre along these points over 1 s.
  std::vector<ui::Point> startAnimation();

  int redOrBule = 0;
  int oldCount() const { return oldCount_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }

 private:
  int oldCount_ = 0;
  std::shared_ptr<ui::Label> countLabel_;
};
