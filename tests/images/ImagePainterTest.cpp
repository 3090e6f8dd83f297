/*
 * Draws rows of an image table and checks the result by surface size, by single pixels and by
 * error text. The fixture prepares the palette and fonts; each case then loads its own table rows
 * and paints them by name. Loading has to come first, because painting looks the name up in the
 * table. Colour checks go back to the palette, so changing a palette entry in the fixture also
 * changes what the cases must expect.
 */
#include "tools/images/ImagePainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace images {
namespace {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
};

// One pixel of a drawn image, unpremultiplied.
Pixel pixelOf(cairo_surface_t* surface, int x, int y) {
  // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
  // reached it.
  cairo_surface_flush(surface);
  // The stride is the length of a row in bytes and may include padding, so rows are stepped by it
  // and not by the width.
  const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
  // Each pixel is one 32-bit number with alpha in the top byte, then red, green and blue.
  Pixel p{int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF), int(argb >> 24)};
  // Colours are stored multiplied by alpha, and this undoes it: red 64 at alpha 128 becomes 64 *
  // 255 / 128 = 127. Opaque pixels need no change, and clear ones would divide by zero.
  if (p.a > 0 && p.a < 255) p = {p.r * 255 / p.a, p.g * 255 / p.a, p.b * 255 / p.a, p.a};
  return p;
}

class ImagePainterTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no case runs with a
  // half-filled palette or without fonts.
  void SetUp() override {
    ASSERT_TRUE(palette.parse("blue #3381E3\nicon #8E8E93\nwhite #FFFFFF\nline #D9D9D9\nred #EE0707\n"
                              "bubble #CFE7FF\n")
                    .empty());
    const auto missing = fonts.load();
    ASSERT_TRUE(missing.empty()) << missing.front();
  }
  void load(const std::string& text) {
    const auto errors = table.parse(text);
    ASSERT_TRUE(errors.empty()) << errors.front();
  }
  // The name must be in the loaded table, since the result of find() is dereferenced unchecked. A
  // failed drawing is reported here but still returned empty, which is why callers assert the
  // surface before reading pixels.
  Surface paint(const std::string& name, double scale = 1) {
    std::string error;
    Surface surface = ImagePainter(table, palette, fonts).paint(*table.find(name), scale, error);
    EXPECT_TRUE(surface) << error;
    return surface;
  }
  // The counterpart of paint(): it expects no surface and hands back the reason. The row must
  // exist here too.
  std::string errorOf(const std::string& name) {
    std::string error;
    Surface surface = ImagePainter(table, palette, fonts).paint(*table.find(name), 2, error);
    EXPECT_FALSE(surface) << name << " was drawn";
    return error;
  }

  ImageTable table;
  ImagePalette palette;
  ImageFonts fonts;
};

TEST_F(ImagePainterTest, PixelsFollowThePointSizeAtBothScales) {
  load("button shape 91x36 kind=round fill=blue radius=5 caps=5,5\nrule shape 320x0.5 fill=line\n");
  for (int scale : {1, 2}) {
    Surface button = paint("button", scale);
    ASSERT_TRUE(button);
    EXPECT_EQ(cairo_image_surface_get_width(button.get()), 91 * scale);
    EXPECT_EQ(cairo_image_surface_get_height(button.get()), 36 * scale);
    // The sample point scales with the image: (45, 18) at scale 1 and (90, 36) at scale 2 are the
    // same place on the button.
    const Pixel middle = pixelOf(button.get(), 45 * scale, 18 * scale);
    EXPECT_EQ(middle.r, 0x33);
    EXPECT_EQ(middle.b, 0xE3);
    EXPECT_EQ(middle.a, 255);
    EXPECT_EQ(pixelOf(button.get(), 0, 0).a, 0) << "the rounded corner is clear";
  }
  Surface rule = paint("rule", 2);
  ASSERT_TRUE(rule);
  EXPECT_EQ(cairo_image_surface_get_height(rule.get()), 1) << "half a point is one pixel at scale 2";
}

