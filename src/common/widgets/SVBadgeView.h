#pragma once

// SVBadgeView: the count badge, 28 by 18 points at the origin it is given.
// A negative count shows the plain new-items dot, 0 hides the badge, 1 to 9
// the number on a circle, 10 to 98 on a longer pill, 99 and more "99+".
// Takes no touches. Made with ui::View::make<SVBadgeView>(frame) (only the
// origin counts); main thread only.

#include <memory>

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVBadgeView : public ui::View {
 public:
  std::string className() const override { return "SVBadgeView"; }
  void initWithFrame(const ui::Rect& frame) override;
  // Builds the badge at the frame's origin.
  void setMyFrame(const ui::Rect& frame);

  int count() const { return count_; }
  void setCount(int count);

  const std::shared_ptr<ui::ImageView>& backgroundView() const { return background_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return label_; }

 private:
  int count_ = 0;
  std::shared_ptr<ui::ImageView> background_;
  std::shared_ptr<ui::Label> label_;
};
