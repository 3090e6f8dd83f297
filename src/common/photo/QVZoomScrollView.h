#pragma once

// QVZoomScrollView: one page of a full-screen picture preview: a scroll view
// holding one image view that pinch-zooms between 1 and a maximum set by the
// picture. A picture larger than the page in either direction is fitted into
// it (aspect fit) and may zoom to 3 times its larger ratio to the page; a
// smaller one stays centred at its own size and may zoom to 3. A double tap
// removes the preview holding the page (the page's parent's parent); a
// single tap does nothing.
//
// Made with ui::View::make<QVZoomScrollView>(frame); it is its own scroll
// delegate and owns its image view. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/ScrollView.h"

namespace ui {
class Image;
class ImageView;
}  // namespace ui

class QVZoomScrollView : public ui::ScrollView, public ui::ScrollViewDelegate {
 public:
  static constexpr double kZoomFactor = 3;

  std::string className() const override { return "QVZoomScrollView"; }
  void initWithFrame(const ui::Rect& frame) override;

  void setImage(const std::shared_ptr<ui::Image>& image);
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  double defaultScale() const { return defaultScale_; }
  void setDefaultScale(double scale) { defaultScale_ = scale; }

  void handleDoubleTap();
  // No caller: kept as the single-tap counterpart of the double tap.
  void oneTapAcion() { handleDoubleTap(); }
  // The rectangle of the page's size divided by `scale`, centred on `center`.
  ui::Rect zoomRectForScale(double scale, ui::Point center) const;

  std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  double defaultScale_ = 1;
};
