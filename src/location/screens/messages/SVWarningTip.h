#pragma once

// SVWarningTip: the band over a location message's detail: the sender's
// avatar and "<name>在<date><message>". Main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVWarningTip : public ui::View {
 public:
  static constexpr double kHeight = 40;

  static std::shared_ptr<SVWarningTip> create(const ui::Rect& frame);
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVWarningTip"; }

  std::string name, dateString, message;
  void fitView();

  const std::shared_ptr<ui::ImageView>& leftImageview() const { return leftImageview_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return description_; }

 private:
  std::shared_ptr<ui::ImageView> leftImageview_;
  std::shared_ptr<ui::Label> description_;
};
