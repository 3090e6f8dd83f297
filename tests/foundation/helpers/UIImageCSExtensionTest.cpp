/*
 * Checks loading by file type, cropping and stamping a mark. The source images are red on the left
 * and green on the right, so the colour of single pixels tells which part of the source ended up
 * where.
 */
#include "foundation/helpers/UIImageCSExtension.h"

#include <gtest/gtest.h>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "tests/foundation/helpers/BundleImages.h"

namespace {

const ui::Rgba kRed{255, 0, 0, 255};
const ui::Rgba kGreen{0, 255, 0, 255};
const ui::Rgba kBlue{0, 0, 255, 255};

TEST(UIImageCSExtensionTest, ReadsBundleFilesByType) {
  bundle_images::BundleImages bundle;
  bundle.addPng("bubble", bundle_images::halves(40, 30, ui::Color::red(), ui::Color::green()));

  EXPECT_EQ(UIImageCSExtension::imageWithName("missing"), nullptr);
  // The file was added as a PNG, so asking for the same name as a JPG finds nothing.
  EXPECT_EQ(UIImageCSExtension::imageWithNameJPG("bubble"), nullptr);
  auto image = UIImageCSExtension::imageWithNamePNG("bubble");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), (ui::Size{40, 30}));
  EXPECT_EQ(image->scale(), 1);

  auto retina = UIImageCSExtension::imageWithName2xPNG("bubble");
  ASSERT_NE(retina, nullptr);
  // The same 40 by 30 pixels read at scale 2 measure 20 by 15 points; no pixel is lost.
  EXPECT_EQ(retina->size(), (ui::Size{20, 15}));
  EXPECT_EQ(retina->pixelWidth(), 40);
}

TEST(UIImageCSExtensionTest, CropsInBitmapPixels) {
  auto retina = bundle_images::halves(40, 20, ui::Color::red(), ui::Color::green())->withScale(2);
  // The rectangle counts pixels, not points. The colours change at pixel 20, so a cut from 15 to
  // 24 is red up to its column 4 and green from column 5.
  auto part = UIImageCSExtension::imageAtRect(retina, {15, 0, 10, 10});
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->scale(), 1);
  EXPECT_EQ(part->size(), (ui::Size{10, 10}));
  EXPECT_EQ(part->pixelAt(0, 0), kRed);
  EXPECT_EQ(part->pixelAt(9, 0), kGreen);
}

TEST(UIImageCSExtensionTest, MarkCoversAllButABorderOfTheTurnedImage) {
  auto image = bundle_images::halves(10, 10, ui::Color::red(), ui::Color::green());
  auto mark = ui::Image::imageWithColor(ui::Color::blue(), {4, 4});
  auto marked = UIImageCSExtension::imageMarkImage(image, {0, 0, 1, 1}, mark);
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->size(), (ui::Size{10, 10}));
  // Both blue points lie outside the 1 by 1 rectangle passed in, so the mark does not keep to it.
  EXPECT_EQ(marked->pixelAt(5, 5), kBlue);
  EXPECT_EQ(marked->pixelAt(2, 8), kBlue);
  // Both axes run the other way: the green right half shows on the left edge.
  EXPECT_EQ(marked->pixelAt(0, 5), kGreen);
  EXPECT_EQ(marked->pixelAt(9, 5), kRed);
  // Column 2 shows source column 7, which is green; below, column 7 shows source column 2, which
  // is red.
  EXPECT_EQ(marked->pixelAt(2, 0), kGreen);
  EXPECT_EQ(marked->pixelAt(7, 9), kRed);
}

}  // namespace
