/*
 * Builds, transforms and reads bitmaps kept as one row-major vector of 32-bit pixels. Factories
 * and pixel loops hand their buffer to the constructor, which makes its length fit the dimensions,
 * so later code can index it by y * width + x. Scaling and the aspect variants draw through a
 * GraphicsContext, while cropping, greying and rotating compute the new buffer directly; these
 * then pass through copyMeta() to keep name, format and placeholder mark. Decoding and encoding
 * are left to ImageCodec and report failure as a result, whereas a drawing whose surface cannot be
 * made yields an empty 0 x 0 image.
 */
#include "platform/ui/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/ImageCodec.h"
#include "platform/ui/graphics/ImageResources.h"

namespace ui {

namespace {

// The shift picks the component of an ARGB pixel: 24 alpha, 16 red, 8 green, 0 blue.
std::uint8_t channel(std::uint32_t p, int shift) {
  return static_cast<std::uint8_t>((p >> shift) & 0xff);
}

}  // namespace

// Negative dimensions become 0 and a scale that is not positive becomes 1, so size() never divides
// by zero.
Image::Image(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint32_t> pixels)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      scale_(scale > 0 ? scale : 1),
      pixels_(std::move(pixels)) {
  // A short or empty buffer is padded with transparent pixels and a long one is cut. The cast
  // comes before the multiplication so that the product is not computed in int.
  pixels_.resize(static_cast<std::size_t>(width_) * height_, 0);
}

std::shared_ptr<Image> Image::create(int pixelWidth, int pixelHeight, double scale) {
  return std::make_shared<Image>(pixelWidth, pixelHeight, scale, std::vector<std::uint32_t>{});
}

std::shared_ptr<Image> Image::imageWithColor(const Color& color, Size size, double scale) {
  GraphicsContext ctx(size, scale);
  ctx.setFillColor(color);
  ctx.fillRect(Rect{{0, 0}, size});
  auto image = ctx.makeImage();
  // makeImage() gives nullptr when the surface could not be made; callers get an empty image
  // instead.
  return image ? image : create(0, 0, scale);
}

std::shared_ptr<Image> Image::fromArgb32(int pixelWidth, int pixelHeight,
                                         std::vector<std::uint32_t> pixels, double scale) {
  // Negative sides are refused first, since the cast to an unsigned type would turn them into huge
  // counts. A buffer longer than needed is accepted and cut by the constructor.
  if (pixelWidth < 0 || pixelHeight < 0 ||
      pixels.size() < static_cast<std::size_t>(pixelWidth) * pixelHeight) {
    return nullptr;
  }
  return std::make_shared<Image>(pixelWidth, pixelHeight, scale, std::move(pixels));
}

std::shared_ptr<Image> Image::placeholder(const std::string& name, Size size) {
  // The bitmap is transparent at scale 2, so the default 40 x 40 points give 80 x 80 pixels. The
  // grey box is drawn by GraphicsContext when it sees the placeholder mark.
  auto image = create(GraphicsContext::pixelsForPoints(size.width, 2),
                      GraphicsContext::pixelsForPoints(size.height, 2), 2);
  image->placeholder_ = true;
  image->name_ = name;
  return image;
}

std::shared_ptr<Image> Image::named(const std::string& name) {
  auto& resources = ImageResources::shared();
  if (auto found = resources.imageNamed(name)) return found;
  // firstMiss() gates the warning, so a view that asks for the same name on every redraw does not
  // flood the log.
  if (resources.firstMiss(name)) rt::Log::warn("image \"{}\" is not among the resources; drawn as a placeholder", name);
  return placeholder(name);
}

ImageFormat Image::detectFormat(std::string_view bytes) {
  // substr() shortens the view when there are fewer bytes than the magic, so short or empty input
  // simply does not match.
  auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
  if (starts("\x89PNG\r\n\x1a\n")) return ImageFormat::Png;
  if (starts("\xff\xd8\xff")) return ImageFormat::Jpeg;
  if (starts("GIF87a") || starts("GIF89a")) return ImageFormat::Gif;
  return ImageFormat::Unknown;
}

rt::Result<std::shared_ptr<Image>> Image::imageWithData(std::string_view bytes, double scale) {
  return ImageCodec::decode(bytes, scale);
}

rt::Result<std::shared_ptr<Image>> Image::imageWithContentsOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return rt::Status::Error(ImageCodec::kErrorDomain, ImageCodec::kCorrupt,
                             "cannot read image file " + path);
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string stem = std::filesystem::path(path).stem().string();
  const double scale = stem.ends_with("@3x") ? 3 : stem.ends_with("@2x") ? 2 : 1;
  auto decoded = ImageCodec::decode(bytes, scale);
  if (!decoded.ok()) {
    // Domain and code stay those of the decoder, so callers can still tell the causes apart; the
    // path is added to the message.
    return rt::Status::Error(decoded.status().domain(), decoded.status().code(),
                             decoded.status().message() + " (" + path + ")");
  }
  return decoded;
}

