#include "platform/ui/graphics/ScreenRenderer.h"

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/View.h"

namespace ui {

rt::Result<std::shared_ptr<Image>> ScreenRenderer::render(const View& view, double scale) {
  const Size size = view.bounds().size;
  if (!(size.width > 0) || !(size.height > 0)) {
    return rt::Status::Error(kErrorDomain, kEmptyView, "the view has no area to draw");
  }
  GraphicsContext context(size, scale > 0 ? scale : Screen::mainScreen().scale());
  if (!context.ok()) {
    return rt::Status::Error(kErrorDomain, kTooLarge, "the view is too large to draw");
  }
  view.renderInContext(context);
  return context.makeImage();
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
