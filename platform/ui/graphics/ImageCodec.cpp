#include "platform/ui/graphics/ImageCodec.h"

#include <cairo.h>
#include <gif_lib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/ui/graphics/CairoHandles.h"

namespace ui {

namespace {

rt::Status error(long code, std::string message) {
  return rt::Status::Error(ImageCodec::kErrorDomain, code, std::move(message));
}

struct ByteReader {
  std::string_view bytes;
  std::size_t offset = 0;
  std::size_t read(unsigned char* out, std::size_t length) {
    const std::size_t n = std::min(length, bytes.size() - offset);
    std::memcpy(out, bytes.data() + offset, n);
    offset += n;
    return n;
  }
};

using SurfacePtr = CairoSurfacePtr;

struct TjDeleter {
  void operator()(void* h) const { tjDestroy(h); }
};
using TjPtr = std::unique_ptr<void, TjDeleter>;

struct GifDeleter {
  void operator()(GifFileType* g) const {
    int err = 0;
    DGifCloseFile(g, &err);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifDeleter>;

constexpr TJPF kNativeArgb = std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;
constexpr TJPF kNativeXrgb = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;

// A header's dimensions go up to 2^32 each, so their product is checked for
// overflow before it is compared.
bool tooLarge(long long w, long long h, long long frames = 1) {
  long long pixels = 0;
  if (__builtin_mul_overflow(w, h, &pixels) || __builtin_mul_overflow(pixels, frames, &pixels)) return true;
  return pixels > ImageCodec::kMaxDecodedPixels;
}

rt::Status tooLargeError(long long w, long long h) {
  return error(ImageCodec::kTooLarge,
               "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large");
}

rt::Status emptyError(const char* format, long long w, long long h) {
  return error(ImageCodec::kEmptyImage,
               std::string(format) + " of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
}

// The size a decode would produce is checked before anything is allocated for
// it: an empty image and one past the pixel budget each fail with their own
// error, not as a failed allocation.
rt::Status checkDimensions(const char* format, long long w, long long h) {
  if (w <= 0 || h <= 0) return emptyError(format, w, h);
  if (tooLarge(w, h)) return tooLargeError(w, h);
  return rt::Status::OK();
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) | static_cast<unsigned char>(bytes[at + 3]);
}

// Width and height from a PNG's header chunk, which must come first; nothing
// when the bytes do not have one (the decoder then says what is wrong).
std::optional<std::pair<long long, long long>> pngDimensions(std::string_view bytes) {
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  return std::make_pair<long long, long long>(bigEndian32(bytes, 16), bigEndian32(bytes, 20));
}

// Width and height from a JPEG's first start-of-frame segment; nothing when
// the markers do not lead to one.
std::optional<std::pair<long long, long long>> jpegDimensions(std::string_view bytes) {
  std::size_t at = 2;  // past the start-of-image marker
  while (at + 4 <= bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
    const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const std::size_t length = (std::size_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
                               static_cast<unsigned char>(bytes[at + 3]);
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (at + 9 > bytes.size()) return std::nullopt;
      const long long h = (static_cast<unsigned char>(bytes[at + 5]) << 8) | static_cast<unsigned char>(bytes[at + 6]);
      const long long w = (static_cast<unsigned char>(bytes[at + 7]) << 8) | static_cast<unsigned char>(bytes[at + 8]);
      return std::make_pair(w, h);
    }
    if (marker == 0xD9 || marker == 0xDA || length < 2) return std::nullopt;  // no frame before the data
    at += 2 + length;
  }
  return std::nullopt;
}

// giflib's text of an error code; it has none for 0 (a file that reads but
// holds no image) or a code it does not know.
std::string gifErrorText(int code) {
  const char* text = GifErrorString(code);
  return text ? text : code == 0 ? "no image" : "error " + std::to_string(code);
}

rt::Status badGif(const GifFileType* gif) {
  return error(ImageCodec::kCorrupt, "bad GIF data: " + gifErrorText(gif->Error));
}

// What DGifSlurp does, except that each frame's size is checked against the
// pixel budget before its raster is allocated (a frame may claim 65535 x 65535
// pixels whatever the screen's size).
rt::Status readGifFrames(GifFileType* gif) {
  static constexpr int kInterlacedOffset[] = {0, 4, 2, 1};
  static constexpr int kInterlacedJumps[] = {8, 8, 4, 2};
  long long pixels = 0;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return badGif(gif);
    if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return badGif(gif);
      SavedImage& frame = gif->SavedImages[gif->ImageCount - 1];
      const long long fw = frame.ImageDesc.Width, fh = frame.ImageDesc.Height;
      if (fw <= 0 || fh <= 0) return error(ImageCodec::kCorrupt, "GIF frame of 0 pixels");
      pixels += fw * fh;
      if (pixels > ImageCodec::kMaxDecodedPixels) return tooLargeError(fw, fh);
      frame.RasterBits = static_cast<GifByteType*>(std::malloc(static_cast<std::size_t>(fw * fh)));
      if (!frame.RasterBits) return error(ImageCodec::kCorrupt, "no memory for a GIF frame");
      const int width = static_cast<int>(fw), height = static_cast<int>(fh);
      if (frame.ImageDesc.Interlace) {
        for (int pass = 0; pass < 4; ++pass) {
          for (int y = kInterlacedOffset[pass]; y < height; y += kInterlacedJumps[pass]) {
            if (DGifGetLine(gif, frame.RasterBits + static_cast<std::size_t>(y) * width, width) == GIF_ERROR)
              return badGif(gif);
          }
        }
      } else if (DGifGetLine(gif, frame.RasterBits, width * height) == GIF_ERROR) {
        return badGif(gif);
      }
      if (gif->ExtensionBlocks) {
        frame.ExtensionBlocks = gif->ExtensionBlocks;
        frame.ExtensionBlockCount = gif->ExtensionBlockCount;
        gif->ExtensionBlocks = nullptr;
        gif->ExtensionBlockCount = 0;
      }
    } else if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return badGif(gif);
      if (block && GifAddExtensionBlock(&gif->ExtensionBlockCount, &gif->ExtensionBlocks, code, block[0],
                                        &block[1]) == GIF_ERROR)
        return badGif(gif);
      for (;;) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return badGif(gif);
        if (!block) break;
        if (GifAddExtensionBlock(&gif->ExtensionBlockCount, &gif->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, block[0],
                                 &block[1]) == GIF_ERROR)
          return badGif(gif);
      }
    }
  } while (record != TERMINATE_RECORD_TYPE);
  if (gif->ImageCount <= 0) return error(ImageCodec::kCorrupt, "bad GIF data: no frame");
  return rt::Status::OK();
}

