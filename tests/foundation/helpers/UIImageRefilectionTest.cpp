/*
 * Checks cutting an image to a centred square, loading stretchable backgrounds and laying one
 * image over the middle of another. Thin lines and plain colours are placed so that an offset
 * wrong by one pixel changes a pixel the tests read.
 */
#include "foundation/helpers/UIImageRefilection.h"

#include <gtest/gtest.h>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "tests/foundation/helpers/BundleImages.h"

namespace {

const ui::Rgba kReflectRed{255, 0, 0, 255};
const ui::Rgba kWhite{255, 255, 255, 255};

// White, with one red column (or row) at `at`.
std::shared_ptr<ui::Image> withRedLine(int width, int height, bool column, int at) {
  ui::GraphicsContext context(ui::Size{double(width), double(height)});
  context.setFillColor(ui::Color::whiteColor());
  context.fillRect({0, 0, double(width), double(height)});
  context.setFillColor(ui::Color::red());
  // Filled after the white ground, which would otherwise cover it. The line is one pixel thick and
  // runs the full length of the other axis.
  context.fillRect(column ? ui::Rect{double(at), 0, 1, double(height)} : ui::Rect{0, double(at), double(width), 1});
  return context.makeImage();
}

TEST(UIImageRefilectionTest, LargestCentredSquare) {
  // Cutting 300 to 200 drops (300 - 200) / 2 = 50 columns on the left, so the red column 50
  // becomes column 0.
  auto wide = UIImageRefilection::imageScaleNarrow(withRedLine(300, 200, true, 50));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->size(), (ui::Size{200, 200}));
  EXPECT_EQ(wide->pixelAt(0, 0), kReflectRed);
  EXPECT_EQ(wide->pixelAt(1, 0), kWhite);

  // The odd height leaves 101 spare rows. Half of that is 50.5, which has to be rounded down to 50
  // for the red row to land on row 0.
  auto tall = UIImageRefilection::imageScaleNarrow(withRedLine(200, 301, false, 50));
  EXPECT_EQ(tall->size(), (ui::Size{200, 200}));
  EXPECT_EQ(tall->pixelAt(0, 0), kReflectRed);

  auto square = ui::Image::create(5, 5);
  // An image that is square already comes back as the same object, not as a copy.
  EXPECT_EQ(UIImageRefilection::imageScaleNarrow(square), square);
  EXPECT_EQ(UIImageRefilection::imageScaleNarrow(nullptr), nullptr);
}

TEST(UIImageRefilectionTest, StretchableBackgroundsFromTheBundle) {
  bundle_images::BundleImages bundle;
  bundle.addPng("bg", ui::Image::imageWithColor(ui::Color::gray(), {60, 40}));

  auto plain = UIImageRefilection::imageWithNameForBackGroup("bg", {21.7, 13.2});
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->isResizable());
  // Insets lose their fraction instead of being rounded: 21.7 gives 21.
  EXPECT_EQ(plain->capInsets().left, 21);
  EXPECT_EQ(plain->capInsets().top, 13);

  auto retina = UIImageRefilection::imageWith2xNameForBackGroup("bg", {21, 13});
  ASSERT_NE(retina, nullptr);
  EXPECT_EQ(retina->scale(), 2);
  // At scale 2 the insets are halved and then cut to whole numbers: 21 / 2 = 10.5 gives 10, and 13
  // / 2 = 6.5 gives 6.
  EXPECT_EQ(retina->capInsets().left, 10);
  EXPECT_EQ(retina->capInsets().top, 6);

  EXPECT_EQ(UIImageRefilection::imageWithNameForBackGroup("none", {1, 1}), nullptr);
  EXPECT_EQ(UIImageRefilection::imageWith2xNameForBackGroup("none", {1, 1}), nullptr);
}

TEST(UIImageRefilectionTest, SecondImageCentredAndCutAtTheBase) {
  auto base = ui::Image::imageWithColor(ui::Color::red(), {20, 20});
  auto joined = UIImageRefilection::centerJoinImage(base, ui::Image::imageWithColor(ui::Color::blue(), {10, 10}));
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->size(), (ui::Size{20, 20}));
  EXPECT_EQ(joined->pixelAt(2, 2), kReflectRed);
  // Centring 10 in 20 leaves 5 on each side, so blue covers 5 to 14: this is its first pixel, and
  // (15, 15) is just past its last.
  EXPECT_EQ(joined->pixelAt(5, 5), (ui::Rgba{0, 0, 255, 255}));
  EXPECT_EQ(joined->pixelAt(15, 15), kReflectRed);

  auto covered = UIImageRefilection::centerJoinImage(base, ui::Image::imageWithColor(ui::Color::green(), {40, 40}));
  // A larger second image does not widen the result; what hangs over the base is cut off.
  EXPECT_EQ(covered->size(), (ui::Size{20, 20}));
  EXPECT_EQ(covered->pixelAt(0, 0), (ui::Rgba{0, 255, 0, 255}));
}

}  // namespace
