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

// The bytes a decode holds at once, counted before each allocation against
// ImageCodec::kMaxDecodedBytes. A header's dimensions go up to 2^32 each, so
// every product is checked for overflow.
class DecodeBudget {
 public:
  // Takes `count` blocks of `w` x `h` x `bytesEach` bytes (and `extra` more);
  // false, taking nothing, when they would pass the budget.
  bool take(long long w, long long h, long long bytesEach, long long count = 1, long long extra = 0) {
    long long bytes = 0;
    if (w < 0 || h < 0 || __builtin_mul_overflow(w, h, &bytes) || __builtin_mul_overflow(bytes, bytesEach, &bytes) ||
        __builtin_mul_overflow(bytes, count, &bytes) || __builtin_add_overflow(bytes, extra, &bytes) ||
        __builtin_add_overflow(bytes, used_, &bytes) || bytes > ImageCodec::kMaxDecodedBytes)
      return false;
    used_ = bytes;
    return true;
  }
  void give(long long bytes) { used_ -= std::min(bytes, used_); }

 private:
  long long used_ = 0;
};

constexpr long long kArgbBytes = 4;

rt::Status tooLargeError(long long w, long long h) {
  return error(ImageCodec::kTooLarge,
               "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large");
}

rt::Status emptyError(const char* format, long long w, long long h) {
  return error(ImageCodec::kEmptyImage,
               std::string(format) + " of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
}

// The size a decode would produce is checked before anything is allocated for
// it: an empty image and one whose `copies` ARGB bitmaps (and `extra` bytes)
// pass the byte budget each fail with their own error, not as a failed
// allocation.
rt::Status checkDimensions(const char* format, long long w, long long h, long long copies = 1, long long extra = 0) {
  if (w <= 0 || h <= 0) return emptyError(format, w, h);
  if (DecodeBudget budget; !budget.take(w, h, kArgbBytes, copies, extra)) return tooLargeError(w, h);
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

// What a JPEG's first frame and scan headers say about the memory a decode
// takes: the size, the components, and whether libjpeg must hold every
// coefficient of the image at once (a progressive frame, or a first scan
// without every component).
struct JpegLayout {
  long long w = 0, h = 0;
  int components = 0;
  bool wholeCoefficients = false;
};

// libjpeg's whole-image coefficient buffer: 64 two-byte coefficients per 8 x 8
// block of each component, rounded up to whole blocks of the largest sampling.
long long jpegCoefficientBytes(long long w, long long h, int components) {
  return (w + 31) * (h + 31) * 2 * components;
}

// The layout from the markers up to the first start of scan; nothing when
// they do not lead there (the decoder then says what is wrong).
std::optional<JpegLayout> jpegLayout(std::string_view bytes) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::optional<JpegLayout> layout;
  std::size_t at = 2;  // past the start-of-image marker
  while (at + 4 <= bytes.size()) {
    if (byteAt(at) != 0xFF) return std::nullopt;
    const unsigned marker = byteAt(at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const std::size_t length = (std::size_t{byteAt(at + 2)} << 8) | byteAt(at + 3);
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame && !layout) {
      if (at + 10 > bytes.size()) return std::nullopt;
      JpegLayout found;
      found.h = (byteAt(at + 5) << 8) | byteAt(at + 6);
      found.w = (byteAt(at + 7) << 8) | byteAt(at + 8);
      found.components = byteAt(at + 9);
      // Progressive frames: SOF2, SOF6, SOF10 and SOF14.
      found.wholeCoefficients = (marker & 0x3) == 0x2;
      layout = found;
    } else if (marker == 0xDA) {
      if (!layout || at + 5 > bytes.size()) return std::nullopt;
      if (byteAt(at + 4) < layout->components) layout->wholeCoefficients = true;
      return layout;
    } else if (marker == 0xD9 || length < 2) {
      return std::nullopt;
    }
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

std::uint32_t argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// Reads a GIF's records one at a time and composes each frame as it comes,
// so that a decode holds the frames made so far, the one being drawn (on a
// copy of the last) and one row of indices; never the raw frames or a second
// canvas. Each frame's bitmap (and the first frame's copy an animation
// returns as itself) is taken from the byte budget before it is allocated;
// the indices decoded, whatever the screen shows of them, count too, so a
// frame far larger than its screen cannot run on.
class GifComposer {
 public:
  GifComposer(GifFileType& gif, double scale) : gif_(gif), w_(gif.SWidth), h_(gif.SHeight), scale_(scale) {}

  rt::Status readFrames() {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
      if (DGifGetRecordType(&gif_, &record) == GIF_ERROR) return badGif(&gif_);
      if (record == IMAGE_DESC_RECORD_TYPE) {
        if (auto drawn = readFrame(); !drawn.ok()) return drawn;
      } else if (record == EXTENSION_RECORD_TYPE) {
        if (auto read = readExtension(); !read.ok()) return read;
      }
    } while (record != TERMINATE_RECORD_TYPE);
    if (frames_.empty()) return error(ImageCodec::kCorrupt, "bad GIF data: no frame");
    return rt::Status::OK();
  }

  // The animation shows its first frame as itself: one more bitmap, taken
  // from the budget; false when it does not fit.
  bool takeFirstFrameCopy() { return frames_.size() == 1 || budget_.take(w_, h_, kArgbBytes, 1, kFrameOverhead); }
  std::vector<std::shared_ptr<Image>>& frames() { return frames_; }
  std::vector<double>& delays() { return delays_; }

 private:
  // What a frame costs beyond its pixels: its image, its delay, giflib's
  // record of it.
  static constexpr long long kFrameOverhead = 1024;

  rt::Status readExtension() {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(&gif_, &code, &block) == GIF_ERROR) return badGif(&gif_);
    // Only the graphics control block of the next frame is read; the others
    // (comments, application data) are skipped.
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
      GraphicsControlBlock gcb = kNoControl;
      if (DGifExtensionToGCB(block[0], &block[1], &gcb) == GIF_OK) control_ = gcb;
    }
    for (;;) {
      if (DGifGetExtensionNext(&gif_, &block) == GIF_ERROR) return badGif(&gif_);
      if (!block) return rt::Status::OK();
    }
  }

  rt::Status readFrame() {
    if (DGifGetImageDesc(&gif_) == GIF_ERROR) return badGif(&gif_);
    const GifImageDesc d = gif_.Image;
    const long long fw = d.Width, fh = d.Height;
    if (fw <= 0 || fh <= 0) return error(ImageCodec::kCorrupt, "GIF frame of 0 pixels");
    if (!indices_.take(fw, fh, 1)) return tooLargeError(fw, fh);
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_.SColorMap;
    if (!map) return error(ImageCodec::kCorrupt, "GIF frame without a colour map");
    const GraphicsControlBlock control = std::exchange(control_, kNoControl);

    // The area the frame covers on the screen.
    const int left = std::clamp<long long>(d.Left, 0, w_), top = std::clamp<long long>(d.Top, 0, h_);
    const int right = static_cast<int>(std::clamp<long long>(d.Left + fw, 0, w_));
    const int bottom = static_cast<int>(std::clamp<long long>(d.Top + fh, 0, h_));
    const std::size_t areaWidth = static_cast<std::size_t>(std::max(0, right - left));
    const std::size_t areaHeight = static_cast<std::size_t>(std::max(0, bottom - top));

    if (!budget_.take(w_, h_, kArgbBytes, 1, kFrameOverhead)) return tooLargeError(w_, h_);
    std::vector<std::uint32_t> canvas = frames_.empty() ? std::vector<std::uint32_t>(static_cast<std::size_t>(w_) * h_, 0)
                                                        : frames_.back()->argb32();
    disposeLast(canvas);
    // What a frame disposed to the previous state covers, kept until its successor.
    std::vector<std::uint32_t> covered;
    if (control.DisposalMode == DISPOSE_PREVIOUS) {
      if (!budget_.take(static_cast<long long>(areaWidth), static_cast<long long>(areaHeight), kArgbBytes))
        return tooLargeError(w_, h_);
      covered.reserve(areaWidth * areaHeight);
      for (std::size_t y = top; y < static_cast<std::size_t>(bottom); ++y) {
        const auto row = canvas.begin() + static_cast<std::ptrdiff_t>(y * w_ + left);
        covered.insert(covered.end(), row, row + static_cast<std::ptrdiff_t>(areaWidth));
      }
    }

    std::vector<GifByteType> line(static_cast<std::size_t>(fw));
    const auto drawLine = [&](long long y) {
      const long long cy = d.Top + y;
      if (cy < 0 || cy >= h_) return;
      for (long long x = 0; x < fw; ++x) {
        const long long cx = d.Left + x;
        if (cx < 0 || cx >= w_) continue;
        const int index = line[static_cast<std::size_t>(x)];
        if (index == control.TransparentColor || index >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[index];
        canvas[static_cast<std::size_t>(cy * w_ + cx)] = argb(0xff, c.Red, c.Green, c.Blue);
      }
    };
    if (d.Interlace) {
      static constexpr int kInterlacedOffset[] = {0, 4, 2, 1};
      static constexpr int kInterlacedJumps[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (long long y = kInterlacedOffset[pass]; y < fh; y += kInterlacedJumps[pass]) {
          if (DGifGetLine(&gif_, line.data(), static_cast<int>(fw)) == GIF_ERROR) return badGif(&gif_);
          drawLine(y);
        }
      }
    } else {
      for (long long y = 0; y < fh; ++y) {
        if (DGifGetLine(&gif_, line.data(), static_cast<int>(fw)) == GIF_ERROR) return badGif(&gif_);
        drawLine(y);
      }
    }

    frames_.push_back(std::make_shared<Image>(w_, h_, scale_, std::move(canvas)));
    const double delay = control.DelayTime / 100.0;
    delays_.push_back(delay <= 0.01 ? ImageCodec::kMinGifDelay : delay);
    budget_.give(static_cast<long long>(last_.covered.size()) * kArgbBytes);
    last_ = Disposal{control.DisposalMode, static_cast<std::size_t>(left), static_cast<std::size_t>(top), areaWidth,
                     areaHeight, std::move(covered)};
    return rt::Status::OK();
  }

  // Undoes the last frame on the canvas its successor starts from, as its
  // disposal says: its area cleared, or given back what it covered.
  void disposeLast(std::vector<std::uint32_t>& canvas) const {
    if (last_.mode != DISPOSE_BACKGROUND && last_.mode != DISPOSE_PREVIOUS) return;
    for (std::size_t y = 0; y < last_.height; ++y) {
      const auto row = canvas.begin() + static_cast<std::ptrdiff_t>((last_.top + y) * w_ + last_.left);
      if (last_.mode == DISPOSE_BACKGROUND) {
        std::fill(row, row + static_cast<std::ptrdiff_t>(last_.width), 0u);
      } else {
        const auto from = last_.covered.begin() + static_cast<std::ptrdiff_t>(y * last_.width);
        std::copy(from, from + static_cast<std::ptrdiff_t>(last_.width), row);
      }
    }
  }

  static constexpr GraphicsControlBlock kNoControl{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};

  struct Disposal {
    int mode = DISPOSAL_UNSPECIFIED;
    std::size_t left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint32_t> covered;  // DISPOSE_PREVIOUS: the area before the frame
  };

  GifFileType& gif_;
  const long long w_, h_;
  const double scale_;
  DecodeBudget budget_;
  DecodeBudget indices_;  // the indices decoded, a byte each
  GraphicsControlBlock control_ = kNoControl;
  Disposal last_;
  std::vector<std::shared_ptr<Image>> frames_;
  std::vector<double> delays_;
};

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
  // Cairo's surface and the image's copy of it are held together.
  if (auto size = pngDimensions(bytes)) {
    if (auto checked = checkDimensions("PNG", size->first, size->second, 2); !checked.ok()) return checked;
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
  const auto layout = jpegLayout(bytes);
  if (layout) {
    const long long coefficients =
        layout->wholeCoefficients ? jpegCoefficientBytes(layout->w, layout->h, layout->components) : 0;
    if (auto checked = checkDimensions("JPEG", layout->w, layout->h, 1, coefficients); !checked.ok()) return checked;
  }
  auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), src, static_cast<unsigned long>(bytes.size()), &w, &h,
                          &subsamp, &colorspace) != 0 ||
      w <= 0 || h <= 0) {
    return error(kCorrupt, std::string("bad JPEG data: ") + tjGetErrorStr2(handle.get()));
  }
  // Markers the walk above could not follow: the worst case of four
  // components held whole.
  if (!layout) {
    if (auto checked = checkDimensions("JPEG", w, h, 1, jpegCoefficientBytes(w, h, 4)); !checked.ok()) return checked;
  }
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
  GifComposer composer(*gif, scale);
  if (auto read = composer.readFrames(); !read.ok()) return read;
  if (!composer.takeFirstFrameCopy()) return tooLargeError(gif->SWidth, gif->SHeight);
  auto& frames = composer.frames();
  for (const auto& frame : frames) frame->format_ = ImageFormat::Gif;
  if (frames.size() == 1) return frames.front();
  auto first = std::make_shared<Image>(*frames.front());
  first->frames_ = std::move(frames);
  first->delays_ = std::move(composer.delays());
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