std::uint32_t argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

}  // namespace

rt::Result<std::shared_ptr<Image>> ImageCodec::decode(std::string_view bytes, double scale) {
  switch (Image::detectFormat(bytes)) {
    case ImageFormat::Png:
      return decodePng(bytes, scale);
    case ImageFormat::Jpeg:
      return decodeJpeg(bytes, scale);
    case ImageFormat::Gif:
      return decodeGif(bytes, scale);
    case ImageFormat::Unknown:
      break;
  }
  return error(kUnknownFormat, "not PNG, JPEG or GIF data");
}

rt::Result<std::shared_ptr<Image>> ImageCodec::decodePng(std::string_view bytes, double scale) {
  if (auto size = pngDimensions(bytes)) {
    if (auto checked = checkDimensions("PNG", size->first, size->second); !checked.ok()) return checked;
  }
  ByteReader reader{bytes};
  SurfacePtr surface(cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<ByteReader*>(closure);
        return r->read(data, length) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_READ_ERROR;
      },
      &reader));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return error(kCorrupt, std::string("bad PNG data: ") +
                               cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  cairo_surface_flush(surface.get());
  const int w = cairo_image_surface_get_width(surface.get());
  const int h = cairo_image_surface_get_height(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const cairo_format_t format = cairo_image_surface_get_format(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  if (w <= 0 || h <= 0 || !data) return error(kEmptyImage, "PNG without pixels");
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = row[x];
      if (format == CAIRO_FORMAT_RGB24) p |= 0xff000000u;
      pixels[static_cast<std::size_t>(y) * w + x] = p;
    }
  }
  auto image = std::make_shared<Image>(w, h, scale, std::move(pixels));
  image->format_ = ImageFormat::Png;
  return image;
}

rt::Result<std::shared_ptr<Image>> ImageCodec::decodeJpeg(std::string_view bytes, double scale) {
  TjPtr handle(tjInitDecompress());
  if (!handle) return error(kCorrupt, "cannot start the JPEG decoder");
  if (auto size = jpegDimensions(bytes)) {
    if (auto checked = checkDimensions("JPEG", size->first, size->second); !checked.ok()) return checked;
  }
  auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), src, static_cast<unsigned long>(bytes.size()), &w, &h,
                          &subsamp, &colorspace) != 0 ||
      w <= 0 || h <= 0) {
    return error(kCorrupt, std::string("bad JPEG data: ") + tjGetErrorStr2(handle.get()));
  }
  if (tooLarge(w, h)) return tooLargeError(w, h);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  if (tjDecompress2(handle.get(), src, static_cast<unsigned long>(bytes.size()),
                    reinterpret_cast<unsigned char*>(pixels.data()), w, w * 4, h, kNativeArgb,
                    TJFLAG_ACCURATEDCT) != 0 &&
      tjGetErrorCode(handle.get()) == TJERR_FATAL) {
    return error(kCorrupt, std::string("bad JPEG data: ") + tjGetErrorStr2(handle.get()));
  }
  for (auto& p : pixels) p |= 0xff000000u;
  auto image = std::make_shared<Image>(w, h, scale, std::move(pixels));
  image->format_ = ImageFormat::Jpeg;
  return image;
}

