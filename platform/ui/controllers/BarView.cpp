/*
 * Keeps a bar's colours and background image and paints them in layers: fill, then image, then
 * hairline, so the line stays visible over the image.
 */
#include "platform/ui/controllers/BarView.h"

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"

namespace ui {

void BarView::setBarStyle(BarStyle style) {
  barStyle_ = style;
  // Other styles leave the flag as it was.
  if (style == BarStyle::BlackTranslucent) translucent_ = true;
  setNeedsDisplay();
  appearanceDidChange();
}

void BarView::setTintColor(const Color& color) {
  tintColor_ = color;
  appearanceDidChange();
}

void BarView::setBarTintColor(const Color& color) {
  barTintColor_ = color;
  setNeedsDisplay();
}

void BarView::setBackgroundImage(const std::shared_ptr<Image>& image) {
  backgroundImage_ = image;
  setNeedsDisplay();
}

void BarView::drawContent(GraphicsContext& context) const {
  const Rect b = bounds();
  Color fill = barTintColor_;
  // A clear bar tint counts as unset, and the style then picks the fill.
  if (fill.isClear()) fill = barStyle_ == BarStyle::Default ? Color::rgb255(247, 247, 247) : Color::black();
  context.setFillColor(fill);
  context.fillRect(b);
  if (backgroundImage_) context.drawImage(*backgroundImage_, b);
  context.setFillColor(Color::rgb255(178, 178, 178));
  // On a bar 44 points high the bottom line starts at 43.5.
  context.fillRect(RectMake(0, hairlineOnTop_ ? 0 : b.height() - 0.5, b.width(), 0.5));
}

}  // namespace ui
