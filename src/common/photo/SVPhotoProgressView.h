#pragma once

// SVPhotoProgressView: the circular download indicator a photo view can
// carry: a ring 0.3 r wide (r half the smaller side) in the track colour, the
// part done in the progress colour clockwise from the top, with a rounded cap
// at each end. The view is taken to be square. Owned by its superview; main
// thread only.

#include <optional>
#include <string>

#include "platform/ui/views/View.h"

class SVPhotoProgressView : public ui::View {
 public:
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVPhotoProgressView"; }

  // Black at alpha 0.7 unless set.
  ui::Color trackTintColor() const;
  void setTrackTintColor(const ui::Color& color) { trackTintColor_ = color; }
  // White unless set.
  ui::Color progressTintColor() const;
  void setProgressTintColor(const ui::Color& color) { progressTintColor_ = color; }
  double progress() const { return progress_; }
  void setProgress(double progress);

  void drawContent(ui::GraphicsContext& context) const override;

 private:
  std::optional<ui::Color> trackTintColor_;
  std::optional<ui::Color> progressTintColor_;
  double progress_ = 0;
};
