/*
 * Draws small shapes, text and images into in-memory contexts, then reads single pixels back to
 * check where the ink landed. Draw calls take points while pixelAt takes pixels, so the two differ
 * only where a scale is given, as in the first test. Probes mostly sit just inside and just
 * outside an expected edge, so a shift of a pixel or so shows up. Each test builds its own
 * contexts, and no drawing state passes from one test to another.
 */
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/text/TextMetrics.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/ui/text/TextLayout.h"
#include "tests/platform/ui/graphics/PixelColors.h"

namespace ui {
namespace {

using pixels::kBlue;
using pixels::kNone;
using pixels::kRed;

// Whether any pixel inside the pixel rect has ink (alpha > 0).
bool inked(GraphicsContext& ctx, int x0, int y0, int x1, int y1) {
  // The right and bottom bounds are excluded, so neighbouring rects can share an edge; an empty
  // rect gives false.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (ctx.pixelAt(x, y).a > 0) return true;
    }
  }
  return false;
}

TEST(GraphicsContextTest, FillsAtTheScaleAndReadsPixelsBack) {
  GraphicsContext ctx({10, 10}, 2);
  ASSERT_TRUE(ctx.ok());
  EXPECT_EQ(ctx.pixelWidth(), 20);
  ctx.setFillColor(Color::red());
  ctx.fillRect(RectMake(2, 3, 4, 5));  // pixels 4..12 by 6..16
  // Points are doubled: the right edge is (2 + 4) * 2 = 12 and the bottom is (3 + 5) * 2 = 16,
  // both excluded. So (11, 15) is the last pixel inside, and 12 and 16 are the first ones past it.
  const struct {
    int x, y;
    Rgba colour;
  } cases[] = {{4, 6, kRed}, {11, 15, kRed}, {3, 6, kNone}, {12, 10, kNone}, {8, 16, kNone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(ctx.pixelAt(c.x, c.y), c.colour);
  }
  auto image = ctx.makeImage();
  ASSERT_TRUE(image);
  // The image reports its size in points, but its pixelAt takes pixels just as the context's does.
  EXPECT_EQ(image->size(), (Size{10, 10}));
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->pixelAt(4, 6), kRed);
}

TEST(GraphicsContextTest, StateBlendAlphaClipAndTransform) {
  GraphicsContext ctx({10, 10});
  ctx.setFillColor(Color::red());
  ctx.fillRect(RectMake(0, 0, 10, 10));

  // Clear blend punches a hole; restore brings back normal blending and red.
  ctx.save();
  ctx.setBlendMode(BlendMode::Clear);
  // Clear ignores this colour; it is set so that the check after restore proves the fill colour
  // was saved too.
  ctx.setFillColor(Color::blue());
  ctx.fillRect(RectMake(0, 0, 2, 2));
  ctx.restore();
  EXPECT_EQ(ctx.pixelAt(1, 1), kNone);
  EXPECT_EQ(ctx.fillColor(), Color::red());
  ctx.restore();  // unmatched: ignored

  // Global alpha over clear pixels.
  ctx.clearRect(RectMake(0, 0, 10, 10));
  ctx.save();
  ctx.setAlpha(0.5);
  ctx.fillRect(RectMake(0, 0, 1, 1));
  ctx.restore();
  // 0.5 * 255 = 127.5 rounds to 128. The area had to be cleared first, as over opaque red the
  // alpha would stay 255.
  EXPECT_EQ(ctx.pixelAt(0, 0).a, 128);

  // Clip and translation.
  ctx.save();
  // The clip comes before the translation, so it covers x 0..5 of the untranslated context. Set
  // afterwards it would cover 3..8, and the pixel at x = 5 would turn blue.
  ctx.clipToRect(RectMake(0, 0, 5, 10));
  ctx.translate(3, 0);
  ctx.setFillColor(Color::blue());
  ctx.fillRect(RectMake(0, 5, 4, 1));  // x 3..7, clipped at 5
  EXPECT_EQ(ctx.currentTransform(), AffineTransform::makeTranslation(3, 0));
  ctx.restore();
  EXPECT_EQ(ctx.pixelAt(2, 5), kNone);
  EXPECT_EQ(ctx.pixelAt(4, 5), kBlue);
  EXPECT_EQ(ctx.pixelAt(5, 5), kNone);
  EXPECT_TRUE(ctx.currentTransform().isIdentity());
}