rt::Result<std::shared_ptr<Image>> ImageCodec::decodeGif(std::string_view bytes, double scale) {
  ByteReader reader{bytes};
  int err = 0;
  GifPtr gif(DGifOpen(
      &reader,
      [](GifFileType* g, GifByteType* out, int length) {
        auto* r = static_cast<ByteReader*>(g->UserData);
        return static_cast<int>(r->read(out, static_cast<std::size_t>(length)));
      },
      &err));
  if (!gif) return error(kCorrupt, "bad GIF data: " + gifErrorText(err));
  if (auto checked = checkDimensions("GIF", gif->SWidth, gif->SHeight); !checked.ok()) return checked;
  if (auto read = readGifFrames(gif.get()); !read.ok()) return read;
  const int w = gif->SWidth, h = gif->SHeight;
  if (tooLarge(w, h, gif->ImageCount)) return tooLargeError(w, h);
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(w) * h, 0);
  std::vector<std::shared_ptr<Image>> frames;
  std::vector<double> delays;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), i, &gcb);
    const ColorMapObject* map =
        frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (!map) return error(kCorrupt, "GIF frame without a colour map");
    const std::vector<std::uint32_t> before = canvas;
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int cx = d.Left + x, cy = d.Top + y;
        if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
        const int index = frame.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
        if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[index];
        canvas[static_cast<std::size_t>(cy) * w + cx] = argb(0xff, c.Red, c.Green, c.Blue);
      }
    }
    auto image = std::make_shared<Image>(w, h, scale, canvas);
    image->format_ = ImageFormat::Gif;
    frames.push_back(image);
    const double delay = gcb.DelayTime / 100.0;
    delays.push_back(delay <= 0.01 ? kMinGifDelay : delay);
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = std::max(0, d.Top); y < std::min(h, d.Top + d.Height); ++y) {
        for (int x = std::max(0, d.Left); x < std::min(w, d.Left + d.Width); ++x) {
          canvas[static_cast<std::size_t>(y) * w + x] = 0;
        }
      }
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = before;
    }
  }
  auto first = std::make_shared<Image>(*frames.front());
  if (frames.size() > 1) {
    first->frames_ = std::move(frames);
    first->delays_ = std::move(delays);
  }
  return first;
}

rt::Result<std::string> ImageCodec::encodePng(const Image& image) {
  if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) {
    return error(kEmptyImage, "cannot encode an empty image");
  }
  // Cairo takes a writable pointer, but writing a PNG only reads the pixels:
  // the image's own are lent without a copy.
  auto* pixels = const_cast<std::uint32_t*>(image.argb32().data());
  SurfacePtr surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                         CAIRO_FORMAT_ARGB32, image.pixelWidth(),
                                                         image.pixelHeight(), image.pixelWidth() * 4));
  std::string out;
  const cairo_status_t status = cairo_surface_write_to_png_stream(
      surface.get(),
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  if (status != CAIRO_STATUS_SUCCESS) {
    return error(kEncodeFailed,
                 std::string("PNG encoding failed: ") + cairo_status_to_string(status));
  }
  return out;
}

rt::Result<std::string> ImageCodec::encodeJpeg(const Image& image, double quality) {
  if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) {
    return error(kEmptyImage, "cannot encode an empty image");
  }
  TjPtr handle(tjInitCompress());
  if (!handle) return error(kEncodeFailed, "cannot start the JPEG encoder");
  // The lowest quality still keeps a picture's colours and shapes, as the
  // phone's encoder does: below kLowestJpegQuality libjpeg drops the colour
  // and leaves blocks (a picture sent at 0.0 arrived grey).
  const int q = std::clamp(static_cast<int>(std::lround(quality * 100)), kLowestJpegQuality, 100);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Premultiplied pixels read as XRGB are the image composited over black.
  const int rc =
      tjCompress2(handle.get(), reinterpret_cast<const unsigned char*>(image.argb32().data()),
                  image.pixelWidth(), image.pixelWidth() * 4, image.pixelHeight(), kNativeXrgb,
                  &buffer, &size, TJSAMP_420, q, TJFLAG_ACCURATEDCT);
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(buffer, tjFree);
  if (rc != 0) {
    return error(kEncodeFailed,
                 std::string("JPEG encoding failed: ") + tjGetErrorStr2(handle.get()));
  }
  return std::string(reinterpret_cast<const char*>(buffer), size);
}

}  // namespace ui
