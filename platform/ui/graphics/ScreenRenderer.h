#pragma once

// ScreenRenderer: draws a view tree into a bitmap the size of the view's bounds
// (what a snapshot of a view is) and writes it as a PNG file, so a person can
// look at a screen. The scale defaults to the main screen's. Main thread (it
// reads views). The image holds the bitmap it was drawn in, without a copy;
// once the last holder lets it go, its pixels are kept for the next frame of
// the same size (a window's next frame then touches no new pages). An image
// still held is never drawn over. Failures (an empty view, a bitmap too large,
// a file that cannot be written) are Status values in the "ScreenRenderer"
// domain.

#include <memory>
#include <string>

#include "platform/runtime/core/Status.h"
#include "platform/ui/graphics/Image.h"

namespace ui {

class View;

class ScreenRenderer {
 public:
  static constexpr const char* kErrorDomain = "ScreenRenderer";
  enum Code : long { kEmptyView = 1, kTooLarge = 2, kWriteFailed = 3 };

  // scale <= 0: the main screen's scale.
  static rt::Result<std::shared_ptr<Image>> render(const View& view, double scale = 0);
  static rt::Status renderToPng(const View& view, const std::string& path, double scale = 0);
};

// The view's tree as an image at the screen scale; nullptr when it cannot be drawn.
std::shared_ptr<Image> snapshot(const View& view);

}  // namespace ui