std::shared_ptr<Image> Image::animatedImage(std::vector<std::shared_ptr<Image>> frames,
                                            double duration) {
  // Null frames go before the delay is worked out, so the remaining ones share the full duration:
  // 4 frames over 2 seconds get 0.5 each.
  std::erase(frames, nullptr);
  if (frames.empty()) return create(0, 0);
  auto image = std::make_shared<Image>(*frames.front());
  // The copied first frame may itself be animated; its own frames and delays must not remain.
  image->frames_.clear();
  image->delays_.clear();
  const double each = duration > 0 ? duration / static_cast<double>(frames.size()) : 0;
  image->delays_.assign(frames.size(), each);
  // Moving the vector comes last, because the copy of the first frame and the frame count above
  // still need it.
  image->frames_ = std::move(frames);
  return image;
}

Size Image::size() const { return Size{width_ / scale_, height_ / scale_}; }

Rgba Image::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  const std::uint8_t a = channel(p, 24);
  if (a == 0) return {};
  // Divides by alpha, adding a / 2 to round to nearest: c = 64 with a = 128 gives (16320 + 64) /
  // 128 = 128. The cap at 255 covers a component larger than its alpha, which would otherwise wrap
  // in the cast.
  auto un = [a](std::uint8_t c) {
    return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
  };
  return Rgba{un(channel(p, 16)), un(channel(p, 8)), un(channel(p, 0)), a};
}

double Image::duration() const {
  double total = 0;
  for (double d : delays_) total += d;
  return total;
}

// Writes into a freshly made image before it is handed out, and `to` must not be null. Frames,
// delays and cap insets are not carried over, so a transformed animation becomes a still image and
// a resizable one loses its caps.
std::shared_ptr<Image> Image::copyMeta(std::shared_ptr<Image> to) const {
  to->placeholder_ = placeholder_;
  to->name_ = name_;
  to->format_ = format_;
  return to;
}

// Copies the whole image, unlike copyMeta(), so an animation keeps its frames.
std::shared_ptr<Image> Image::resizableImage(EdgeInsets capInsets, ImageResizingMode mode) const {
  auto image = std::make_shared<Image>(*this);
  image->resizable_ = true;
  image->capInsets_ = capInsets;
  image->resizingMode_ = mode;
  return image;
}

std::shared_ptr<Image> Image::stretchableImage(int leftCapWidth, int topCapHeight) const {
  const Size s = size();
  EdgeInsets caps;
  caps.left = leftCapWidth;
  caps.top = topCapHeight;
  // Leaves a middle one point wide: a width of 21 with a left cap of 10 gives a right cap of 10. A
  // cap of 0 means no caps on that axis, so its full length stretches.
  caps.right = leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0;
  caps.bottom = topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0;
  return resizableImage(caps, ImageResizingMode::Stretch);
}

std::shared_ptr<Image> Image::scaledToSize(Size target, InterpolationQuality quality) const {
  GraphicsContext ctx(target, scale_);
  if (!ctx.ok()) return copyMeta(create(0, 0, scale_));
  ctx.setInterpolationQuality(quality);
  ctx.drawImage(*this, Rect{{0, 0}, target});
  return copyMeta(ctx.makeImage());
}

std::shared_ptr<Image> Image::croppedToRect(const Rect& rect) const {
  // In pixels, clamped to the bitmap.
  const Rect px = Rect{{rect.minX() * scale_, rect.minY() * scale_},
                       {rect.width() * scale_, rect.height() * scale_}}
                      .integral()
                      .intersection(Rect{{0, 0}, {double(width_), double(height_)}});
  // A rect wholly outside the bitmap ends here as an empty image, before any row is copied.
  if (px.isNull() || px.isEmpty()) return copyMeta(create(0, 0, scale_));
  const int x0 = static_cast<int>(px.minX()), y0 = static_cast<int>(px.minY());
  const int w = static_cast<int>(px.width()), h = static_cast<int>(px.height());
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // The clamping above keeps each run of w pixels within one source row.
    const auto from = pixels_.begin() + static_cast<std::ptrdiff_t>((y0 + y) * width_ + x0);
    std::copy(from, from + w, out.begin() + static_cast<std::ptrdiff_t>(y) * w);
  }
  return copyMeta(std::make_shared<Image>(w, h, scale_, std::move(out)));
}

std::shared_ptr<Image> Image::aspectFitToSize(Size target) const {
  const Size s = size();
  if (s.width <= 0 || s.height <= 0) return copyMeta(create(0, 0, scale_));
  // The smaller ratio lets both sides fit: 100 x 50 into 40 x 40 gives k = 0.4 and a result of 40
  // x 20.
  const double k = std::min(target.width / s.width, target.height / s.height);
  return scaledToSize(Size{std::round(s.width * k), std::round(s.height * k)});
}

