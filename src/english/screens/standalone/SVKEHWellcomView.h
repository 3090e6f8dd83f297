#pragma once

// SVKEHWellcomView: the first-launch welcome of the module run as an
// application of its own, as a view laid over the window: five paged
// pictures with a page control, the last page with a button that ends the
// welcome. Its end goes to the delegate (SVHWellcomViewDelegate), which
// takes the view away and shows the module login. The delegate is not
// owned: the one who sets it clears it before it goes.
// Made with ui::View::make<SVKEHWellcomView>(frame); main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/View.h"

class SVHWellcomViewDelegate {
 public:
  virtual ~SVHWellcomViewDelegate() = default;
  virtual void wellconUnlockerView() = 0;
};

class SVKEHWellcomView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr int kPages = 5;

  std::string className() const override { return "SVKEHWellcomView"; }
  void initWithFrame(const ui::Rect& frame) override;

  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void skipWellcom();

  void setDelegate(SVHWellcomViewDelegate* delegate) { delegate_ = delegate; }
  SVHWellcomViewDelegate* delegate() const { return delegate_; }

  const std::shared_ptr<ui::ScrollView>& wellcomScrollVew() const { return wellcomScrollVew_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  const std::vector<std::string>& imageNameArray() const { return imageNameArray_; }
  const std::shared_ptr<ui::Button>& startButton() const { return startButton_; }

  // The pictures' names for a view of that height: the tall set at exactly 568 points.
  static std::vector<std::string> imageNamesForHeight(double height);

 private:
  std::shared_ptr<ui::ScrollView> wellcomScrollVew_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::vector<std::string> imageNameArray_;
  std::shared_ptr<ui::Button> startButton_;
  SVHWellcomViewDelegate* delegate_ = nullptr;
};
