/*
 * Draws a ring centred in the view's bounds, the background circle first and the progress arc over
 * it.
 */
#include "english/session/SVKECSmyCircle.h"

#include <numbers>

#include "platform/ui/graphics/GraphicsContext.h"

void SVKECSmyCircle::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  backColor_ = ui::Color::rgb(0, 0, 0, 0);
  setBackgroundColor(ui::Color::rgb(0, 0, 0, 0));
  setUserInteractionEnabled(false);
}

// The quarter turn subtracted puts zero at the top: progress 0.25 gives 0, 0.5 gives pi/2 and 1
// gives 3*pi/2.
double SVKECSmyCircle::endAngle() const { return 2 * std::numbers::pi * progress_ - std::numbers::pi / 2; }

void SVKECSmyCircle::drawContent(ui::GraphicsContext& context) const {
  const ui::Rect b = bounds();
  const double cx = b.size.width / 2, cy = b.size.height / 2;
  const double radius = b.size.width / 2 - lineWidth_ / 2;
  context.setLineWidth(lineWidth_);
  if (backColor_) {
    context.setStrokeColor(*backColor_);
    context.beginPath();
    context.addArc(cx, cy, radius, -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true);
    context.strokePath();
  }
  if (progress_ != 0) {
    context.setStrokeColor(progressColor_);
    context.beginPath();
    context.addArc(cx, cy, radius, -std::numbers::pi / 2, endAngle(), true);
    context.strokePath();
  }
}
