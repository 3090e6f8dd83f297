/*
 * Saves one small Cairo drawing as PNG, JPEG and GIF in the test's home folder, checks the leading
 * bytes of the first two and decodes the GIF to look at its pixels. The writer answers with an
 * empty string on success and an error text otherwise.
 */
#include "tools/images/ImageWriter.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TestHome.h"

namespace images {
namespace {

// A 20 x 10 image: a red square on the left half, the right half clear.
cairo_surface_t* halfRed() {
  // A new image surface starts fully transparent, so the right half needs no drawing.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 10, 10);
  cairo_fill(cr);
  cairo_destroy(cr);
  return surface;
}

std::string bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ImageWriterTest, WritesTheFormatTheNameAsksFor) {
  cairo_surface_t* surface = halfRed();
  const auto folder = testing_support::currentTestHome();
  ASSERT_EQ(ImageWriter::write(surface, (folder / "a.png").string(), "png"), "");
  ASSERT_EQ(ImageWriter::write(surface, (folder / "a.jpg").string(), "jpg"), "");
  ASSERT_EQ(ImageWriter::write(surface, (folder / "a.gif").string(), "gif"), "");
  EXPECT_EQ(bytesOf(folder / "a.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(bytesOf(folder / "a.jpg").substr(0, 3), "\xff\xd8\xff");
  EXPECT_NE(ImageWriter::write(surface, (folder / "missing" / "a.png").string(), "png"), "");
  EXPECT_EQ(ImageWriter::write(surface, (folder / "a.bmp").string(), "bmp"), "cannot write .bmp files");

  // The GIF keeps the colour and the clear half, through its transparent index.
  int error = 0;
  GifFileType* gif = DGifOpenFileName((folder / "a.gif").c_str(), &error);
  ASSERT_TRUE(gif);
  // Opening reads just the header; the slurp loads the frames indexed below.
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->ImageCount, 1);
  GraphicsControlBlock control;
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &control), GIF_OK);
  const SavedImage& image = gif->SavedImages[0];
  EXPECT_EQ(image.ImageDesc.Width, 20);
  // Raster bytes are palette indices stored row by row: 5 * 20 + 2 = 102 is row 5, column 2, in
  // the red half, and 115 is column 15, in the clear half.
  const int red = image.RasterBits[5 * 20 + 2];
  const int clear = image.RasterBits[5 * 20 + 15];
  EXPECT_EQ(clear, control.TransparentColor);
  const GifColorType color = gif->SColorMap->Colors[red];
  EXPECT_EQ(color.Red, 255);
  EXPECT_EQ(color.Green, 0);
  EXPECT_EQ(color.Blue, 0);
  DGifCloseFile(gif, &error);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace images
