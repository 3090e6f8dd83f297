#include "platform/ui/graphics/ImageCodec.h"

#include <cairo.h>
#include <gif_lib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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

bool tooLarge(long long w, long long h, long long frames = 1) {
  return w * h * frames > ImageCodec::kMaxDecodedPixels;
}

rt::Status tooLargeError(int w, int h) {
  return error(ImageCodec::kTooLarge,
               "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large");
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

// giflib's text of an error code; it has none for 0 (a file that reads but
// holds no image) or a code it does not know.
static std::string gifErrorText(int code) {
  const char* text = GifErrorString(code);
  return text ? text : code == 0 ? "no image" : "error " + std::to_string(code);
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
  if (tooLarge(gif->SWidth, gif->SHeight)) return tooLargeError(gif->SWidth, gif->SHeight);
  if (DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount <= 0) {
    return error(kCorrupt, "bad GIF data: " + gifErrorText(gif->Error));
  }
  const int w = gif->SWidth, h = gif->SHeight;
  if (w <= 0 || h <= 0) return error(kEmptyImage, "GIF without pixels");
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
  std::vector<std::uint32_t> copy = image.argb32();
  SurfacePtr surface(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(copy.data()), CAIRO_FORMAT_ARGB32, image.pixelWidth(),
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
  const int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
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
