/*
 * Tables of inputs and expected values drive the first two tests: colours built in different ways
 * are read back as 0..255 components, and hex text is parsed and written out again. The last test
 * covers image patterns, whose equality depends on the image and not on the components.
 */
#include "platform/ui/style/Color.h"

#include <gtest/gtest.h>

#include "platform/ui/graphics/Image.h"

namespace ui {
namespace {

TEST(ColorTest, ComponentsFromEveryConstructor) {
  struct Case {
    const char* name;
    Color color;
    int r, g, b, a;  // 0..255
  };
  // Fractions are scaled by 255 and rounded, not cut off: 0.5 gives 127.5 and so 128, 0.25 gives
  // 63.75 and so 64. Out-of-range input is clamped, so 2 becomes 255 and -1 becomes 0.
  const Case cases[] = {
      {"rgb", Color::rgb(1, 0.5, 0), 255, 128, 0, 255},
      {"rgb255", Color::rgb255(51, 102, 153, 0.5), 51, 102, 153, 128},
      {"white", Color::white(0.2, 0.4), 51, 51, 51, 102},
      {"rgb value", Color::fromRgbValue(0x12AB34), 0x12, 0xAB, 0x34, 255},
      {"clamped", Color::rgb(2, -1, 0.5, 3), 255, 0, 128, 255},
      {"clear", Color::clear(), 0, 0, 0, 0},
      {"lightGray", Color::lightGray(), 170, 170, 170, 255},
      {"darkGray", Color::darkGray(), 85, 85, 85, 255},
      {"with alpha", Color::red().withAlpha(0.25), 255, 0, 0, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.color.r255(), c.r);
    EXPECT_EQ(c.color.g255(), c.g);
    EXPECT_EQ(c.color.b255(), c.b);
    EXPECT_EQ(c.color.a255(), c.a);
  }
}

TEST(ColorTest, HexTextParsesOrIsRefused) {
  struct Case {
    const char* text;
    std::optional<std::string> hex;  // normalised back, nothing when refused
  };
  // Three digits are doubled one by one, so f80 reads as FF 88 00; four digits are refused.
  const Case cases[] = {
      {"#FF8000", "#FF8000"},     {"ff8000", "#FF8000"},     {"#f80", "#FF8800"},
      {"#FF800080", "#FF800080"}, {"#GG0000", std::nullopt}, {"#FF80", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto color = Color::fromHex(c.text);
    // Ends the test on a mismatch, because *c.hex below may be read only when it holds a value.
    ASSERT_EQ(color.has_value(), c.hex.has_value());
    if (color) {
      EXPECT_EQ(color->hexString(), *c.hex);
    }
  }
}

TEST(ColorTest, PatternColourKeepsItsImageAndComparesByIt) {
  auto image = Image::imageWithColor(Color::blue(), {2, 2});
  const Color pattern = Color::patternImage(image);
  EXPECT_TRUE(pattern.isPattern());
  EXPECT_EQ(pattern.pattern(), image);
  EXPECT_EQ(pattern.b255(), 255);  // its components are the image's mean
  EXPECT_EQ(pattern, Color::patternImage(image));
  // A second image of the same size and fill still makes a different pattern.
  EXPECT_NE(pattern, Color::patternImage(Image::imageWithColor(Color::blue(), {2, 2})));
  EXPECT_NE(pattern, Color::blue());
  EXPECT_EQ(Color::rgb(1, 0, 0), Color::red());
}

}  // namespace
}  // namespace ui
