/*
 * Builds PNG, JPEG and GIF bytes, decodes them through Image::imageWithData and checks the pixels,
 * sizes, delays and errors that come back. PNG and JPEG bytes come from the image's own encoders,
 * while GIFs are written with giflib or assembled by hand. PNG must return the same pixels,
 * whereas JPEG is compared within a tolerance. For the error tests, valid files are cut short or
 * have the size in their headers rewritten, so that the failure has one known cause.
 */
#include "platform/ui/graphics/ImageCodec.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/graphics/GraphicsContext.h"

namespace ui {
namespace {

// Left half red, right half blue, opaque.
std::shared_ptr<Image> twoColourImage(int w, int h, double scale = 1) {
  // w and h are pixels, so they are divided by the scale to get points: 6 x 4 at scale 2 is a 3 x
  // 2 point context, split at 1.5 points, which is pixel 3. An even w keeps that split on a pixel
  // edge.
  GraphicsContext ctx({w / scale, h / scale}, scale);
  ctx.setFillColor(Color::red());
  ctx.fillRect(RectMake(0, 0, w / scale / 2, h / scale));
  ctx.setFillColor(Color::blue());
  ctx.fillRect(RectMake(w / scale / 2, 0, w / scale / 2, h / scale));
  return ctx.makeImage();
}

// The tolerance is inclusive and applies to each channel separately, alpha included.
bool near(const Rgba& got, const Rgba& want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

// A GIF of 4 x 4 pixels: frame 1 all red (0.2 s), frame 2 a blue 2 x 2 square at
// (2, 2) over it (no delay given) and disposed of as `secondDisposal` says,
// frame 3 green at (0, 0) with index 0 transparent.
std::string threeFrameGif(int secondDisposal = DISPOSE_DO_NOT) {
  std::string out;
  int err = 0;
  // giflib hands every chunk it writes to the callback, with `out` reachable as UserData. The
  // callback must return the full length, since giflib takes a smaller count as a failed write.
  GifFileType* gif = EGifOpen(
      &out,
      [](GifFileType* g, const GifByteType* data, int length) {
        static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(data), length);
        return length;
      },
      &err);
  GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
  // The colour count must be a power of two. The map made here belongs to this function, which
  // frees it at the end.
  ColorMapObject* map = GifMakeMapObject(4, colors);
  // The version has to be set before the screen descriptor, because writing that also writes the
  // file's signature. Graphics control extensions belong to GIF89a.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 4, 4, 8, 0, map);
  auto frame = [&](int left, int top, int size, GifPixelType index, int delay, int transparent,
                   int disposal = DISPOSE_DO_NOT) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = disposal;
    gcb.DelayTime = delay;
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    // A graphics control extension applies to the image that follows it, so it must be written
    // before the image descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    EGifPutImageDesc(gif, left, top, size, size, false, nullptr);
    std::vector<GifPixelType> row(size, index);
    // NO_TRANSPARENT_COLOR is negative, so frames without transparency keep a uniform row.
    if (transparent >= 0)
      row[0] = static_cast<GifPixelType>(transparent);  // first column see-through
    for (int y = 0; y < size; ++y) EGifPutLine(gif, row.data(), size);
  };
  // Delays are in hundredths of a second, so 20 is 0.2 s.
  frame(0, 0, 4, 1, 20, NO_TRANSPARENT_COLOR);
  frame(2, 2, 2, 2, 0, NO_TRANSPARENT_COLOR, secondDisposal);
  // With its first column transparent, this 2 x 2 frame paints green only at x = 1, in rows 0 and
  // 1.
  frame(0, 0, 2, 3, 5, 0);
  // Closing writes the end of the file, so `out` is complete only after this call.
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

TEST(ImageCodecTest, PngRoundTripIsExact) {
  auto image = twoColourImage(6, 4, 2);
  auto png = image->pngData();
  ASSERT_TRUE(png.ok()) << png.status().toString();
  EXPECT_EQ(Image::detectFormat(*png), ImageFormat::Png);

  // The caller supplies the scale: 6 x 4 pixels read at 2 make 3 x 2 points.
  auto back = Image::imageWithData(*png, 2);
  ASSERT_TRUE(back.ok()) << back.status().toString();
  EXPECT_EQ((*back)->pixelWidth(), 6);
  EXPECT_EQ((*back)->pixelHeight(), 4);
  EXPECT_EQ((*back)->size(), (Size{3, 2}));
  EXPECT_EQ((*back)->argb32(), image->argb32());
  EXPECT_EQ((*back)->sourceFormat(), ImageFormat::Png);
}

TEST(ImageCodecTest, PngKeepsTranslucency) {
  GraphicsContext ctx({2, 1});
  ctx.setFillColor(Color::rgb(0, 1, 0, 0.5));
  ctx.fillRect(RectMake(0, 0, 1, 1));
  auto back = Image::imageWithData(*ctx.makeImage()->pngData());
  ASSERT_TRUE(back.ok());
  // pixelAt gives straight colour, so half-transparent green still reads 255 in its green channel,
  // not 128.
  EXPECT_TRUE(near((*back)->pixelAt(0, 0), Rgba{0, 255, 0, 128}, 1));
  EXPECT_EQ((*back)->pixelAt(1, 0), Rgba{});
}

// Every alpha with channels from none to full, each channel different, so a
// wrong rounding or channel order when the encoder straightens the
// premultiplied pixels shows as a changed pixel.
TEST(ImageCodecTest, PngRoundTripIsExactForEveryAlpha) {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
    for (std::uint32_t step = 0; step < 16; ++step) {
      // Premultiplied channels may not exceed alpha, and these never do, as red and green add up
      // to it. Alpha 128 at step 5 gives red 128 * 5 / 15 = 42, green 86 and blue 21. Each alpha
      // fills one row of 16 pixels.
      const std::uint32_t red = alpha * step / 15;
      const std::uint32_t green = alpha - red;
      const std::uint32_t blue = red / 2;
      pixels.push_back(alpha << 24 | red << 16 | green << 8 | blue);
    }
  }
  auto image = Image::fromArgb32(16, 256, pixels);
  auto back = Image::imageWithData(*image->pngData());
  ASSERT_TRUE(back.ok()) << back.status().toString();
  EXPECT_EQ((*back)->argb32(), pixels);
}

TEST(ImageCodecTest, JpegRoundTripKeepsSizeAndColoursAtItsQuality) {
  auto image = twoColourImage(32, 16);
  auto best = image->jpegData(1.0);
  auto worst = image->jpegData(0.05);
  ASSERT_TRUE(best.ok()) << best.status().toString();
  ASSERT_TRUE(worst.ok());
  EXPECT_EQ(Image::detectFormat(*best), ImageFormat::Jpeg);
  EXPECT_LT(worst->size(), best->size());  // quality reaches the encoder

  auto back = Image::imageWithData(*best);
  ASSERT_TRUE(back.ok()) << back.status().toString();
  EXPECT_EQ((*back)->pixelWidth(), 32);
  EXPECT_EQ((*back)->pixelHeight(), 16);
  // The probes lie well away from the colour boundary at x = 16, where JPEG compression can mix
  // the two halves.
  EXPECT_TRUE(near((*back)->pixelAt(4, 8), Rgba{255, 0, 0, 255}, 12));
  EXPECT_TRUE(near((*back)->pixelAt(27, 8), Rgba{0, 0, 255, 255}, 12));

  // The lowest quality, as chat pictures are written, keeps the colours.
  auto lowest = Image::imageWithData(*image->jpegData(0.0));
  ASSERT_TRUE(lowest.ok());
  EXPECT_TRUE(near((*lowest)->pixelAt(4, 8), Rgba{255, 0, 0, 255}, 40));
  EXPECT_TRUE(near((*lowest)->pixelAt(27, 8), Rgba{0, 0, 255, 255}, 40));
}

TEST(ImageCodecTest, GifFramesAreCompositedWithTheirDelays) {
  auto decoded = Image::imageWithData(threeFrameGif());
  ASSERT_TRUE(decoded.ok()) << decoded.status().toString();
  const auto& gif = *decoded;
  ASSERT_EQ(gif->images().size(), 3u);
  // The total of 0.35 leaves 0.1 for the frame with no delay. kMinGifDelay stands in for a missing
  // delay here and does not lift short ones: frame 3 keeps its 0.05.
  EXPECT_EQ(gif->frameDelays(), (std::vector<double>{0.2, ImageCodec::kMinGifDelay, 0.05}));
  EXPECT_DOUBLE_EQ(gif->duration(), 0.35);
  EXPECT_EQ(gif->size(), (Size{4, 4}));
  EXPECT_EQ(gif->pixelAt(3, 3), (Rgba{255, 0, 0, 255}));  // the image shows frame 1

  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  const auto& second = gif->images()[1];
  EXPECT_EQ(second->pixelAt(3, 3), blue);
  EXPECT_EQ(second->pixelAt(0, 0), red);  // frame 1 stays under it
  const auto& third = gif->images()[2];
  EXPECT_EQ(third->pixelAt(1, 0), green);
  EXPECT_EQ(third->pixelAt(0, 0), red);  // transparent index shows what was there
  EXPECT_EQ(third->pixelAt(3, 3), blue);
}

// What the next frame starts from once a frame is disposed of: the frame
// left in place, its area cleared, or its area as it was before it.
TEST(ImageCodecTest, GifFramesAreDisposedOfAsTheySay) {
  struct Case {
    const char* name;
    int disposal;
    Rgba underSecond;  // in frame 3, where only frame 2 drew
  };
  const Case cases[] = {
      {"left in place", DISPOSE_DO_NOT, {0, 0, 255, 255}},
      {"cleared", DISPOSE_BACKGROUND, {0, 0, 0, 0}},
      {"restored", DISPOSE_PREVIOUS, {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = Image::imageWithData(threeFrameGif(c.disposal));
    ASSERT_TRUE(decoded.ok()) << decoded.status().toString();
    ASSERT_EQ((*decoded)->images().size(), 3u);
    const auto& second = (*decoded)->images()[1];
    const auto& third = (*decoded)->images()[2];
    // Disposal takes effect after a frame has been shown, so frame 2 itself looks the same in all
    // three cases.
    EXPECT_EQ(second->pixelAt(3, 3), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(third->pixelAt(3, 3), c.underSecond);
    // This pixel is above frame 2, which starts at row 2, and to the right of frame 3, which ends
    // at column 1.
    EXPECT_EQ(third->pixelAt(2, 1), (Rgba{255, 0, 0, 255})) << "outside the second frame nothing changes";
    EXPECT_EQ(third->pixelAt(1, 0), (Rgba{0, 255, 0, 255}));
  }
}

TEST(ImageCodecTest, BadBytesAreErrorsNotCrashes) {
  const std::string png = *twoColourImage(8, 8)->pngData();
  const std::string jpeg = *twoColourImage(8, 8)->jpegData(0.8);
  const std::string gif = threeFrameGif();
  struct Case {
    const char* name;
    std::string bytes;
    long code;
  };
  // The cut files keep enough leading bytes to be recognised, so they must fail as corrupt and not
  // as an unknown format. Eight bytes are the whole PNG signature, and ten bytes of GIF stop
  // inside the screen descriptor. The last case needs an explicit length because its bytes contain
  // zeros.
  const Case cases[] = {
      {"empty", "", ImageCodec::kUnknownFormat},
      {"text", "hello, not an image", ImageCodec::kUnknownFormat},
      {"truncated png", png.substr(0, png.size() / 2), ImageCodec::kCorrupt},
      {"png header only", png.substr(0, 8), ImageCodec::kCorrupt},
      {"jpeg header only", jpeg.substr(0, 4), ImageCodec::kCorrupt},
      {"gif header only", gif.substr(0, 10), ImageCodec::kCorrupt},
      // A 13-byte GIF announcing a 65535 x 65535 screen.
      {"gif bomb", std::string("GIF89a\xff\xff\xff\xff\0\0\0", 13), ImageCodec::kTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = Image::imageWithData(c.bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.status().domain(), ImageCodec::kErrorDomain);
    EXPECT_EQ(result.status().code(), c.code);
  }
  EXPECT_FALSE(Image::imageWithContentsOfFile("/nonexistent/x.png").ok());
  // An image without pixels cannot be encoded, and both encoders report that as an error.
  EXPECT_FALSE(Image::create(0, 0)->pngData().ok());
  EXPECT_FALSE(Image::create(0, 0)->jpegData().ok());
}

// The bytes with a big-endian 16- or 32-bit value written at `at`.
std::string patched(std::string bytes, std::size_t at, std::uint32_t value, int width) {
  // The highest byte goes first: 60000 is 0xEA60, so a width of 2 writes EA and then 60. The
  // caller must make sure that `at + width` lies within the bytes, as nothing checks it.
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
  return bytes;
}

// The PNG with the size its header announces replaced (and the header's CRC made good).
std::string pngAnnouncing(std::string png, std::uint32_t w, std::uint32_t h) {
  // After the 8-byte signature come the chunk's 4-byte length and 4-byte type, which puts the
  // width at 16 and the height at 20.
  png = patched(patched(std::move(png), 16, w, 4), 20, h, 4);
  // The CRC covers the 4-byte type and 13 bytes of data, 17 in all from offset 12, and is stored
  // right after them at 29. It must be computed after both sizes are in place, or the file could
  // be refused for a bad checksum instead of its size.
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
  return patched(std::move(png), 29, static_cast<std::uint32_t>(crc), 4);
}

// The JPEG with the size its start-of-frame segment announces replaced.
std::string jpegAnnouncing(std::string jpeg, std::uint16_t w, std::uint16_t h) {
  // The walk starts after the 2-byte start marker. A segment's length counts its own two bytes but
  // not the marker, hence the step of 2 + length: a length of 16 at offset 2 leads to 20. The
  // bound of 9 keeps the size fields within the data.
  for (std::size_t at = 2; at + 9 <= jpeg.size();) {
    const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
    // C0 is a baseline frame and C2 a progressive one. Two bytes of marker, two of length and one
    // of precision come before the height at 5, and the width follows at 7.
    if (marker == 0xC0 || marker == 0xC2) return patched(patched(std::move(jpeg), at + 5, h, 2), at + 7, w, 2);
    at += 2 + ((static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]));
  }
  // Getting here marks the running test as failed, so unpatched bytes cannot pass for a patched
  // file.
  ADD_FAILURE() << "no start of frame";
  return jpeg;
}

// A GIF of a 1 x 1 screen whose one frame claims w x h pixels.
std::string gifWithFrame(std::uint16_t w, std::uint16_t h) {
  std::string gif("GIF89a\x01\0\x01\0\x80\0\0" "\0\0\0\xff\xff\xff", 19);
  gif += std::string("\x2c\0\0\0\0", 5);
  // GIF stores sizes low byte first, unlike PNG and JPEG: 60000 becomes 60 and then EA.
  gif += static_cast<char>(w & 0xff);
  gif += static_cast<char>(w >> 8);
  gif += static_cast<char>(h & 0xff);
  gif += static_cast<char>(h >> 8);
  gif += std::string("\0\x02\x02\x44\x01\0\x3b", 7);  // no local map; a tiny raster; the end
  return gif;
}

TEST(ImageCodecTest, AnnouncedSizesAreCheckedBeforeDecoding) {
  const std::string png = *twoColourImage(8, 8)->pngData();
  const std::string jpeg = *twoColourImage(8, 8)->jpegData(0.8);
  struct Case {
    const char* name;
    std::string bytes;
    long code;
    std::string message;
  };
  // A single zero side is enough to make an image empty. At four bytes a pixel, 60000 x 60000
  // would need 14.4 billion bytes. The last case shows that a frame's own size counts even when
  // the screen around it is tiny.
  const std::vector<Case> cases = {
      {"png 0 x 0", pngAnnouncing(png, 0, 0), ImageCodec::kEmptyImage, "PNG of 0 x 0 pixels"},
      {"png 8 x 0", pngAnnouncing(png, 8, 0), ImageCodec::kEmptyImage, "PNG of 8 x 0 pixels"},
      {"png 60000 x 60000", pngAnnouncing(png, 60000, 60000), ImageCodec::kTooLarge,
       "image of 60000 x 60000 pixels is too large"},
      {"jpeg 0 x 0", jpegAnnouncing(jpeg, 0, 0), ImageCodec::kEmptyImage, "JPEG of 0 x 0 pixels"},
      {"jpeg 60000 x 60000", jpegAnnouncing(jpeg, 60000, 60000), ImageCodec::kTooLarge,
       "image of 60000 x 60000 pixels is too large"},
      {"gif 0 x 0", std::string("GIF89a\0\0\0\0\0\0\0\x3b", 14), ImageCodec::kEmptyImage, "GIF of 0 x 0 pixels"},
      {"gif frame of 60000 x 60000 on a 1 x 1 screen", gifWithFrame(60000, 60000), ImageCodec::kTooLarge,
       "image of 60000 x 60000 pixels is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = Image::imageWithData(c.bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.status().domain(), ImageCodec::kErrorDomain);
    EXPECT_EQ(result.status().code(), c.code) << result.status().toString();
    EXPECT_EQ(result.status().message(), c.message);
  }
  // Within the budget, the same kinds of file still decode.
  auto small = Image::imageWithData(gifWithFrame(1, 1));
  // The same builder with a small size must decode, which shows that the refusal above comes from
  // the size and not from the handmade bytes.
  ASSERT_TRUE(small.ok()) << small.status().toString();
  EXPECT_EQ((*small)->pixelWidth(), 1);
  // Writing the true 8 x 8 back checks the offsets and the CRC in pngAnnouncing: a mistake there
  // would break this file too.
  EXPECT_TRUE(Image::imageWithData(pngAnnouncing(png, 8, 8)).ok());
}

}  // namespace
}  // namespace ui