TEST_F(ImagePainterTest, PressedAndSelectedStatesAreDerivedFromTheNormalOne) {
  // The derived rows give neither size nor colour; both come from the row named in of=.
  load("plus glyph 30x30 icon=f067 color=icon\n"
       "plus_push pressed of=plus\n"
       "plus_select selected of=plus\n");
  Surface normal = paint("plus"), pressed = paint("plus_push"), selected = paint("plus_select");
  ASSERT_TRUE(normal && pressed && selected);
  const Pixel centre = pixelOf(normal.get(), 15, 15);
  ASSERT_EQ(centre.a, 255) << "the glyph covers the centre";
  // The margin rules out rounding noise: with the icon colour's red at 0x8E = 142, the pressed red
  // must be below 122.
  EXPECT_LT(pixelOf(pressed.get(), 15, 15).r, centre.r - 20) << "pressed is darker";
  const Pixel tinted = pixelOf(selected.get(), 15, 15);
  // The selected row names no colour, yet the glyph must come out in the palette's blue, #3381E3.
  EXPECT_EQ(tinted.r, 0x33);
  EXPECT_EQ(tinted.b, 0xE3);
  for (cairo_surface_t* s : {normal.get(), pressed.get(), selected.get()}) {
    // Darkening and tinting may touch only what the glyph painted, not the whole square.
    EXPECT_EQ(pixelOf(s, 1, 1).a, 0) << "the ground stays clear";
  }
}

TEST_F(ImagePainterTest, BubblesCarryTheirTailOnTheirSide) {
  load("from bubble 60x40 side=left fill=white stroke=line caps=24,25,11,18\n"
       "to bubble 60x40 side=right fill=bubble caps=24,18,11,24\n");
  Surface from = paint("from"), to = paint("to");
  ASSERT_TRUE(from && to);
  // Columns 2 and 57 mirror each other in a 60 pixel wide image. On the tail's side some alpha is
  // enough, as its edge may be only partly covered; on the other side the body must be fully
  // opaque.
  EXPECT_GT(pixelOf(from.get(), 2, 14).a, 0) << "the tail reaches the left edge";
  EXPECT_EQ(pixelOf(from.get(), 57, 14).a, 255);
  EXPECT_GT(pixelOf(to.get(), 57, 14).a, 0) << "the tail reaches the right edge";
  EXPECT_EQ(pixelOf(to.get(), 2, 14).a, 255);
  EXPECT_EQ(pixelOf(from.get(), 2, 35).a, 0) << "below the tail the side is clear";
  EXPECT_EQ(pixelOf(to.get(), 57, 35).a, 0);
}

TEST_F(ImagePainterTest, EmoticonsComeInColour) {
  load("f000.png emoji 24x24 char=1F642\n");
  Surface face = paint("f000.png", 2);
  ASSERT_TRUE(face);
  // 24x24 points at scale 2 make 48x48 pixels, so (24, 24) is the centre.
  const Pixel centre = pixelOf(face.get(), 24, 24);
  EXPECT_EQ(centre.a, 255);
  // In any grey red equals blue, so a difference above 60 needs real colour.
  EXPECT_GT(centre.r - centre.b, 60) << "a yellow face, not a grey outline";
}

TEST_F(ImagePainterTest, RowsThatCannotBeDrawnAsWrittenAreRefused) {
  // These rows get through parse(), as load() asserts, so the refusals have to come from painting.
  // The numbers at the right are the table lines that the messages quote. In "nomiddle", for
  // example, a cap of 10 on both sides uses up all 20 points.
  load("unknown sketch 10x10\n"                                             // 1
       "colour shape 10x10 fill=teal\n"                                     // 2
       "sizeless glyph icon=f067\n"                                         // 3
       "orphan pressed of=nowhere\n"                                        // 4
       "loop1 pressed of=loop2\nloop2 pressed of=loop1\n"                   // 5, 6
       "nomiddle shape 20x20 kind=round radius=2 caps=10\n"                 // 7
       "corners shape 91x36 kind=round radius=8 caps=5,5\n"                 // 8
       "tail bubble 60x40 side=left caps=8,25,11,18\n"                      // 9
       "badicon glyph 10x10 icon=zz\n"                                      // 10
       "badcaps shape 10x10 caps=1,2,3\n");                                 // 11
  const struct {
    const char* name;
    const char* error;
  } cases[] = {
      {"unknown", "line 1 (unknown): unknown recipe \"sketch\""},
      {"colour", "line 2 (colour): unknown colour \"teal\" in fill="},
      {"sizeless", "line 3 (sizeless): recipe glyph needs a size WxH"},
      {"orphan", "line 4 (orphan): of=\"nowhere\" is no row of the table"},
      {"loop1", "goes round in a circle"},
      {"nomiddle", "line 7 (nomiddle): caps 10 leave no middle in a 20x20 image"},
      {"corners", "line 8 (corners): corner radius 8 reaches past the caps"},
      {"tail", "line 9 (tail): the tail or the corners reach past the caps"},
      {"badicon", "line 10 (badicon): icon= is not a hex code point"},
      {"badcaps", "line 11 (badcaps): caps= takes 1, 2 or 4 numbers"},
  };
  for (const auto& c : cases) {
    const std::string error = errorOf(c.name);
    // Searches for a part of the message, so the expected text may leave out what surrounds it, as
    // the "loop1" case does with its line number.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace images
