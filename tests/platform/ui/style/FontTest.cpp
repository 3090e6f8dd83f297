/*
 * Fonts are checked in two steps: first how name, size and weight come out of the factory methods,
 * then the vertical metrics for a table of point sizes. Other text tests lean on these numbers,
 * for example line height 12 at size 10.
 */
#include "platform/ui/style/Font.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(FontTest, NamesSizesAndWeight) {
  struct Case {
    const char* name;
    Font font;
    std::string fontName;
    double size;
    bool bold;
  };
  // Weight shows in the name, so "Helvetica-Bold" reports bold without being asked to. An empty
  // name falls back to the system font and a size of 0 to the default size.
  const Case cases[] = {
      {"system", Font::systemFont(15), Font::kSystemFontName, 15, false},
      {"bold system", Font::boldSystemFont(17), Font::kBoldSystemFontName, 17, true},
      {"named regular", Font::fontWithName("Helvetica", 14), "Helvetica", 14, false},
      {"named bold", Font::fontWithName("Helvetica-Bold", 14), "Helvetica-Bold", 14, true},
      {"empty name", Font::fontWithName("", 13), Font::kSystemFontName, 13, false},
      {"no size", Font::systemFont(0), Font::kSystemFontName, Font::kDefaultSize, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.font.name(), c.fontName);
    EXPECT_EQ(c.font.pointSize(), c.size);
    EXPECT_EQ(c.font.isBold(), c.bold);
  }
  // Fonts compare by value: two built separately with the same name and size are equal.
  EXPECT_EQ(Font::systemFont(15), Font::systemFont(15));
  EXPECT_NE(Font::systemFont(15), Font::boldSystemFont(15));
  EXPECT_EQ(Font::systemFont(15).withSize(20), Font::systemFont(20));
}

TEST(FontTest, VerticalMetricsFollowTheModel) {
  struct Case {
    double size, lineHeight, ascender, descender;
  };
  const Case cases[] = {
      {10, 12, 9, -3},  {12, 14, 11, -3}, {13, 16, 13, -3},
      {15, 18, 14, -4}, {16, 19, 15, -4}, {17, 20, 16, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const Font f = Font::systemFont(c.size);
    EXPECT_EQ(f.lineHeight(), c.lineHeight);
    EXPECT_EQ(f.ascender(), c.ascender);
    EXPECT_EQ(f.descender(), c.descender);
    // The descender is negative, so subtracting it adds the depth: at size 10, 9 - (-3) = 12.
    EXPECT_EQ(f.ascender() - f.descender(), f.lineHeight());
    EXPECT_EQ(Font::boldSystemFont(c.size).lineHeight(), c.lineHeight);
  }
}

}  // namespace
}  // namespace ui
