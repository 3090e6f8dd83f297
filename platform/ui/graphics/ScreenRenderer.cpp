#include "platform/ui/graphics/ScreenRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/runtime/core/UntilExit.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/View.h"

namespace ui {

namespace {

// The pixels of the last frame whose image is gone, kept for the next frame
// of the same size: a window draws one frame after another, and a new bitmap
// each time touches its pages afresh (about 2.9 MB at 640 x 1136).
class FramePixels {
 public:
  // Lives until exit, so an image let go at any time may hand its pixels back.
  static FramePixels& shared() { return rt::untilExit<FramePixels>(); }

  // `count` transparent pixels: the kept ones cleared when they fit.
  std::vector<std::uint32_t> take(std::size_t count) {
    std::vector<std::uint32_t> pixels;
    {
      std::lock_guard lock(mutex_);
      if (kept_.size() == count) pixels.swap(kept_);
    }
    if (pixels.size() == count) {
      std::fill(pixels.begin(), pixels.end(), 0u);
      return pixels;
    }
    return std::vector<std::uint32_t>(count);
  }

  void giveBack(std::vector<std::uint32_t> pixels) {
    std::lock_guard lock(mutex_);
    kept_.swap(pixels);  // the newest frame's size wins; the older pixels go
  }

 private:
  std::mutex mutex_;
  std::vector<std::uint32_t> kept_;
};

// A frame's image hands its pixels back when its last holder lets go, so an
// image still held is never drawn over.
struct ReturnPixels {
  void operator()(Image* image) const {
    // The image is being destroyed: its pixels are ours to move.
    FramePixels::shared().giveBack(std::move(const_cast<std::vector<std::uint32_t>&>(image->argb32())));
    delete image;
  }
};

}  // namespace

rt::Result<std::shared_ptr<Image>> ScreenRenderer::render(const View& view, double scale) {
  const Size size = view.bounds().size;
  if (!(size.width > 0) || !(size.height > 0)) {
    return rt::Status::Error(kErrorDomain, kEmptyView, "the view has no area to draw");
  }
  double pixelsPerPoint = scale > 0 ? scale : Screen::mainScreen().scale();
  if (!(pixelsPerPoint > 0) || !std::isfinite(pixelsPerPoint)) pixelsPerPoint = 1;  // as a context takes it
  const int width = GraphicsContext::pixelsForPoints(size.width, pixelsPerPoint);
  const int height = GraphicsContext::pixelsForPoints(size.height, pixelsPerPoint);
  if (width <= 0 || height <= 0) return rt::Status::Error(kErrorDomain, kEmptyView, "the view has no area to draw");
  if (width > GraphicsContext::kMaxPixels || height > GraphicsContext::kMaxPixels) {
    return rt::Status::Error(kErrorDomain, kTooLarge, "the view is too large to draw");
  }
  auto pixels = FramePixels::shared().take(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  {
    GraphicsContext context(size, pixelsPerPoint, pixels.data());
    if (!context.ok()) return rt::Status::Error(kErrorDomain, kTooLarge, "the view is too large to draw");
    view.renderInContext(context);
  }  // drawn through: the context flushes on its end
  return std::shared_ptr<Image>(new Image(width, height, pixelsPerPoint, std::move(pixels)), ReturnPixels{});
}

rt::Status ScreenRenderer::renderToPng(const View& view, const std::string& path, double scale) {
  auto image = render(view, scale);
  if (!image.ok()) return image.status();
  const rt::Status written = (*image)->writePng(path);
  if (!written.ok()) return rt::Status::Error(kErrorDomain, kWriteFailed, written.message());
  return rt::Status::OK();
}

std::shared_ptr<Image> snapshot(const View& view) {
  auto image = ScreenRenderer::render(view);
  return image.ok() ? std::move(image).value() : nullptr;
}

}  // namespace ui
