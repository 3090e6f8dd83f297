#include <gtest/gtest.h>

#include <cmath>

#include "location/LocationDistance.h"
#include "location/SVCPTransformLocation.h"
#include "platform/location/Coordinate.h"

namespace {

// Degrees along the perimeter for a distance in metres.
float degreesFor(double metres) { return static_cast<float>(metres * 360 / LocationDistance::kEarthPerimeterMetres); }

TEST(LocationDistanceTest, FlatDistancesAlongThePerimeterTruncatedToMetres) {
  struct Case {
    FloatPoint a, b;
    int metres;
  };
  const FloatPoint centre{22.5f, 114.0f};
  const Case cases[] = {
      {centre, centre, 0},
      {{0, 0}, {0.1f, 0}, 11119},
      {{0, 0}, {0, -0.1f}, 11119},  // no latitude correction: east-west counts as north-south
      {{0, 0}, {degreesFor(3000), degreesFor(4000)}, 5000},
      {centre, {centre.x + degreesFor(499.5), centre.y}, 499},
      {centre, {centre.x + degreesFor(501.5), centre.y}, 501},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(LocationDistance::distanceBetween(c.a, c.b), c.metres, 1) << c.b.x << "," << c.b.y;
    EXPECT_EQ(LocationDistance::distanceBetween(c.a, c.b), LocationDistance::distanceBetween(c.b, c.a));
  }
  EXPECT_EQ(LocationDistance::workOutEarthPerimeter(), 40030198);
  EXPECT_DOUBLE_EQ(LocationDistance::distanceFoyAngle(360), 40030198);
}

TEST(SVCPTransformLocationTest, ShiftsOnlyInsideChinaAndTruncatesToWholeMillionths) {
  struct Case {
    double longitude, latitude;
    bool shifted;
  };
  const Case cases[] = {
      {10.0, 45.0, false},     // Europe
      {114.058, 22.543, true},  // the demo town
      {116.397, 39.909, true},
      {72.0, 30.0, false},      // just west of the box
      {120.0, 56.0, false},     // just north of it
  };
  for (const auto& c : cases) {
    const FloatPoint in{static_cast<float>(c.longitude * 1e6), static_cast<float>(c.latitude * 1e6)};
    const FloatPoint out = SVCPTransformLocation::transform(in);
    if (!c.shifted) {
      EXPECT_EQ(out, in) << c.longitude;
      continue;
    }
    EXPECT_EQ(out.x, std::trunc(out.x));
    EXPECT_EQ(out.y, std::trunc(out.y));
    const double metres = geo::distanceMetres({in.y / 1e6, in.x / 1e6}, {out.y / 1e6, out.x / 1e6});
    EXPECT_GT(metres, 100) << c.longitude;
    EXPECT_LT(metres, 800) << c.longitude;
    // The offset moves points east and (in the south) north or south by at most this much.
    EXPECT_GT(out.x, in.x);
  }
}

}  // namespace
