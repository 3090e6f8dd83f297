/*
 * Checks the arithmetic of rectangles and affine transforms against values worked out by hand.
 * Rectangle intersection and union run from a table in which a null rect stands for "no overlap",
 * while edges, insets and rounding are checked one by one on a single rect. Transforms are applied
 * to a point, undone through their inverse and then multiplied back to identity. Results that pass
 * through trigonometry or an inverse are compared within 1e-9, the rest exactly.
 */
#include "platform/ui/geometry/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ui {
namespace {

struct RectCase {
  const char* name;
  Rect a, b;
  Rect intersection;  // Rect::null() when they do not meet
  Rect unionRect;
};

TEST(GeometryTest, IntersectionAndUnionOfRects) {
  const RectCase cases[] = {
      {"overlap", RectMake(0, 0, 10, 10), RectMake(5, 5, 10, 10), RectMake(5, 5, 5, 5),
       RectMake(0, 0, 15, 15)},
      {"contained", RectMake(0, 0, 10, 10), RectMake(2, 3, 4, 5), RectMake(2, 3, 4, 5),
       RectMake(0, 0, 10, 10)},
      {"apart", RectMake(0, 0, 10, 10), RectMake(20, 0, 5, 5), Rect::null(),
       RectMake(0, 0, 25, 10)},
      {"touching edge", RectMake(0, 0, 10, 10), RectMake(10, 0, 10, 10), Rect::null(),
       RectMake(0, 0, 20, 10)},
      {"negative size", RectMake(10, 10, -10, -10), RectMake(5, 5, 10, 10), RectMake(5, 5, 5, 5),
       RectMake(0, 0, 15, 15)},
      {"null with rect", Rect::null(), RectMake(1, 2, 3, 4), Rect::null(), RectMake(1, 2, 3, 4)},
  };
  // Null results are matched through isNull() alone, and the rect itself is compared only when an
  // overlap is expected.
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect got = c.a.intersection(c.b);
    EXPECT_EQ(got.isNull(), c.intersection.isNull());
    if (!c.intersection.isNull()) {
      EXPECT_EQ(got, c.intersection);
    }
    // A shared edge is not an overlap: in "touching edge" one rect ends at x = 10 where the other
    // starts, so intersects() must be false just as the intersection is null.
    EXPECT_EQ(c.a.intersects(c.b), !c.intersection.isNull());
    EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
    // Union must not depend on the order of its operands, including when one of them is null and
    // the other comes back unchanged.
    EXPECT_EQ(c.b.unionWith(c.a), c.unionRect);
  }
}

TEST(GeometryTest, EdgesContainmentAndInsets) {
  // Spans x from 10 to 40 and y from 20 to 60; the expectations below follow from these edges.
  const Rect r = RectMake(10, 20, 30, 40);
  EXPECT_EQ(r.minX(), 10);
  EXPECT_EQ(r.midX(), 25);
  EXPECT_EQ(r.maxX(), 40);
  EXPECT_EQ(r.minY(), 20);
  EXPECT_EQ(r.midY(), 40);
  EXPECT_EQ(r.maxY(), 60);

  // The max edges are outside.
  EXPECT_TRUE(r.containsPoint({10, 20}));
  EXPECT_TRUE(r.containsPoint({39.9, 59.9}));
  EXPECT_FALSE(r.containsPoint({40, 30}));
  EXPECT_FALSE(r.containsPoint({20, 60}));
  // With zero width the min and max edges coincide, so even a point on the min edge is outside.
  EXPECT_FALSE(RectMake(0, 0, 0, 10).containsPoint({0, 5}));

  // The inset is taken from both sides: the width becomes 30 - 2 * 5 = 20 and the height 40 - 2 *
  // 10 = 20.
  EXPECT_EQ(r.insetBy(5, 10), RectMake(15, 30, 20, 20));
  EXPECT_TRUE(r.insetBy(20, 0).isNull());  // inset past its size
  EXPECT_EQ(r.offsetBy(-10, 5), RectMake(0, 25, 30, 40));
  // Insets run top, left, bottom, right: x = 10 + 2, y = 20 + 1, width = 30 - 2 - 4, height = 40 -
  // 1 - 3.
  EXPECT_EQ(r.inset(EdgeInsetsMake(1, 2, 3, 4)), RectMake(12, 21, 24, 36));
  // Edges are rounded outwards, not the size: x from 0.4 to 10.6 becomes 0 to 11, and y from 1.6
  // to 4.7 becomes 1 to 5, hence height 4.
  EXPECT_EQ(RectMake(0.4, 1.6, 10.2, 3.1).integral(), RectMake(0, 1, 11, 4));
  EXPECT_EQ(RectMake(5, 5, -2, 3).standardized(), RectMake(3, 5, 2, 3));

  EXPECT_TRUE(Rect().isEmpty());
  EXPECT_TRUE(Rect::null().isEmpty());
  EXPECT_FALSE(r.isEmpty());
  EXPECT_TRUE(r.containsRect(RectMake(10, 20, 30, 40)));
  EXPECT_FALSE(r.containsRect(RectMake(9, 20, 30, 40)));
}

