/*
 * Loads PNG and JPG files from the main bundle and derives new bitmaps from images in memory. The
 * loaders all end in bundleImage, which turns both a missing path and a failed decode into
 * nullptr, so callers test one value.
 */
#include "foundation/helpers/UIImageCSExtension.h"

#include <numbers>

#include "platform/runtime/app/Bundle.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"

namespace {

std::shared_ptr<ui::Image> bundleImage(const std::string& name, std::string_view type) {
  auto path = rt::Bundle::main().pathForResource(name, type);
  if (!path) return nullptr;
  auto image = ui::Image::imageWithContentsOfFile(path->string());
  if (!image.ok()) return nullptr;
  return image.value();
}

}  // namespace

std::shared_ptr<ui::Image> UIImageCSExtension::imageWithName(const std::string& name) {
  return bundleImage(name, "png");
}

std::shared_ptr<ui::Image> UIImageCSExtension::imageWithNamePNG(const std::string& name) {
  return imageWithName(name);
}

std::shared_ptr<ui::Image> UIImageCSExtension::imageWithNameJPG(const std::string& name) {
  return bundleImage(name, "jpg");
}

std::shared_ptr<ui::Image> UIImageCSExtension::imageWithName2xPNG(const std::string& name) {
  auto image = imageWithNamePNG(name);
  return image ? image->withScale(2) : nullptr;
}

std::shared_ptr<ui::Image> UIImageCSExtension::imageAtRect(const std::shared_ptr<ui::Image>& receiver,
                                                           const ui::Rect& rect) {
  if (!receiver) return nullptr;
  // Scale 1 comes first so that points and pixels coincide: a 100x80 pixel bitmap at scale 2
  // measures 50x40 points, but the rectangle is meant in pixels.
  return receiver->withScale(1)->croppedToRect(rect);
}

std::shared_ptr<ui::Image> UIImageCSExtension::imageMarkImage(const std::shared_ptr<ui::Image>& receiver,
                                                              const ui::Rect& /*rect*/,
                                                              const std::shared_ptr<ui::Image>& markImage) {
  if (!receiver) return nullptr;
  const ui::Size size = receiver->size();
  ui::GraphicsContext context(size, 1);
  if (!context.ok()) return nullptr;
  // The rotation alone would turn the drawing out of the canvas, so the shift brings it back. For
  // a 100x80 image the drawn corner (0,0) is shifted to (-100,-80) and then turned to (100,80),
  // the opposite corner.
  context.rotate(std::numbers::pi);
  context.translate(-size.width, -size.height);
  context.drawImage(*receiver, ui::Rect{{0, 0}, size});
  // Drawn second, so it lies over the receiver, and turned by the same transform. On 100x80 it is
  // stretched to 98x78.
  if (markImage) context.drawImage(*markImage, ui::Rect{{1, 1}, {size.width - 2, size.height - 2}});
  return context.makeImage();
}
