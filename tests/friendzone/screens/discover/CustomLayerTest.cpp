/*
 * Renders three kinds of ring off screen and samples single pixels to tell where each has drawn
 * its arcs. drawRing builds and draws a ring of the type it is given, inked turns an angle into a
 * pixel and judges its colour, and the tests compare the answers with a table of angles or expect
 * a blank image.
 */
#include "friendzone/screens/discover/CustomLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "friendzone/screens/discover/CustomLayer2.h"
#include "friendzone/screens/discover/CustomLayer3.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"

namespace {

// A failed render gives null, so callers check the image before they sample it.
template <typename Ring>
std::shared_ptr<ui::Image> drawRing(const ui::Rect& oval) {
  auto ring = ui::View::make<Ring>({0, 0, 100, 100});
  ring->setOvalRect(oval);
  ring->setLineWidth(3);
  ring->setColorLine(ui::Color::red());
  auto image = ui::ScreenRenderer::render(*ring, 1);
  EXPECT_TRUE(image.ok());
  return image.ok() ? *image : nullptr;
}

// Whether the ring's stroke covers the point at `degrees` on the circle of radius 40 around (50, 50).
bool inked(const ui::Image& image, double degrees) {
  // With the oval used below, 0 degrees samples (90, 50) and 90 degrees (50, 90), the middle of
  // the stroke.
  const double a = degrees * std::numbers::pi / 180;
  const auto pixel = image.pixelAt(static_cast<int>(std::lround(50 + 40 * std::cos(a))),
                                   static_cast<int>(std::lround(50 + 40 * std::sin(a))));
  return pixel.a > 128 && pixel.r > 200 && pixel.g < 60;
}

TEST(CustomLayerTest, TheRingsDrawFourArcsWithGapsOnTheAxes) {
  const ui::Rect oval{10, 10, 80, 80};
  const auto first = drawRing<CustomLayer>(oval);
  const auto second = drawRing<CustomLayer2>(oval);
  const auto third = drawRing<CustomLayer3>(oval);
  ASSERT_TRUE(first && second && third);
  struct Case {
    double degrees;
    bool wide;    // CustomLayer and CustomLayer2: arcs 10..80 and so on
    bool narrow;  // CustomLayer3: arcs 15..75 and so on
  };
  // The last four angles tell the rings apart: 12.5 lies past 10 but short of 15, and 77.5 past 75
  // but short of 80. 192.5 is 180 + 12.5 and 347.5 is 270 + 77.5.
  const std::vector<Case> cases = {
      {45, true, true},    {135, true, true},  {225, true, true},  {315, true, true},
      {0, false, false},   {90, false, false}, {180, false, false}, {270, false, false},
      {12.5, true, false}, {77.5, true, false}, {192.5, true, false}, {347.5, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inked(*first, c.degrees), c.wide) << c.degrees;
    EXPECT_EQ(inked(*second, c.degrees), c.wide) << c.degrees;
    EXPECT_EQ(inked(*third, c.degrees), c.narrow) << c.degrees;
  }
}

TEST(CustomLayerTest, AZeroRectDrawsNothing) {
  const auto image = drawRing<CustomLayer>({});
  ASSERT_TRUE(image);
  // Every third pixel both ways is enough to meet a stroke 3 points wide.
  for (int y = 0; y < 100; y += 3)
    for (int x = 0; x < 100; x += 3) ASSERT_LT(image->pixelAt(x, y).a, 10) << x << "," << y;
}

}  // namespace
