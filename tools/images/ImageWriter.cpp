/*
 * Encodes a drawn Cairo surface into an image file, choosing the encoder by extension. write()
 * first flushes the surface, because the JPEG and GIF encoders read its pixel memory directly; PNG
 * is left to Cairo. Those two encoders take the pixels as 32-bit words with premultiplied alpha,
 * so the surface must be an image surface of that layout. Each path releases its encoder's
 * resources before it returns its error text.
 */
#include "tools/images/ImageWriter.h"

#include <gif_lib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <memory>

namespace images {

namespace {

constexpr int kJpegQuality = 90;

// Alpha is ignored here: the X in the pixel format marks a byte to skip. As colours are
// premultiplied, a translucent pixel comes out as if drawn over black.
std::string writerJpeg(cairo_surface_t* surface, const std::string& path) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  tjhandle handle = tjInitCompress();
  if (!handle) return "libjpeg-turbo could not start";
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // Cairo's ARGB32 words are B, G, R, A bytes on a little-endian machine.
  const int pixelFormat = (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) ? TJPF_BGRX : TJPF_XRGB;
  // With jpeg null on entry the library allocates the output buffer itself, hence the tjFree()
  // below.
  const int rc = tjCompress2(handle, pixels, width, stride, height, pixelFormat, &jpeg, &size, TJSAMP_420,
                             kJpegQuality, TJFLAG_ACCURATEDCT);
  std::string error;
  if (rc != 0) {
    error = std::string("JPEG encoding failed: ") + tjGetErrorStr2(handle);
  } else if (FILE* file = std::fopen(path.c_str(), "wb")) {
    if (std::fwrite(jpeg, 1, size, file) != size) error = "cannot write " + path;
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first;
    // an earlier error is kept.
    if (std::fclose(file) != 0 && error.empty()) error = "cannot write " + path;
  } else {
    error = "cannot open " + path;
  }
  tjFree(jpeg);
  tjDestroy(handle);
  return error;
}

// GIF keeps 256 colours: index 0 is transparent, 1 to 216 a 6 x 6 x 6 colour
// cube; a pixel less than half opaque is transparent.
std::string writerGif(cairo_surface_t* surface, const std::string& path) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  if (!map) return "GIF colour map";
  // Red changes slowest and blue fastest, in steps of 51. For i = 100 the levels are 2, 4 and 4,
  // so entry 101 is (102, 204, 204).
  for (int i = 0; i < 216; ++i) {
    map->Colors[i + 1] = GifColorType{static_cast<GifByteType>(i / 36 * 51), static_cast<GifByteType>(i / 6 % 6 * 51),
                                      static_cast<GifByteType>(i % 6 * 51)};
  }
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) {
    GifFreeMapObject(map);
    return "cannot open " + path + ": " + GifErrorString(error);
  }
  // The graphics control extension, which carries the transparent index, belongs to GIF89a. The
  // version must be set before the screen descriptor, which writes the header.
  EGifSetGifVersion(gif, true);
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, 0};
  GifByteType extension[4];
  const int length = static_cast<int>(EGifGCBToExtension(&control, extension));
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<size_t>(width));
  for (int y = 0; ok && y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = row[x];
      const int a = static_cast<int>(argb >> 24);
      // This also keeps a zero alpha away from the division below.
      if (a < 128) {
        line[x] = 0;
        continue;
      }
      // Undoes the premultiplication, then rounds to the nearest of six levels. With a = 200 and a
      // stored 100, c is 127 and the level (127 + 25) / 51 = 2. The mask drops the higher
      // channels, so callers only shift.
      auto level = [a](std::uint32_t premultiplied) {
        const int c = static_cast<int>(premultiplied & 0xFF) * 255 / a;
        return (std::min(c, 255) + 25) / 51;
      };
      line[x] = static_cast<GifPixelType>(1 + level(argb >> 16) * 36 + level(argb >> 8) * 6 + level(argb));
    }
    ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
  }
  // The text is taken before the close, which frees gif.
  const std::string message = ok ? std::string() : std::string("GIF encoding failed: ") + GifErrorString(gif->Error);
  const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
  GifFreeMapObject(map);
  if (!message.empty()) return message;
  return closed ? std::string() : "cannot write " + path;
}

}  // namespace

std::string ImageWriter::write(cairo_surface_t* surface, const std::string& path, const std::string& extension) {
  cairo_surface_flush(surface);
  if (extension == "jpg" || extension == "jpeg") return writerJpeg(surface, path);
  if (extension == "gif") return writerGif(surface, path);
  if (extension != "png") return "cannot write ." + extension + " files";
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) return "cannot write " + path + ": " + cairo_status_to_string(status);
  return {};
}

}  // namespace images
