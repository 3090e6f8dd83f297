/*
 * Cuts centred squares, prepares stretchable backgrounds and joins two images. The background
 * methods load through UIImageCSExtension and pass whole-number caps to stretchableImage; the
 * joining method draws into a scale-1 context.
 */
#include "foundation/helpers/UIImageRefilection.h"

#include <cmath>

#include "foundation/helpers/UIImageCSExtension.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"

std::shared_ptr<ui::Image> UIImageRefilection::imageScaleNarrow(const std::shared_ptr<ui::Image>& image) {
  if (!image) return nullptr;
  const double w = image->size().width;
  const double h = image->size().height;
  if (w == h) return image;
  // The longer side is trimmed and the offset truncated to a whole number: 101x60 gives (101-60)/2
  // = 20.5, so x is 20, and 20 columns go on the left and 21 on the right.
  const ui::Rect square = w > h ? ui::Rect{{std::trunc((w - h) / 2), 0}, {h, h}}
                                : ui::Rect{{0, std::trunc((h - w) / 2)}, {w, w}};
  return image->withScale(1)->croppedToRect(square);
}

std::shared_ptr<ui::Image> UIImageRefilection::imageWithNameForBackGroup(const std::string& name, ui::Size capSize) {
  auto image = UIImageCSExtension::imageWithNamePNG(name);
  if (!image) return nullptr;
  return image->stretchableImage(static_cast<int>(std::floor(capSize.width)),
                                 static_cast<int>(std::floor(capSize.height)));
}

std::shared_ptr<ui::Image> UIImageRefilection::imageWith2xNameForBackGroup(const std::string& name,
                                                                           ui::Size capSize) {
  auto image = UIImageCSExtension::imageWithName2xPNG(name);
  if (!image) return nullptr;
  // The caps are halved because the scale-2 image measures half its pixel size in points: a cap of
  // 15 gives 7.5, rounded down to 7.
  return image->stretchableImage(static_cast<int>(std::floor(capSize.width / 2)),
                                 static_cast<int>(std::floor(capSize.height / 2)));
}

std::shared_ptr<ui::Image> UIImageRefilection::centerJoinImage(const std::shared_ptr<ui::Image>& image,
                                                               const std::shared_ptr<ui::Image>& withImage) {
  if (!image) return nullptr;
  const ui::Size base = image->size();
  ui::GraphicsContext context(base, 1);
  if (!context.ok()) return nullptr;
  context.drawImage(*image, ui::Rect{{0, 0}, base});
  // Without a second image the result is a plain redrawn copy of the base.
  if (withImage) {
    const ui::Size second = withImage->size();
    // A second image larger than the base gets a negative origin: widths 100 and 140 give x = -20,
    // so 20 is cut off on both sides.
    context.drawImage(*withImage,
                      ui::Rect{{(base.width - second.width) / 2, (base.height - second.height) / 2}, second});
  }
  return context.makeImage();
}
