#include "platform/ui/graphics/NinePatch.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// A 30 x 20 image with caps top 4, left 10, bottom 6, right 5.
const Size kImage{30, 20};
const EdgeInsets kCaps{4, 10, 6, 5};

TEST(NinePatchTest, CapsKeepTheirSizeOrShrinkAlikeAndTheRestStretches) {
  struct Case {
    const char* name;
    Rect target;
    // The middle part's target, and the top-left corner's.
    Rect middle;
    Rect corner;
  };
  const Case cases[] = {
      {"larger than the image", {{100, 50}, {60, 40}}, {{110, 54}, {45, 30}}, {{100, 50}, {10, 4}}},
      {"exactly the caps: the middle is empty",
       {{0, 0}, {15, 10}},
       {{10, 4}, {0, 0}},
       {{0, 0}, {10, 4}}},
      // Width 6 of 15 cap points: both horizontal caps shrink to 0.4.
      {"narrower than the caps", {{0, 0}, {6, 40}}, {{4, 4}, {0, 30}}, {{0, 0}, {4, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parts = ninePatchParts(kImage, kCaps, c.target);
    EXPECT_EQ(parts[4].destination, c.middle);
    EXPECT_EQ(parts[0].destination, c.corner);
    // The source parts always cut the image at its caps.
    EXPECT_EQ(parts[0].source, (Rect{{0, 0}, {10, 4}}));
    EXPECT_EQ(parts[4].source, (Rect{{10, 4}, {15, 10}}));
    EXPECT_EQ(parts[8].source, (Rect{{25, 14}, {5, 6}}));
    // Together the parts cover the target from corner to corner.
    EXPECT_EQ(parts[0].destination.origin, c.target.origin);
    EXPECT_EQ((Point{parts[8].destination.maxX(), parts[8].destination.maxY()}),
              (Point{c.target.maxX(), c.target.maxY()}));
  }
}

TEST(NinePatchTest, OnlyEdgesAndTheMiddleStretch) {
  const auto parts = ninePatchParts(kImage, kCaps, {{0, 0}, {60, 40}});
  const bool stretched[9] = {false, true, false, true, true, true, false, true, false};
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i].stretched, stretched[i]) << i;
}

}  // namespace
}  // namespace ui