TEST(GraphicsContextTest, PathsArcsCurvesAndLines) {
  GraphicsContext ctx({20, 20});
  ctx.setFillColor(Color::blue());
  ctx.beginPath();
  ctx.addArc(10, 10, 5, 0, 2 * std::numbers::pi, true);
  ctx.closePath();
  EXPECT_FALSE(ctx.isPathEmpty());
  ctx.fillPath();
  // Filling uses the path up, so the next shape starts from an empty one.
  EXPECT_TRUE(ctx.isPathEmpty());
  EXPECT_EQ(ctx.pixelAt(10, 10), kBlue);
  EXPECT_EQ(ctx.pixelAt(10, 3), kNone);
  EXPECT_EQ(ctx.pixelAt(5, 5), kNone);  // outside the circle, inside its box

  // A quadratic curve bulging down to y = 10 at its middle (control point at 20).
  GraphicsContext curve({20, 20});
  curve.setStrokeColor(Color::red());
  curve.setLineWidth(2);
  curve.beginPath();
  curve.moveTo(0, 0);
  curve.addQuadCurveTo(10, 20, 20, 0);
  curve.strokePath();
  // The two-point stroke centred on y = 10 spans about 9..11 here. The empty check starts at 12,
  // leaving a row for soft edges.
  EXPECT_TRUE(inked(curve, 9, 9, 11, 11));
  EXPECT_FALSE(inked(curve, 9, 12, 11, 20));

  GraphicsContext line({10, 10});
  line.setStrokeColor(Color::red());
  line.setLineWidth(2);
  line.strokeLine({0, 5}, {10, 5});
  // A width of 2 centred on y = 5 covers rows 4 and 5 whole, so both are pure red with no edge
  // blending.
  EXPECT_EQ(line.pixelAt(5, 4), kRed);
  EXPECT_EQ(line.pixelAt(5, 5), kRed);
  EXPECT_EQ(line.pixelAt(5, 7), kNone);
}

TEST(GraphicsContextTest, TextIsPlacedByTheMetricModel) {
  const Font font = Font::systemFont(10);  // "ab" is 11.2 points wide, a line is 12 high
  const double ab = TextMetrics::widthOfText("ab", font);
  GraphicsContext left({40, 30});
  const Size used = left.drawText("ab", RectMake(0, 0, 40, 30), font, Color::black());
  EXPECT_EQ(used, (Size{ab, 12}));
  EXPECT_TRUE(inked(left, 0, 0, 11, 12));
  EXPECT_FALSE(inked(left, 12, 0, 40, 30));

  GraphicsContext right({40, 30});
  right.drawText("ab", RectMake(0, 0, 40, 30), font, Color::black(), TextAlignment::Right);
  // Right-aligned text begins at 40 - 11.2 = 28.8, so the columns before 29 stay clear.
  EXPECT_FALSE(inked(right, 0, 0, 29, 30));
  EXPECT_TRUE(inked(right, 30, 0, 40, 12));

  // Wrapped to two lines in a narrow rect; the third line does not fit its height.
  GraphicsContext wrapped({12, 24});
  const Size two = wrapped.drawText("ab cd ef", RectMake(0, 0, 12, 24), font, Color::black());
  // The returned height counts only the lines drawn: 2 * 12 = 24, not 36 for all three.
  EXPECT_EQ(two, (Size{ab, 24}));
  EXPECT_TRUE(inked(wrapped, 0, 12, 12, 24));

  // A layout run with a colour draws in it.
  AttributedString s("W",
                     TextAttributes().withFont(Font::boldSystemFont(20)).withColor(Color::red()));
  GraphicsContext rich({30, 30});
  rich.drawLayout(TextLayout(s, TextLayoutOptions{}), {0, 0});
  // Glyph edges are blended, so the scan looks for one fully covered pixel anywhere instead of
  // fixing a position that depends on the font.
  bool red = false;
  for (int y = 0; y < 30 && !red; ++y) {
    for (int x = 0; x < 30 && !red; ++x) red = rich.pixelAt(x, y) == kRed;
  }
  EXPECT_TRUE(red);
}

TEST(GraphicsContextTest, PlaceholdersAndPatternsAreVisible) {
  GraphicsContext ctx({10, 10});
  ctx.drawImage(*Image::placeholder("missing"), RectMake(0, 0, 10, 10));
  EXPECT_GT(ctx.pixelAt(5, 2).a, 0);

  auto tile = Image::fromArgb32(2, 1, {0xffff0000u, 0xff0000ffu});
  GraphicsContext patterned({6, 2});
  patterned.setFillColor(Color::patternImage(tile));
  patterned.fillRect(RectMake(0, 0, 6, 2));
  // The two-pixel tile repeats both ways: even columns are red, odd ones blue, and row 1 is the
  // same as row 0.
  EXPECT_EQ(patterned.pixelAt(0, 1), kRed);
  EXPECT_EQ(patterned.pixelAt(3, 0), kBlue);
  EXPECT_EQ(patterned.pixelAt(4, 1), kRed);
}

TEST(GraphicsContextTest, UnusableSizesGiveAContextThatDrawsNothing) {
  for (Size size : {Size{1e9, 10}, Size{std::numeric_limits<double>::infinity(), 1}}) {
    GraphicsContext ctx(size);
    EXPECT_FALSE(ctx.ok());
    // Drawing on a context that failed to set up must be harmless, and no image comes out of it.
    ctx.fillRect(RectMake(0, 0, 1, 1));
    EXPECT_EQ(ctx.makeImage(), nullptr);
  }
  GraphicsContext empty({0, 0});
  EXPECT_EQ(empty.pixelAt(0, 0), kNone);
}

}  // namespace
}  // namespace ui
