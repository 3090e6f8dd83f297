/*
 * Draws a fixed-height bar in two layers, the track across the whole bounds and then the filled
 * part over it. Creation runs through the style initializer into the frame initializer. A new
 * progress value is clamped, stored and followed by a redraw request, and drawing turns the stored
 * fraction into a width.
 */
#include "platform/ui/views/ProgressView.h"

#include <algorithm>
#include <sstream>

#include "platform/ui/graphics/GraphicsContext.h"

namespace ui {

std::shared_ptr<ProgressView> ProgressView::create(ProgressViewStyle style) {
  auto view = std::make_shared<ProgressView>();
  view->initWithProgressViewStyle(style);
  return view;
}

void ProgressView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  setUserInteractionEnabled(false);
}

void ProgressView::initWithProgressViewStyle(ProgressViewStyle style) {
  style_ = style;
  initWithFrame(RectMake(0, 0, 150, kHeight));
}

void ProgressView::setFrame(const Rect& frame) {
  // The requested height is dropped: a frame 200 by 40 is stored as 200 by 9.
  View::setFrame(Rect{frame.origin, {frame.size.width, kHeight}});
}

Size ProgressView::sizeThatFits(Size size) const { return {size.width, kHeight}; }

void ProgressView::setProgress(double progress, bool) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  setNeedsDisplay();
}

void ProgressView::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  // Bounds 200 wide at progress 0.25 give a filled part 50 wide, starting at the left edge.
  Rect filled = RectMake(b.minX(), b.minY(), b.size.width * progress_, b.size.height);
  if (trackImage_) {
    context.drawImage(*trackImage_, b);
  } else {
    context.setFillColor(trackTint_);
    context.fillRect(b);
  }
  if (progressImage_) {
    context.drawImage(*progressImage_, filled);
  } else {
    context.setFillColor(progressTint_);
    context.fillRect(filled);
  }
}

std::string ProgressView::descriptionDetails() const {
  std::ostringstream os;
  os << " progress=" << progress_;
  return os.str();
}

}  // namespace ui
