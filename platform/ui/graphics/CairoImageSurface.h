#pragma once

// Cairo surfaces of an Image for drawing it: a read-only view of its pixels,
// and the halving that medium interpolation applies before Cairo's bilinear
// filter. Free functions; any thread, one surface per thread at a time.

#include "platform/ui/graphics/CairoHandles.h"
#include "platform/ui/graphics/Image.h"

namespace ui {

// A Cairo view of the image's pixels (no copy). Cairo never writes a source;
// the image must outlive the surface.
CairoSurfacePtr surfaceOf(const Image& image);

// The source halved along each axis whose pixels would still shrink to less
// than half of `width` x `height` to reach `targetWidth` x `targetHeight`: a
// bilinear sample at exactly half scale falls between four pixels and takes
// their mean. `width` and `height` (pixels of `source`) become the same
// extent in pixels of the result. A halving Cairo fails keeps the source.
CairoSurfacePtr halvedWhileBelowHalf(CairoSurfacePtr source, double& width, double& height,
                                     double targetWidth, double targetHeight);

}  // namespace ui
