/*
 * Draws download progress as a ring by painting three layers and then erasing the middle. A full
 * disc in the track colour comes first, then a sector and two round caps in the progress colour,
 * and last a smaller disc is cleared. setProgress clamps its value to 0..1 and asks for a redraw.
 */
#include "common/photo/SVPhotoProgressView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/graphics/GraphicsContext.h"

void SVPhotoProgressView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::clear());
  // The hole in the middle is cleared: it must show the photo beneath.
  setDrawsContentInOwnLayer(true);
}

ui::Color SVPhotoProgressView::trackTintColor() const {
  return trackTintColor_.value_or(ui::Color::rgb(0, 0, 0, 0.7));
}

ui::Color SVPhotoProgressView::progressTintColor() const {
  return progressTintColor_.value_or(ui::Color::whiteColor());
}

void SVPhotoProgressView::setProgress(double progress) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  setNeedsDisplay();
}

void SVPhotoProgressView::drawContent(ui::GraphicsContext& context) const {
  const ui::Size size = bounds().size;
  const double r = std::min(size.width, size.height) / 2;
  if (r <= 0) return;
  const double cx = size.height / 2, cy = size.width / 2;
  const double pi = std::numbers::pi;
  // Runs from -90 degrees, where the sector is empty, to 269.9, just short of the start, so a full
  // ring does not collapse into an empty arc. Half done gives 89.95, the bottom.
  const double a = (progress_ * 359.9 - 90) * pi / 180;

  context.save();
  context.setFillColor(trackTintColor());
  context.beginPath();
  context.addEllipseInRect({cx - r, cy - r, 2 * r, 2 * r});
  context.fillPath();

  context.setFillColor(progressTintColor());
  context.beginPath();
  context.moveTo(cx, cy);
  context.addArc(cx, cy, r, 3 * pi / 2, a, true);
  context.closePath();
  context.fillPath();

  // The caps are as wide as the ring and centred 0.85 r from the middle, halfway between its edges
  // at 0.7 r and r.
  const double cap = 0.3 * r;
  context.beginPath();
  context.addEllipseInRect({cx - 0.15 * r, 0, cap, cap});
  context.fillPath();
  context.beginPath();
  const double ex = r * (0.85 * std::cos(a) + 1), ey = r * (0.85 * std::sin(a) + 1);
  context.addEllipseInRect({ex - cap / 2, ey - cap / 2, cap, cap});
  context.fillPath();

  context.setBlendMode(ui::BlendMode::Clear);
  context.beginPath();
  context.addEllipseInRect({cx - 0.7 * r, cy - 0.7 * r, 1.4 * r, 1.4 * r});
  context.fillPath();
  context.restore();
}
