/*
 * Keeps a strokes bitmap and a photos bitmap of equal size, which resize creates and drops
 * together, so testing strokes_ answers for both. Until a resize succeeds, clearing and drawing do
 * nothing and snapshot gives nullptr. The public operations hold mutex_ for their whole length, so
 * a segment that erases from both bitmaps is never seen half done by another of them.
 */
#include "drawing/board/BoardLayers.h"

#include "platform/runtime/log/Log.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"

// One bitmap: user space is board pixels (the context's scale undone), origin
// top left, the track's own y axis, so no flip is needed.
struct BoardLayers::Bitmap {
  Bitmap(int width, int height, double scale)
      : pixelWidth(width), pixelHeight(height), context(ui::Size{width / scale, height / scale}, scale) {
    // At scale 2, a width of 1536 pixels makes a context 768 points wide; scaling by 0.5 then puts
    // x = 1536 at its right edge.
    context.scaleBy(1 / scale, 1 / scale);
    context.setLineCap(ui::LineCap::Round);
    context.setLineJoin(ui::LineJoin::Round);
  }
  void clear() {
    context.setBlendMode(ui::BlendMode::Clear);
    context.fillRect(whole());
    // Back to Normal, or the next drawing would erase instead of paint.
    context.setBlendMode(ui::BlendMode::Normal);
  }
  ui::Rect whole() const { return {0, 0, static_cast<double>(pixelWidth), static_cast<double>(pixelHeight)}; }
  void addCurve(const Segment& s) {
    // Starts a new path so that no earlier segment is stroked again with this one's width and
    // colour.
    context.beginPath();
    context.moveTo(s.start.x, s.start.y);
    context.addQuadCurveTo(s.control.x, s.control.y, s.end.x, s.end.y);
  }

  const int pixelWidth;
  const int pixelHeight;
  ui::GraphicsContext context;
};

BoardLayers::BoardLayers() = default;

// Defined here, where Bitmap is a complete type, as destroying the bitmaps requires.
BoardLayers::~BoardLayers() = default;

// Takes no lock itself; the callers here already hold mutex_.
BoardLayers::Bitmap* BoardLayers::bitmap(Layer layer) const {
  return layer == Layer::Strokes ? strokes_.get() : photos_.get();
}

void BoardLayers::resize(int width, int height, double scale) {
  std::lock_guard lock(mutex_);
  // An unchanged pixel size keeps what is drawn, even if scale differs. Any other size discards
  // both bitmaps.
  if (strokes_ && strokes_->pixelWidth == width && strokes_->pixelHeight == height) return;
  strokes_.reset();
  photos_.reset();
  if (width <= 0 || height <= 0) return;
  strokes_ = std::make_unique<Bitmap>(width, height, scale);
  photos_ = std::make_unique<Bitmap>(width, height, scale);
  if (!strokes_->context.ok() || !photos_->context.ok()) {
    rt::Log::warn("drawing board of {} x {} pixels has no bitmap", width, height);
    strokes_.reset();
    photos_.reset();
  }
}

bool BoardLayers::ready() const {
  std::lock_guard lock(mutex_);
  return strokes_ != nullptr;
}

int BoardLayers::pixelWidth() const {
  std::lock_guard lock(mutex_);
  return strokes_ ? strokes_->pixelWidth : 0;
}

int BoardLayers::pixelHeight() const {
  std::lock_guard lock(mutex_);
  return strokes_ ? strokes_->pixelHeight : 0;
}

void BoardLayers::clear(Layer layer) {
  std::lock_guard lock(mutex_);
  if (auto* b = bitmap(layer)) b->clear();
}

void BoardLayers::clearBoth() {
  std::lock_guard lock(mutex_);
  if (!strokes_) return;
  strokes_->clear();
  photos_->clear();
}

void BoardLayers::strokeSegment(const Segment& segment, bool alsoErasePhotos) {
  std::lock_guard lock(mutex_);
  if (!strokes_) return;
  ui::GraphicsContext& strokes = strokes_->context;
  strokes_->addCurve(segment);
  if (segment.mode == 1) {
    strokes.setLineWidth(segment.width);
    strokes.setStrokeColor(segment.color);
    strokes.setBlendMode(ui::BlendMode::Normal);
  } else if (segment.mode == 0) {
    strokes.setLineWidth(segment.width);
    // Clear stays set on this context after the stroke, which is why drawImage and
    // drawUnderStrokes choose Normal before they paint.
    strokes.setBlendMode(ui::BlendMode::Clear);
  }
  strokes.strokePath();
  if (!alsoErasePhotos) return;
  ui::GraphicsContext& photos = photos_->context;
  // The photos context has a path of its own, so the curve is added again. It is erased at the
  // segment's width whatever the mode.
  photos_->addCurve(segment);
  photos.setLineWidth(segment.width);
  photos.setBlendMode(ui::BlendMode::Clear);
  photos.strokePath();
  photos.setBlendMode(ui::BlendMode::Normal);
}

void BoardLayers::drawImage(Layer layer, const ui::Image& image, const ui::Rect& rect) {
  std::lock_guard lock(mutex_);
  auto* b = bitmap(layer);
  if (!b) return;
  b->context.setBlendMode(ui::BlendMode::Normal);
  b->context.drawImage(image, rect);
}

void BoardLayers::drawUnderStrokes(const ui::Image& image, const ui::Rect& rect) {
  std::lock_guard lock(mutex_);
  if (!strokes_) return;
  // The photo first, the earlier strokes back over it where they were.
  auto before = strokes_->context.makeImage();
  strokes_->context.setBlendMode(ui::BlendMode::Normal);
  strokes_->context.drawImage(image, rect);
  // The copy was taken before the photo was drawn, so it holds the earlier content alone, and its
  // transparent parts let the photo show.
  if (before) strokes_->context.drawImage(*before, strokes_->whole());
}

std::shared_ptr<ui::Image> BoardLayers::snapshot(Layer layer) const {
  std::lock_guard lock(mutex_);
  auto* b = bitmap(layer);
  return b ? b->context.makeImage() : nullptr;
}
