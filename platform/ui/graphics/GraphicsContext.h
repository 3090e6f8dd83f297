#pragma once

// GraphicsContext: 2D drawing into a bitmap through Cairo (an ARGB32 image
// surface of size * scale pixels; user space is in points, y down, origin top
// left). Owned by whoever draws (a unique owner; not copyable); lives on the
// thread that made it, normally the main thread while a view tree renders.
//
// State (transform, clip, colours, line style, alpha, blend mode, interpolation
// quality) is saved and
// restored by save()/restore(). Paths are built with moveTo/addLineTo/... and
// consumed by fillPath/strokePath/clip. Text is placed by the text metric model
// (platform/ui/text/TextMetrics.h): line boxes, baselines and alignment follow
// its figures; glyphs are shaped and drawn by TextShaper (Pango), the engine
// that measured them.
//
// A context whose surface could not be made (size too large or not finite) is
// not ok(): drawing into it does nothing and makeImage() gives nullptr.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/style/TextStyle.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class TextLayout;

enum class BlendMode { Normal, Clear, Copy, Multiply, Screen, Overlay, Darken, Lighten };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class GraphicsContext {
 public:
  // Largest bitmap side in pixels.
  static constexpr int kMaxPixels = 16384;
  // Whole pixels covering `points` at `scale`: 0 for nothing or nonsense,
  // capped at kMaxPixels + 1 so that oversize stays detectable without overflow.
  static int pixelsForPoints(double points, double scale);

  // A transparent bitmap of `size` points at `scale` pixels per point (each
  // side rounded up to whole pixels); opaque starts it white.
  explicit GraphicsContext(Size size, double scale = 1, bool opaque = false);
  // Draws into `pixels` as they are (premultiplied ARGB32, stride 4 *
  // pixelsForPoints(size.width, scale), pixelsForPoints(size.height, scale)
  // rows), which must outlive the context; they hold the drawing once the
  // context is gone.
  GraphicsContext(Size size, double scale, std::uint32_t* pixels);
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  bool ok() const;
  Size size() const { return size_; }
  double scale() const { return scale_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  // State.
  void save();
  void restore();  // ignored without a matching save()
  void translate(double dx, double dy);
  void scaleBy(double sx, double sy);
  void rotate(double radians);
  void concat(const AffineTransform& transform);
  // User space to points of the bitmap (the scale excluded).
  AffineTransform currentTransform() const;
  void setFillColor(const Color& color);
  void setStrokeColor(const Color& color);
  void setLineWidth(double width);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setLineDash(double phase, const std::vector<double>& lengths);
  // Multiplies every later drawing's alpha (0..1).
  void setAlpha(double alpha);
  void setBlendMode(BlendMode mode);
  void setInterpolationQuality(InterpolationQuality quality);
  const Color& fillColor() const;
  const Color& strokeColor() const;
  double alpha() const;

  // Paths.
  void beginPath();
  void moveTo(double x, double y);
  void addLineTo(double x, double y);
  void addQuadCurveTo(double cpx, double cpy, double x, double y);
  void addCurveTo(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y);
  // Angles in radians from the x axis; clockwise as seen on screen (y down).
  void addArc(double cx, double cy, double radius, double startAngle, double endAngle,
              bool clockwise);
  void addRect(const Rect& rect);
  void addEllipseInRect(const Rect& rect);
  void addRoundedRect(const Rect& rect, double cornerRadius);
  void closePath();
  bool isPathEmpty() const;
  // Consume the current path.
  void fillPath();
  void eoFillPath();
  void strokePath();
  void clip();  // intersects the clip with the current path

  // Shapes (leave the current path empty).
  void fillRect(const Rect& rect);
  void strokeRect(const Rect& rect);
  // To transparent, taking away whatever lies beneath in the current layer
  // (View::setDrawsContentInOwnLayer keeps a view's clear to its own drawing).
  void clearRect(const Rect& rect);
  void fillEllipseInRect(const Rect& rect);
  void strokeEllipseInRect(const Rect& rect);
  void strokeLine(Point from, Point to);
  void clipToRect(const Rect& rect);

  // Draws the image scaled into `rect`; a resizable image is drawn nine-patch
  // (caps at their size, middle stretched or tiled). A placeholder image is
  // drawn as a grey box with a cross so a screen shows where it stands.
  void drawImage(const Image& image, const Rect& rect);
  void drawImage(const Image& image, Point at);  // at its size
  // Fills `rect` with a pattern colour's image repeated from the origin.
  void fillRectWithPattern(const Rect& rect, const Image& pattern);

  // Draws plain text in `rect`: lines as TextMetrics::layoutLines with the
  // rect's width and as many lines as fit its height (numberOfLines > 0 limits
  // them further), each aligned horizontally, the block from the rect's top.
  // Returns the size used.
  Size drawText(std::string_view text, const Rect& rect, const Font& font, const Color& color,
                TextAlignment alignment = TextAlignment::Left,
                LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);
  // One line with its top-left at `at`, unbounded; returns its width.
  double drawText(std::string_view text, Point at, const Font& font, const Color& color);
  // Draws an attributed layout with its top-left at `origin`.
  void drawLayout(const TextLayout& layout, Point origin);

  // Group drawing composited at `alpha` on endTransparencyLayer().
  void beginTransparencyLayer(double alpha = 1);
  void endTransparencyLayer();

  // Unpremultiplied pixel of the bitmap at pixel coordinates.
  Rgba pixelAt(int x, int y);
  // A copy of the bitmap so far as an image of `size` at `scale`.
  std::shared_ptr<Image> makeImage();

 private:
  struct State {
    Color fill = Color::black();
    Color stroke = Color::black();
    double alpha = 1;
    InterpolationQuality interpolation = InterpolationQuality::Default;
  };
  struct CairoDeleter {
    void operator()(cairo_t* cr) const;
    void operator()(cairo_surface_t* s) const;
  };

  // The drawing state over surface_, at the scale.
  void start();
  void setSource(const Color& color);
  void drawGlyphs(std::string_view text, double x, double baseline, const Font& font,
                  const Color& color);
  // Draws the src rect (points of the image) into dst, stretched or tiled.
  void drawImagePart(const Image& image, const Rect& src, const Rect& dst, bool tile);
  void drawPlaceholder(const Rect& rect);

  Size size_;
  double scale_ = 1;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface_;
  std::unique_ptr<cairo_t, CairoDeleter> cr_;
  std::vector<State> states_{State{}};
  std::vector<double> layerAlphas_;
};

}  // namespace ui
