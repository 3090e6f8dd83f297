#pragma once

// SVFZVideoTitleView: the strip along the bottom of a video's thumbnail:
// a gradient from clear to black at 0.8, the video icon at the left and the
// length in white 12-point text at the right. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVFZVideoTitleView : public ui::View {
 public:
  static constexpr double kHeight = 20;

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVFZVideoTitleView"; }

  void setTitle(const std::string& text);
  const std::shared_ptr<ui::Label>& titleLabel() const { return title_; }

 private:
  std::shared_ptr<ui::ImageView> icon_;
  std::shared_ptr<ui::Label> title_;
};