// Compares component by component with a tolerance, since sines and cosines of multiples of pi
// leave tiny remainders where exact zeros are expected.
void expectNear(const AffineTransform& got, const AffineTransform& want) {
  EXPECT_NEAR(got.a, want.a, 1e-9);
  EXPECT_NEAR(got.b, want.b, 1e-9);
  EXPECT_NEAR(got.c, want.c, 1e-9);
  EXPECT_NEAR(got.d, want.d, 1e-9);
  EXPECT_NEAR(got.tx, want.tx, 1e-9);
  EXPECT_NEAR(got.ty, want.ty, 1e-9);
}

TEST(GeometryTest, TransformsApplyToPointsAndRects) {
  constexpr double pi = std::numbers::pi;
  struct Case {
    const char* name;
    AffineTransform t;
    Point in, out;
  };
  // The two concat rows differ only in order: (1, 1) goes to (2, 2) and then (12, 2), or to (11,
  // 1) and then (22, 2).
  const Case cases[] = {
      {"identity", AffineTransform::identity(), {3, 4}, {3, 4}},
      {"translate", AffineTransform::makeTranslation(10, -5), {3, 4}, {13, -1}},
      {"scale", AffineTransform::makeScale(2, 3), {3, 4}, {6, 12}},
      // A quarter turn takes x to y (y down: clockwise on screen).
      {"rotate", AffineTransform::makeRotation(pi / 2), {1, 0}, {0, 1}},
      // concat applies the receiver first.
      {"scale then translate",
       AffineTransform::makeScale(2, 2).concat(AffineTransform::makeTranslation(10, 0)),
       {1, 1},
       {12, 2}},
      {"translate then scale",
       AffineTransform::makeTranslation(10, 0).concat(AffineTransform::makeScale(2, 2)),
       {1, 1},
       {22, 2}},
      // translatedBy works in the transform's own space.
      {"scaled then translatedBy",
       AffineTransform::makeScale(2, 2).translatedBy(5, 0),
       {0, 0},
       {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Point p = c.t.apply(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-9);
    EXPECT_NEAR(p.y, c.out.y, 1e-9);
    // The inverse takes it back.
    const Point back = c.t.invert().apply(p);
    EXPECT_NEAR(back.x, c.in.x, 1e-9);
    EXPECT_NEAR(back.y, c.in.y, 1e-9);
    // Only invertible transforms belong in the table, because invert() hands a singular one back
    // unchanged and this product would not be identity.
    expectNear(c.t.concat(c.t.invert()), AffineTransform::identity());
  }

  // A rotated rect gives its bounding box.
  const Rect box = AffineTransform::makeRotation(pi / 4).apply(RectMake(0, 0, 2, 2));
  // Turning by 45 degrees about the origin sends (0, 2) to (-sqrt 2, sqrt 2) and (2, 2) to (0, 2
  // sqrt 2), which fixes the left and bottom of the box.
  EXPECT_NEAR(box.minX(), -std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(box.width(), 2 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(box.height(), 2 * std::sqrt(2.0), 1e-9);
  EXPECT_EQ(AffineTransform::makeScale(2, 3).apply(RectMake(1, 1, 2, 2)), RectMake(2, 3, 4, 6));

  // A singular transform has no inverse and stays as it is.
  const AffineTransform flat = AffineTransform::makeScale(0, 1);
  EXPECT_FALSE(flat.isInvertible());
  EXPECT_EQ(flat.invert(), flat);
  EXPECT_TRUE(AffineTransform::identity().isIdentity());
  EXPECT_FALSE(AffineTransform::makeTranslation(1, 0).isIdentity());
}

}  // namespace
}  // namespace ui
