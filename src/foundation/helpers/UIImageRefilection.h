#pragma once

// UIImageRefilection: square crops, stretchable backgrounds from bundle images
// and one image centred on another. Every result is a new image (or the image
// passed in, where said). Stateless, thread-safe; a missing image gives nullptr.

#include <memory>
#include <string>

#include "platform/ui/geometry/Geometry.h"

namespace ui {
class Image;
}

class UIImageRefilection {
 public:
  // The largest centred square, cut from the bitmap with the point size read
  // as pixels, at scale 1; the image itself when it is square.
  // No caller: kept because it is one of the image helpers offered to the screens.
  static std::shared_ptr<ui::Image> imageScaleNarrow(const std::shared_ptr<ui::Image>& image);
  // The bundle image {name}.png made stretchable with the caps rounded down.
  static std::shared_ptr<ui::Image> imageWithNameForBackGroup(const std::string& name, ui::Size capSize);
  // The scale-2 image of {name}.png made stretchable with half the caps, rounded down.
  static std::shared_ptr<ui::Image> imageWith2xNameForBackGroup(const std::string& name, ui::Size capSize);
  // A new image of the base's size: the base, and the second image at its own
  // size centred on it (cut at the base's edges).
  // No caller: kept because it is one of the image helpers offered to the screens.
  static std::shared_ptr<ui::Image> centerJoinImage(const std::shared_ptr<ui::Image>& image,
                                                    const std::shared_ptr<ui::Image>& withImage);
};
