#pragma once

// UIImageCSExtension: images read straight from the application bundle (no
// named-image cache, no placeholder), a crop in bitmap pixels and a marked
// copy. Every result is a new image; the images passed in are not changed.
// Stateless, thread-safe (images are plain data); a missing file or image
// gives nullptr.

#include <memory>
#include <string>

#include "platform/ui/geometry/Geometry.h"

namespace ui {
class Image;
}

class UIImageCSExtension {
 public:
  // The bundle file {name}.png; nullptr when there is none or it cannot be decoded.
  static std::shared_ptr<ui::Image> imageWithName(const std::string& name);
  static std::shared_ptr<ui::Image> imageWithNamePNG(const std::string& name);
  // The bundle file {name}.jpg.
  static std::shared_ptr<ui::Image> imageWithNameJPG(const std::string& name);
  // {name}.png with scale 2, so that its size in points is half its pixel size.
  static std::shared_ptr<ui::Image> imageWithName2xPNG(const std::string& name);

  // The part of the bitmap inside the rectangle (read in pixels), at scale 1.
  static std::shared_ptr<ui::Image> imageAtRect(const std::shared_ptr<ui::Image>& receiver, const ui::Rect& rect);
  // A bitmap of the receiver's size (scale 1), both axes turned the other way
  // (rotated by pi), with the receiver drawn over all of it and the mark over
  // all but a one-point border. The rectangle is not used.
  static std::shared_ptr<ui::Image> imageMarkImage(const std::shared_ptr<ui::Image>& receiver, const ui::Rect& rect,
                                                   const std::shared_ptr<ui::Image>& markImage);
};
