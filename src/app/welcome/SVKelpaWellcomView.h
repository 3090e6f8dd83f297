#pragma once

// SVKelpaWellcomView: the paged introduction laid over the whole window at
// the first activation after an installation or an update. Four full-screen
// pictures ("5wellcom01.png" ... for a 568-point-high view, "4wellcom01.png"
// ... otherwise) page under the 20 points of the status bar, with four dots
// at (150, H - 25); the button on the last page ("wellcom_bnt_normal",
// pressed "wellcom_bnt_push", 130 x 38) fades the view out in 0.35 s and
// removes it.
//
// Made with make<SVKelpaWellcomView>(the window's bounds) by the application
// delegate and owned by the window while shown. Main thread only.

#include <array>
#include <memory>
#include <string>

#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/View.h"

class SVKelpaWellcomView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr int kPageCount = 4;
  static constexpr double kFadeSeconds = 0.35;

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVKelpaWellcomView"; }

  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void pressWellComeBtn();

  const std::shared_ptr<ui::ScrollView>& wellcomScrollVew() const { return wellcomScrollVew_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  const std::array<std::string, kPageCount>& imageNameArray() const { return imageNameArray_; }
  const std::shared_ptr<ui::Button>& wellcomeButton() const { return button_; }

 private:
  std::shared_ptr<ui::ScrollView> wellcomScrollVew_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::array<std::string, kPageCount> imageNameArray_;
  std::shared_ptr<ui::Button> button_;
};
