/*
 * Strokes the angle pairs that arcs() returns as one path, so a subclass changes the ring by
 * overriding the angles alone.
 */
#include "friendzone/screens/discover/CustomLayer.h"

#include <cmath>
#include <numbers>

#include "platform/ui/graphics/GraphicsContext.h"

void CustomLayer::drawContent(ui::GraphicsContext& context) const {
  ui::View::drawContent(context);
  const double radius = ovalRect_.size.width / 2;
  const double cx = ovalRect_.midX(), cy = ovalRect_.midY();
  constexpr double kRadians = std::numbers::pi / 180;
  context.save();
  context.beginPath();
  for (const auto& [from, to] : arcs()) {
    // Starts a separate piece for this arc; otherwise a line would join it to the previous one.
    context.moveTo(cx + radius * std::cos(from * kRadians), cy + radius * std::sin(from * kRadians));
    context.addArc(cx, cy, radius, from * kRadians, to * kRadians, true);
  }
  context.setLineWidth(lineWidth_);
  context.setStrokeColor(colorLine_);
  context.strokePath();
  context.restore();
}
