#pragma once

// SVKECSTipsView: the waiting overlay of the module's sign-in: a transparent
// view that takes every touch (so nothing under it can be tapped) with a
// black rounded box of 100 by 100 in the middle holding the caller's centre
// view (a spinner, an icon) and a tip under it. Set both, then call
// reloadSubViews. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

class SVKECSTipsView : public ui::View {
 public:
  std::string className() const override { return "SVKECSTipsView"; }
  void initWithFrame(const ui::Rect& frame) override;

  void setCenterLogView(std::shared_ptr<ui::View> view) { centerLogView_ = std::move(view); }
  void setTips(std::string tips) { tips_ = std::move(tips); }
  // Builds the box from the centre view and the tip.
  void reloadSubViews();

  const std::shared_ptr<ui::View>& box() const { return box_; }
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }

 private:
  std::shared_ptr<ui::View> centerLogView_;
  std::string tips_;
  std::shared_ptr<ui::View> box_;
  std::shared_ptr<ui::Label> tipLabel_;
};
