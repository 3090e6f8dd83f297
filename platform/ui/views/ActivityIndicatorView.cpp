/*
 * Draws a still twelve-spoke wheel and keeps its visibility in step with a running flag. Creation
 * by style stores the style and colour, then passes through initWithFrame with the size that style
 * gives. Starting and stopping change just the flag and the hidden state; no timer or redraw is
 * set up here.
 */
#include "platform/ui/views/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "platform/ui/graphics/GraphicsContext.h"

namespace ui {

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorViewStyle style) {
  auto view = std::make_shared<ActivityIndicatorView>();
  view->initWithActivityIndicatorStyle(style);
  return view;
}

void ActivityIndicatorView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  setUserInteractionEnabled(false);
  setHidden(hidesWhenStopped_);
}

void ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle style) {
  style_ = style;
  color_ = defaultColor(style);
  // The style must already be stored, because sizeThatFits reads it: WhiteLarge gives a 37 by 37
  // frame, the others 20 by 20.
  initWithFrame(Rect{PointZero, sizeThatFits(SizeZero)});
}

Color ActivityIndicatorView::defaultColor(ActivityIndicatorViewStyle style) {
  return style == ActivityIndicatorViewStyle::Gray ? Color::gray() : Color::whiteColor();
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
  style_ = style;
  // Overwrites a colour given earlier through setColor, while the frame keeps its old size.
  color_ = defaultColor(style);
  setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& color) {
  color_ = color;
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // While spinning, the new setting waits for stopAnimating to apply it.
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  double side = style_ == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
  return {side, side};
}

void ActivityIndicatorView::drawContent(GraphicsContext& context) const {
  // Twelve spokes, fading round the wheel.
  Rect b = bounds();
  double r = std::min(b.size.width, b.size.height) / 2;
  context.setLineWidth(std::max(1.0, r / 6));
  context.setLineCap(LineCap::Round);
  for (int i = 0; i < 12; ++i) {
    double angle = i * std::numbers::pi / 6;
    double c = std::cos(angle), s = std::sin(angle);
    // Opacity climbs from a quarter of the colour's own alpha at spoke 0 to all of it at spoke 11.
    context.setStrokeColor(color_.withAlpha(color_.a() * (0.25 + 0.75 * i / 11.0)));
    context.strokeLine({b.midX() + c * r * 0.45, b.midY() + s * r * 0.45},
                       {b.midX() + c * r * 0.9, b.midY() + s * r * 0.9});
  }
}

}  // namespace ui
