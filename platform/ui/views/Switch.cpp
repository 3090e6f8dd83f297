/*
 * Keeps one on/off value, flips it when a touch ends on or near the control, and draws it as a
 * rounded track with a white knob. A frame set on it contributes only its origin.
 */
#include "platform/ui/views/Switch.h"

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/input/Touch.h"

namespace ui {

void Switch::initWithFrame(const Rect& frame) {
  Control::initWithFrame(frame);
  setRefusesAncestorTaps(true);
}

void Switch::setFrame(const Rect& frame) { Control::setFrame(Rect{frame.origin, kSize}); }

Size Switch::sizeThatFits(Size) const { return kSize; }

void Switch::setOn(bool on, bool) {
  on_ = on;
  setNeedsDisplay();
}

void Switch::setOnTintColor(const Color& color) {
  onTintColor_ = color;
  setNeedsDisplay();
}

void Switch::endTrackingWithTouch(const std::shared_ptr<Touch>& touch, const std::shared_ptr<Event>& event) {
  // A null touch skips the distance test, so it flips the value too.
  if (touch) {
    auto self = sharedAs<View>();
    if (!bounds().insetBy(-kTouchSlop, -kTouchSlop).containsPoint(touch->locationInView(self))) return;
  }
  on_ = !on_;
  setNeedsDisplay();
  sendActions(ControlEventValueChanged, event);
}

void Switch::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  double r = b.size.height / 2;
  context.setFillColor(on_ ? onTintColor_ : Color::white(0.9));
  context.beginPath();
  context.addRoundedRect(b, r);
  context.fillPath();
  double knob = b.size.height - 2;
  // For 51 x 31 bounds at the origin the knob is 29 wide, so x is 21 when on and 1 when off.
  double x = on_ ? b.maxX() - knob - 1 : b.minX() + 1;
  context.setFillColor(Color::whiteColor());
  context.fillEllipseInRect(RectMake(x, b.minY() + 1, knob, knob));
}

}  // namespace ui