std::shared_ptr<Image> Image::aspectFillToSize(Size target, InterpolationQuality quality) const {
  const Size s = size();
  if (s.width <= 0 || s.height <= 0) return copyMeta(create(0, 0, scale_));
  // The larger ratio covers both sides: 100 x 50 into 40 x 40 gives k = 0.8 and a drawing of 80 x
  // 40. It is placed at x = (40 - 80) / 2 = -20, and the edges of the bitmap crop 20 points on
  // either side.
  const double k = std::max(target.width / s.width, target.height / s.height);
  const Size drawn{s.width * k, s.height * k};
  GraphicsContext ctx(target, scale_);
  if (!ctx.ok()) return copyMeta(create(0, 0, scale_));
  ctx.setInterpolationQuality(quality);
  ctx.drawImage(
      *this, Rect{{(target.width - drawn.width) / 2, (target.height - drawn.height) / 2}, drawn});
  return copyMeta(ctx.makeImage());
}

std::shared_ptr<Image> Image::grayscale() const {
  std::vector<std::uint32_t> out(pixels_.size());
  std::transform(pixels_.begin(), pixels_.end(), out.begin(), [](std::uint32_t p) {
    // Luma of premultiplied components stays premultiplied.
    const auto y = static_cast<std::uint32_t>(
        std::lround(0.299 * channel(p, 16) + 0.587 * channel(p, 8) + 0.114 * channel(p, 0)));
    // The weights add up to 1, so the grey value does not exceed alpha when the components do not,
    // and alpha is kept as it was.
    return (p & 0xff000000u) | (y << 16) | (y << 8) | y;
  });
  return copyMeta(std::make_shared<Image>(width_, height_, scale_, std::move(out)));
}

std::shared_ptr<Image> Image::rotated(ImageOrientation orientation) const {
  const int w = width_, h = height_;
  const bool swap = orientation == ImageOrientation::Left ||
                    orientation == ImageOrientation::Right ||
                    orientation == ImageOrientation::LeftMirrored ||
                    orientation == ImageOrientation::RightMirrored;
  // Quarter turns and their mirrored forms exchange the sides of the output.
  const int ow = swap ? h : w, oh = swap ? w : h;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(ow) * oh);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // (nx, ny) is where source pixel (x, y) lands. With w = 3 and h = 2, Left sends the top
      // right pixel (2, 0) to (0, 0), and Right sends (0, 0) to (1, 0), the new top right.
      int nx = x, ny = y;
      switch (orientation) {
        case ImageOrientation::Up:
          break;
        case ImageOrientation::Down:
          nx = w - 1 - x;
          ny = h - 1 - y;
          break;
        case ImageOrientation::Left:
          nx = y;
          ny = w - 1 - x;
          break;
        case ImageOrientation::Right:
          nx = h - 1 - y;
          ny = x;
          break;
        case ImageOrientation::UpMirrored:
          nx = w - 1 - x;
          break;
        case ImageOrientation::DownMirrored:
          ny = h - 1 - y;
          break;
        case ImageOrientation::LeftMirrored:
          nx = h - 1 - y;
          ny = w - 1 - x;
          break;
        case ImageOrientation::RightMirrored:
          nx = y;
          ny = x;
          break;
      }
      // The target row is as long as the output is wide, hence ow here and w for the source. Each
      // mapping is one to one, so no output pixel is left unset.
      out[static_cast<std::size_t>(ny) * ow + nx] = pixels_[static_cast<std::size_t>(y) * w + x];
    }
  }
  return copyMeta(std::make_shared<Image>(ow, oh, scale_, std::move(out)));
}

// The pixels stay the same and the point size changes: 80 pixels are 40 points at scale 2 and 80
// at scale 1.
std::shared_ptr<Image> Image::withScale(double scale) const {
  auto image = std::make_shared<Image>(*this);
  image->scale_ = scale > 0 ? scale : 1;
  return image;
}

rt::Result<std::string> Image::pngData() const { return ImageCodec::encodePng(*this); }

rt::Result<std::string> Image::jpegData(double quality) const {
  return ImageCodec::encodeJpeg(*this, quality);
}

rt::Status Image::writePng(const std::string& path) const {
  auto png = pngData();
  if (!png.ok()) return png.status();
  if (auto written = rt::Files::writeAtomically(path, *png); !written.ok()) {
    // A failed write is reported in the codec's error domain, with the storage layer's message
    // kept in the text.
    return rt::Status::Error(ImageCodec::kErrorDomain, ImageCodec::kEncodeFailed,
                             "cannot write " + path + ": " + written.message());
  }
  return rt::Status::OK();
}

Color Image::averageColor() const {
  double r = 0, g = 0, b = 0, a = 0;
  for (std::uint32_t p : pixels_) {
    r += channel(p, 16);
    g += channel(p, 8);
    b += channel(p, 0);
    a += channel(p, 24);
  }
  // Catches an empty image as well as a fully transparent one, before the divisions below.
  if (a == 0) return Color::clear();
  const double n = static_cast<double>(pixels_.size());
  // Dividing premultiplied sums by the alpha sum weights each pixel by its opacity, so transparent
  // ones do not darken the colour. One opaque red and one transparent pixel give red 255 / 255 = 1
  // and alpha 255 / 2 / 255 = 0.5.
  return Color::rgb(r / a, g / a, b / a, a / n / 255.0);
}

}  // namespace ui
