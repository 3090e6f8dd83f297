#pragma once

// Pictures of a window for tests that check what is drawn: the window written
// to a PNG in the running test's home (where a failed run leaves it to look
// at) and read back, and a count of the pixels of a region that are not a
// given colour (a region drawn over shows ink).

#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <string>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "tests/support/TestHome.h"

namespace testing_support {

// The window at one pixel per point; nullptr (and a test failure) when it
// cannot be written or read.
inline std::shared_ptr<ui::Image> windowPicture(const ui::View& window, const std::string& name) {
  const std::string path = (currentTestHome() / name).string();
  const rt::Status written = ui::ScreenRenderer::renderToPng(window, path, 1);
  EXPECT_TRUE(written.ok()) << written.toString();
  auto decoded = ui::Image::imageWithContentsOfFile(path);
  EXPECT_TRUE(decoded.ok()) << path;
  return written.ok() && decoded.ok() ? *decoded : nullptr;
}

// Pixels of `rect` (clipped to the picture) that are not `colour`.
inline int inkIn(const ui::Image& image, const ui::Rect& rect, ui::Rgba colour) {
  int ink = 0;
  const int x0 = std::max(0, static_cast<int>(rect.minX()));
  const int y0 = std::max(0, static_cast<int>(rect.minY()));
  const int x1 = std::min(image.pixelWidth(), static_cast<int>(rect.maxX()));
  const int y1 = std::min(image.pixelHeight(), static_cast<int>(rect.maxY()));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (image.pixelAt(x, y) != colour) ++ink;
  return ink;
}

}  // namespace testing_support
