/*
 * Parses short in-memory tables and palettes and compares the rows, colours and error texts that
 * come back. For both parsers an empty list of errors means the text was accepted, and a refused
 * line is reported as a string that begins with its number.
 */
#include "tools/images/ImageTable.h"

#include <gtest/gtest.h>

#include "tools/images/ImagePalette.h"

namespace images {
namespace {

TEST(ImageTableTest, EverySpellingOfANameReadsOneFile) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"back_normal", "back_normal.png"},     {"back_normal.png", "back_normal.png"},
      {"back_normal@2x", "back_normal.png"},  {"back_normal@2x.png", "back_normal.png"},
      {"KElogin-bg.jpg", "KElogin-bg.jpg"},   {"首页_地图点.png", "首页_地图点.png"},
      {"main_loadingCycle@2x.png", "main_loadingCycle.png"},
  };
  // Going by the cases, a trailing @2x is dropped and .png is added where no extension is given,
  // so back_normal@2x becomes back_normal.png, while .jpg stays as it is.
  for (const auto& c : cases) EXPECT_EQ(ImageTable::fileKey(c.name), c.key) << c.name;

  ImageTable table;
  ASSERT_TRUE(table.parse("back_normal glyph 11x22 icon=f104\nKE1.jpg page 320x568\n").empty());
  // Fatal on a miss, because the next line dereferences the result.
  ASSERT_TRUE(table.find("back_normal@2x.png"));
  EXPECT_EQ(table.find("back_normal@2x.png")->name, "back_normal");
  EXPECT_EQ(table.find("KE1.jpg")->extension(), "jpg");
  EXPECT_EQ(table.find("KE1.jpg")->base(), "KE1");
  EXPECT_EQ(table.find("back_normal")->base(), "back_normal");
  EXPECT_FALSE(table.find("KE1.png")) << "a PNG of the same base is another file";
  EXPECT_FALSE(table.find("back"));
}

TEST(ImageTableTest, ReadsSizeFieldsAndQuotedValues) {
  ImageTable table;
  const auto errors = table.parse(
      "# a comment\n"
      "\n"
      "word  shape  90x14  kind=none  text=\"《服务 协议》\"  textsize=12\n"
      "word_hit  pressed  of=word\n"
      "line  shape  320x0.5  fill=line\n");
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(table.rows().size(), 3u);
  const ImageRow& word = table.rows()[0];
  EXPECT_EQ(word.line, 3);
  EXPECT_EQ(word.recipe, "shape");
  EXPECT_DOUBLE_EQ(word.width, 90);
  EXPECT_DOUBLE_EQ(word.height, 14);
  EXPECT_EQ(word.field("text"), "《服务 协议》");
  EXPECT_EQ(word.field("missing", "fallback"), "fallback");
  EXPECT_EQ(table.rows()[1].width, 0) << "a derived row takes its source's size";
  EXPECT_DOUBLE_EQ(table.rows()[2].height, 0.5);
}

TEST(ImageTableTest, MalformedRowsAreRefusedNamingTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"a glyph 12 icon=f104", "line 1: \"12\" is not a size WxH"},
      {"a glyph 0x12", "line 1: \"0x12\" is not a size WxH"},
      {"a glyph 12x12 icon", "line 1: \"icon\" is not key=value"},
      {"a shape 12x12 text=\"open", "line 1: unterminated quote"},
      {"\nlonely", "line 2: \"lonely\" has no recipe"},
      {"a glyph 1x1\na@2x.png shape 2x2", "line 2: \"a@2x.png\" draws the same file as line 1 (a.png)"},
  };
  for (const auto& c : cases) {
    // A fresh table per case keeps names from an earlier text from counting as duplicates.
    ImageTable table;
    const auto errors = table.parse(c.text);
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors.front(), c.error);
  }
}

TEST(ImagePaletteTest, NamesAndLiteralColoursResolve) {
  ImagePalette palette;
  // The same sign opens a comment and a colour here: #3381E3 is read as a value, while "# buttons"
  // after it is ignored.
  ASSERT_TRUE(palette.parse("# the blue\nblue #3381E3  # buttons\nshade #00000080\n").empty());
  auto blue = palette.color("blue");
  ASSERT_TRUE(blue);
  EXPECT_NEAR(blue->r, 0x33 / 255.0, 1e-9);
  EXPECT_NEAR(blue->b, 0xE3 / 255.0, 1e-9);
  EXPECT_DOUBLE_EQ(blue->a, 1);
  // Eight digits carry alpha last: 0x80 is 128, about 0.5. Six digits, as in blue, give 1.
  EXPECT_NEAR(palette.color("shade")->a, 128 / 255.0, 1e-9);
  EXPECT_NEAR(palette.color("#FF000033")->a, 0x33 / 255.0, 1e-9);
  EXPECT_FALSE(palette.color("teal"));
  EXPECT_FALSE(palette.color("#12345"));

  ImagePalette bad;
  const auto errors = bad.parse("blue #3381E3\nblue #000000\nred rgb(1,2,3)\ngrey\n");
  // Parsing goes on past a bad line: of four lines the first is accepted and the other three give
  // one error each, in line order.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "line 2: colour \"blue\" is defined twice");
  EXPECT_EQ(errors[1], "line 3: \"rgb(1,2,3)\" is not #RRGGBB or #RRGGBBAA");
  EXPECT_EQ(errors[2], "line 4: colour \"grey\" has no value");
}

}  // namespace
}  // namespace images
