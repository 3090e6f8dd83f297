#pragma once

// SVMapScaleButtonView: the zoom control of the location maps: a "+" over a
// "−" (the background "加_03"), each half a transparent button, the upper one
// tagged kZoomInTag, the lower kZoomOutTag. A tap on either calls the click
// callback with the button; owners halve the map's spans for zoom in and
// double them for zoom out (zoomedRegion()).

#include <functional>
#include <memory>

#include "platform/map/MapTypes.h"
#include "platform/ui/views/View.h"

namespace ui {
class Button;
}

class SVMapScaleButtonView : public ui::View {
 public:
  static constexpr long kZoomInTag = 300;
  static constexpr long kZoomOutTag = 301;
  using ClickBlock = std::function<void(ui::Button& button)>;

  static std::shared_ptr<SVMapScaleButtonView> create(const ui::Rect& frame);
  void initWithFrame(const ui::Rect& frame) override;

  void setClickBlock(ClickBlock block) { clickBlock_ = std::move(block); }
  const std::shared_ptr<ui::Button>& upButton() const { return upButton_; }
  const std::shared_ptr<ui::Button>& dowmButton() const { return dowmButton_; }

  // The region zoomed as the button of `tag` asks, around the same centre.
  static mapkit::Region zoomedRegion(const mapkit::Region& region, long tag);

 private:
  ClickBlock clickBlock_;
  std::shared_ptr<ui::Button> upButton_, dowmButton_;
};
