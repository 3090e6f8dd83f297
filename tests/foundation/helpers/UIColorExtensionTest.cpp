/*
 * Checks that a packed number and separate components give one colour: 0xFF3CB371 splits into 3C =
 * 60, B3 = 179 and 71 = 113.
 */
#include "foundation/helpers/UIColorExtension.h"

#include <gtest/gtest.h>

namespace {

TEST(UIColorExtensionTest, ColoursFromComponentsAndNumbers) {
  const ui::Color fromNumber = UIColorExtension::colorWithNumber(0xFF3CB371u);
  EXPECT_EQ(fromNumber.r255(), 60);
  EXPECT_EQ(fromNumber.g255(), 179);
  EXPECT_EQ(fromNumber.b255(), 113);
  EXPECT_EQ(fromNumber.a(), 1);
  EXPECT_EQ(UIColorExtension::colorWithRGBRed(60, 179, 113), fromNumber);
}

}  // namespace
