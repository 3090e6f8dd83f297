/*
 * Checks the pen picker on its own, without a window or an owning screen. One test lays it out for
 * each recording mode and compares the frames with a computed grid; the other checks how slider
 * values become whole widths.
 */
#include "drawing/screens/TskHuabiView.h"

#include <gtest/gtest.h>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Slider.h"

namespace {

TEST(TskHuabiViewTest, OffersThreeColoursWhileRecordingAndEightOtherwise) {
  struct Case {
    bool bTsk;
    int colour;
    int swatches;
    ui::Size size;
    double sliderWidth;
    int enlarged;  // -1: none
  };
  // Colour 5 is not among the three offered while recording, so in that case no swatch is
  // enlarged.
  for (const Case& c : {Case{false, 1, 8, {171, 132}, 141, 1}, Case{true, 2, 3, {132, 93}, 102, 2},
                        Case{true, 5, 3, {132, 93}, 102, -1}, Case{false, 7, 8, {171, 132}, 141, 7}}) {
    SCOPED_TRACE(testing::Message() << c.bTsk << " " << c.colour);
    auto picker = ui::View::make<TskHuabiView>();
    picker->initWithAnchor({0, 300}, c.bTsk, 2, c.colour);
    // It grows upward from the anchor.
    EXPECT_EQ(picker->frame(), (ui::Rect{{0, 300 - c.size.height}, c.size}));
    for (int i = 0; i < 8; ++i) {
      auto swatch = picker->swatch(i);
      ASSERT_EQ(swatch != nullptr, i < c.swatches) << i;
      if (!swatch) continue;
      // Swatches are 24 wide with 15 between them, a step of 39. With four columns, swatch 5 is in
      // column 1, row 1, at {54, 54}; if chosen, it grows by 3 on each side to 30 at {51, 51}.
      const double x = 15 + 39 * (i % (c.bTsk ? 3 : 4));
      const double y = 15 + 39 * (i / (c.bTsk ? 3 : 4));
      const ui::Rect expected = i == c.enlarged ? ui::Rect{x - 3, y - 3, 30, 30} : ui::Rect{x, y, 24, 24};
      EXPECT_EQ(swatch->frame(), expected) << i;
    }
    EXPECT_EQ(picker->slider()->frame().size.width, c.sliderWidth);
    EXPECT_EQ(picker->slider()->value(), 2);
    EXPECT_FALSE(picker->slider()->isContinuous());
  }
}

TEST(TskHuabiViewTest, AWidthSnapsToAWholeStepWithHalvesRoundingDown) {
  // Exact halves go down, so 0.5 gives 0 while 0.51 gives 1. A value below the range is raised to
  // 0.
  const std::pair<double, int> cases[] = {{0, 0},   {0.5, 0}, {0.51, 1}, {1.5, 1}, {1.7, 2},
                                          {2.5, 2}, {2.51, 3}, {3, 3},   {-1, 0}};
  for (const auto& [value, width] : cases) EXPECT_EQ(TskHuabiView::snapWidth(value), width) << value;
  auto picker = ui::View::make<TskHuabiView>();
  picker->initWithAnchor({0, 300}, false, 0, 1);
  picker->slider()->setValue(1.6);
  picker->doChangeSize();  // no owner: the slider still snaps
  EXPECT_EQ(picker->slider()->value(), 2);
}

}  // namespace
