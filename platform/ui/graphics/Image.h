#pragma once

// Image: a bitmap with a size in points and a scale (pixels per point), held by
// std::shared_ptr and immutable once made; every transformation returns a new
// image. Pixels are kept premultiplied in Cairo's ARGB32 layout so that drawing
// needs no conversion; pixelAt() gives them back unpremultiplied.
//
// Made by decoding PNG, JPEG or GIF bytes or files (errors as rt::Result), by
// drawing (GraphicsContext::makeImage), or by Image::named(), which looks a
// resource up in the bundle ("name@2x.png" first, then "name.png") and, when
// the bundle lacks it, gives a placeholder of kPlaceholderSize points that
// says so (isPlaceholder(), placeholderName()) and logs the name once.
//
// An animated image (GIF, or animatedImage()) carries its frames and their
// delays; the image itself shows the first frame. A resizable image carries cap
// insets and is drawn nine-patch by GraphicsContext::drawImage.
//
// Images are plain data: safe to read from any thread, made on any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Color.h"

namespace ui {

// How an image drawn smaller than its pixels is sampled. Default filters each
// target pixel over the source pixels it covers. Medium first halves the
// image (each pixel the mean of a 2 x 2 block) until less than halving is
// left, then samples bilinearly: near Default's look at about a tenth of its
// cost for large reductions, as thumbnails of photos are.
enum class InterpolationQuality { Default, Medium };

enum class ImageOrientation {
  Up = 0,
  Down = 1,   // 180°
  Left = 2,   // 90° counter-clockwise
  Right = 3,  // 90° clockwise
  UpMirrored = 4,
  DownMirrored = 5,
  LeftMirrored = 6,
  RightMirrored = 7,
};

enum class ImageResizingMode { Tile = 0, Stretch = 1 };

enum class ImageFormat { Unknown, Png, Jpeg, Gif };

// One unpremultiplied pixel.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

class Image : public std::enable_shared_from_this<Image> {
 public:
  // Size in points of the placeholder for a missing named resource.
  static constexpr Size kPlaceholderSize{40, 40};
  static constexpr double kDefaultJpegQuality = 0.9;

  // A transparent bitmap of pixelWidth x pixelHeight at the given scale.
  static std::shared_ptr<Image> create(int pixelWidth, int pixelHeight, double scale = 1);
  // A bitmap of the given size in points, filled with a colour.
  static std::shared_ptr<Image> imageWithColor(const Color& color, Size size, double scale = 1);
  // Wraps premultiplied ARGB32 pixels (stride = 4 * width); nullptr when the
  // buffer is too small.
  static std::shared_ptr<Image> fromArgb32(int pixelWidth, int pixelHeight,
                                           std::vector<std::uint32_t> pixels, double scale = 1);

  // Bundle lookup: "name@2x" (scale 2) first, then "name" (scale 1); the name
  // may carry its extension ("a.png") or not (".png", ".jpg", ".gif" are tried).
  // Never nullptr: a missing or undecodable resource gives the placeholder.
  static std::shared_ptr<Image> named(const std::string& name);
  static std::shared_ptr<Image> placeholder(const std::string& name, Size size = kPlaceholderSize);

  static ImageFormat detectFormat(std::string_view bytes);
  // PNG, JPEG or GIF bytes; scale applies to the decoded bitmap.
  static rt::Result<std::shared_ptr<Image>> imageWithData(std::string_view bytes, double scale = 1);
  // Reads and decodes a file; a name ending in "@2x" before its extension gives scale 2.
  static rt::Result<std::shared_ptr<Image>> imageWithContentsOfFile(const std::string& path);
  // An animated image showing `frames` over `duration` seconds, equal delays.
  static std::shared_ptr<Image> animatedImage(std::vector<std::shared_ptr<Image>> frames,
                                              double duration);

  Image(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint32_t> pixels);

  // Size in points (pixels / scale).
  Size size() const;
  double scale() const { return scale_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  // Unpremultiplied pixel at pixel coordinates; transparent outside.
  Rgba pixelAt(int x, int y) const;
  // Premultiplied ARGB32, row-major, stride 4 * pixelWidth.
  const std::vector<std::uint32_t>& argb32() const { return pixels_; }

  bool isPlaceholder() const { return placeholder_; }
  // The resource name a placeholder stands for, or the name an image was loaded by.
  const std::string& name() const { return name_; }
  const std::string& placeholderName() const { return name_; }
  ImageFormat sourceFormat() const { return format_; }

  // Animation: empty frames for a still image.
  const std::vector<std::shared_ptr<Image>>& images() const { return frames_; }
  const std::vector<double>& frameDelays() const { return delays_; }
  double duration() const;

  // Nine-patch caps (points); a resizable image is drawn with fixed caps and a
  // stretched or tiled middle.
  std::shared_ptr<Image> resizableImage(EdgeInsets capInsets,
                                        ImageResizingMode mode = ImageResizingMode::Stretch) const;
  // The platform's older form: right cap = width - left - 1, bottom likewise.
  std::shared_ptr<Image> stretchableImage(int leftCapWidth, int topCapHeight) const;
  bool isResizable() const { return resizable_; }
  EdgeInsets capInsets() const { return capInsets_; }
  ImageResizingMode resizingMode() const { return resizingMode_; }

  // Transformations (new images).
  // Same scale, new point size.
  std::shared_ptr<Image> scaledToSize(Size size, InterpolationQuality quality = InterpolationQuality::Default) const;
  std::shared_ptr<Image> croppedToRect(const Rect& rect) const;  // rect in points
  // The whole image inside `size`, aspect kept (result smaller on one axis).
  std::shared_ptr<Image> aspectFitToSize(Size size) const;
  // `size` filled, aspect kept, the overflow cropped around the centre.
  std::shared_ptr<Image> aspectFillToSize(Size size,
                                          InterpolationQuality quality = InterpolationQuality::Default) const;
  std::shared_ptr<Image> grayscale() const;
  // Redraws the pixels as the orientation says (Left/Right swap width and height).
  std::shared_ptr<Image> rotated(ImageOrientation orientation) const;
  std::shared_ptr<Image> withScale(double scale) const;

  // Encoders; quality 0..1.
  rt::Result<std::string> pngData() const;
  rt::Result<std::string> jpegData(double quality = kDefaultJpegQuality) const;
  rt::Status writePng(const std::string& path) const;

  // Mean colour of the visible pixels (used for pattern colours and tests).
  Color averageColor() const;

 private:
  std::shared_ptr<Image> copyMeta(std::shared_ptr<Image> to) const;
  friend class ImageCodec;
  friend class ImageResources;

  int width_ = 0;
  int height_ = 0;
  double scale_ = 1;
  std::vector<std::uint32_t> pixels_;
  bool placeholder_ = false;
  std::string name_;
  ImageFormat format_ = ImageFormat::Unknown;
  std::vector<std::shared_ptr<Image>> frames_;
  std::vector<double> delays_;
  bool resizable_ = false;
  EdgeInsets capInsets_;
  ImageResizingMode resizingMode_ = ImageResizingMode::Stretch;
};

}  // namespace ui
